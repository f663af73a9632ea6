// The guard of the user's files around a run, the emulator's option file or mGBA's cheats file
// beside the cartridge (launcher/setaside.h), in the words the launcher shows: the file goes
// aside for the run and comes back after it, and a start puts back what a run that never
// finished left aside.
#pragma once

#include <string>
#include <string_view>

#include "cart/text.h"
#include "dos/result.h"
#include "launcher/session.h"
#include "launcher/setaside.h"

// Puts back what a run that never finished left aside, the option file and mGBA's cheats files
// in the cartridge folder, and removes the private folders of runs whose emulator has ended.
// A run is over when its emulator is: the files of a run still under way (of another launcher,
// or of one killed while its emulator goes on) are left as they are, and the result says so.
[[nodiscard]] dos::Result recoverOptionFile(const Session& session);
// The file that holds the user's emulator options now: the option file, or its backup while a
// run (of any launcher) has the user's file aside; empty when the user has none, as while a run
// has its generated file in the option file's place.
Text<120> userOptionFile(const Session& session);
// The spelling of the option file's name that a run writes its file under.
enum class CfgSpelling {
    asNamed,  // the name as the launcher makes it (exeName's .cfg): a native program reads it
    users,    // as the user's file spells it (zux-dos.cfg as ZUX-DOS.CFG), as it stands when the
              // user has none: DOS finds its option file under any spelling and writes it back
              // under the one it found
};
// The guard of the user's option file, exeName's .cfg, around one run: it waits as exeName's
// .gfc under a lock, exeName's .lck, held from beginrun to endrun, and by the emulator started
// meanwhile for as long as it lives. The run's file is noted with noteWritten once written.
SetAside optionfileguard(const Session& session, CfgSpelling spelling = CfgSpelling::asNamed);
// Sets the user's file aside and leaves the option file's name free for the generated file;
// fails, saying why for the user, when the run must not go on: another launcher's run holds
// the lock, or the name cannot be freed.
[[nodiscard]] dos::Result beginrun(SetAside& run);
// Takes away whatever the run left at the option file's name (under any spelling) and puts the
// user's file back under its own name; fails, saying for the user where their file is, when it
// cannot.
dos::Result endrun(SetAside& run);

// The guard of mGBA's own cheats file beside the cartridge (cheatsName, a host path taken
// exactly as it stands: a name alike but for case is another file), on the same terms: the
// user's file waits as cheatsName + ".zuxl" during the run, under a lock zuxl-mgba.lck in the
// cartridge folder held from begincheats to endcheats.
SetAside cheatsguard(std::string_view cheatsName);
struct CheatsBegin {
    enum class Outcome {
        elsewhere,  // the folder takes no file of the run's (read-only), or the user's file
                    // cannot be read or moved: nothing moved, the codes go elsewhere
        beside,     // the name is free for the run's file, under the lock
        refused,    // the game must not run: why says why, for the user
    };
    Outcome outcome = Outcome::elsewhere;
    dos::Result why;
    std::string userCheats;  // beside: the bytes of the user's own file, empty without one
};
[[nodiscard]] CheatsBegin begincheats(SetAside& run);
// Takes away whatever the run left at the name and puts the user's file back under it; fails,
// saying for the user where their file is, when it cannot. Nothing to do after a begincheats
// that did not free the name.
dos::Result endcheats(SetAside& run);
