// The emulator launch. An emulator that reads ZUX-DOS's option file gets it: the user's file
// goes aside for the run, a generated one with the options and the active codes takes its
// place, and the user's file comes back afterwards. mGBA reads no such file: its adapter hands
// it the options on its command line and the codes in the cheats file that mGBA loads by
// itself beside the cartridge, guarded as the option file is; nothing is written beside mGBA.
// Whatever the road, a write that fails or a run that fails is reported, and the session goes
// on.
#include "launcher/run.h"

#include <string>
#include <vector>

#include "dos/command.h"
#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/dosbox.h"
#include "dos/files.h"
#include "dos/lock.h"
#include "launcher/dosroad.h"
#include "launcher/launch.h"
#include "launcher/mgba.h"
#include "launcher/options.h"
#include "launcher/roads.h"
#include "launcher/session.h"
#include "launcher/strings.h"

namespace {

// The current game's cartridge as a host path, by the name the user's own files of the game go
// by: a DOS name's link (zuxalias's) gives the emulator the long-named file it leads to, in its
// own folder, so that the emulator's saves and cheats are the ones kept for that file.
std::string cartridgePath(const Session& session) {
    return dos::followLinks(dos::hostPath(gamefile(session, session.current->gameName)));
}

// The emulator's arguments: the launcher's own, each as it was typed (exePass, the tail a DOS
// command line needs, would split "a b" in two), then the cartridge.
std::vector<std::string> emulatorArgs(const Session& session) {
    std::vector<std::string> args = session.exeArgs;
    args.push_back(cartridgePath(session));
    return args;
}

// A run that never started must not look like one that did: it says why.
dos::Result cantRun(const Session& session, std::string_view why) {
    Text<120> message = "Can't run ";
    message += session.exeName;
    if (why.empty()) return dos::Result::failed(message.str());
    return dos::Result::failed(dos::lines({message, dos::utf8ToCp437(why)}));
}

// The emulator is there and can start, or the box says what is wrong with it, before any file
// of the run is written: a folder or a program missing is no failure to write an option file.
dos::Result startable(const Session& session, bool dosProgram) {
    const dos::Result can = dos::canStart(session.exeName, dosProgram);
    if (can) return {};
    if (can.reason == "not found") return dos::Result::failed(session.exeName.str() + " not found");
    return cantRun(session, can.reason);
}

// A run that ended badly: how it ended and the last thing it said, before the screen is
// painted over it.
dos::Result failedRun(const Session& session, const dos::RunResult& result) {
    std::string how = result.signal != 0
                          ? " was ended by " + dos::signalName(result.signal)
                          : " ended with exit status " + std::to_string(result.status);
    std::string said = result.lastError.empty() ? "(it left no message)" : result.lastError;
    return dos::Result::failed(dos::lines({session.exeName.str() + how, said}));
}

dos::RunResult runEmulator(const Session& session, const std::vector<std::string>& args,
                           bool withOutput = false,
                           const std::vector<std::string>& environment = {}) {
    dos::gotoxy(1, 24);
    return dos::runProgram(session.exeName, args, "y\n", withOutput, environment);
}

// What the emulator's run came to, noted only once the files of the run are put back.
void report(const Session& session, const dos::RunResult& result, RunReport& run) {
    if (!result.started)
        run.failures.push_back(cantRun(session, result.error));
    else if (result.failed())
        run.failures.push_back(failedRun(session, result));
}

// ZUX-DOS's option file protocol, for a native program or a DOS one under DOSBox. The user's
// option file is back under its name whatever happens, and a generated file that could not be
// written stops the run.
void runWithOptionFile(Session& session, bool dosProgram, RunStatus status, RunReport& run) {
    // DOS finds its option file under any spelling and writes it back under the one it found:
    // the generated file takes the user's. A native program reads the name it has.
    SetAside guard =
        optionfileguard(session, dosProgram ? CfgSpelling::users : CfgSpelling::asNamed);
    const Text<120> cfgName(guard.name());

    if (dos::Result begun = beginrun(guard); !begun) {
        run.failures.push_back(begun);
        return;
    }
    status("Saving config...");
    if (dos::Result saved = savecfg(session, cfgName, withCodes); !saved) {
        if (dos::Result back = endrun(guard); !back) run.failures.push_back(back);
        run.failures.push_back(writefailure(cfgName, saved.reason, "The game was not run."));
        return;
    }
    guard.noteWritten();

    status("Running ZUX-DOS!");
    dos::RunResult result;
    dos::Result dosRun;
    if (dosProgram)
        dosRun = rundos(session);
    else
        result = runEmulator(session, emulatorArgs(session));

    if (dos::Result back = endrun(guard); !back) run.failures.push_back(back);
    if (!dosProgram)
        report(session, result, run);
    else if (!dosRun)
        run.failures.push_back(
            dos::Result::failed(dos::lines({"Can't run " + session.exeName.str(), dosRun.reason})));
}

// The codes in a cheats file of a private folder that goes with the run, given with -c: for
// a collection whose folder takes no file of the run's. mGBA 0.10 then always ends by its own
// fault at its exit, which is no failure to show.
void runMgbaWithCheatsFile(Session& session, const std::string& cheats, RunStatus status,
                           RunReport& run) {
    dos::RunResult result;
    {
        const char* cheatsName = "codes.cheats";
        dos::RunFolder folder;
        dos::Result made = folder.create();
        if (made) made = folder.writeFile(cheatsName, cheats);
        if (!made) {
            run.failures.push_back(
                writefailure(folder.path(cheatsName), made.reason, "The game was not run."));
            return;
        }
        status("Running mGBA!");
        result = runEmulator(session,
                             mgbaArgs(session.mainset, session.exeArgs, CheatsAt::file,
                                      folder.path(cheatsName), cartridgePath(session)),
                             true);
    }
    if (!mgbaExitFault(result)) report(session, result, run);
}

// Writes the run's cheats file at its name, freed by begincheats: the run's sets, then the
// user's own file unchanged, so that mGBA, which reads this one file alone, has both.
dos::Result writeCheatsBeside(const std::string& cheatsName, const std::string& text) {
    dos::OutFile out;
    if (out.create(cheatsName, false, dos::OutFile::Kind::fresh)) (void)out.write(text);
    return out.commit();
}

// The mGBA adapter: the options on the command line and the codes in the cheats file that
// mGBA loads by itself beside the cartridge. Without codes nothing is written, and mGBA loads
// the user's own cheats as it always does. mGBA 0.10 frees its cheats twice at its exit when it
// was given -c, so -c is left for a collection that takes no file.
void runMgba(Session& session, RunStatus status, RunReport& run) {
    status("Saving config...");
    const std::string cheats = mgbaCheats(*session.current);
    if (cheats.empty()) {
        status("Running mGBA!");
        // mGBA says why it refused a cartridge on its standard output.
        report(session,
               runEmulator(session,
                           mgbaArgs(session.mainset, session.exeArgs, CheatsAt::none, {},
                                    cartridgePath(session)),
                           true),
               run);
        return;
    }
    const std::string cheatsName = mgbaCheatsFile(
        dos::followLinks(dos::absolutePath(gamefile(session, session.current->gameName))));
    SetAside guard = cheatsguard(cheatsName);
    CheatsBegin begun = begincheats(guard);
    if (begun.outcome == CheatsBegin::Outcome::refused) {
        run.failures.push_back(begun.why);
        return;
    }
    if (begun.outcome == CheatsBegin::Outcome::beside) {
        const dos::Result written = writeCheatsBeside(cheatsName, cheats + begun.userCheats);
        if (written) {
            guard.noteWritten();
            status("Running mGBA!");
            dos::RunResult result =
                runEmulator(session,
                            mgbaArgs(session.mainset, session.exeArgs, CheatsAt::beside, {},
                                     cartridgePath(session)),
                            true);
            if (dos::Result back = endcheats(guard); !back) run.failures.push_back(back);
            report(session, result, run);
            return;
        }
        // A folder that took the lock but not the file (a full disk): the user's file goes
        // back, and the codes go elsewhere.
        if (dos::Result back = endcheats(guard); !back) {
            run.failures.push_back(back);
            run.failures.push_back(
                writefailure(cheatsName, written.reason, "The game was not run."));
            return;
        }
    }
    runMgbaWithCheatsFile(session, cheats, status, run);
}

}  // namespace

std::vector<std::string> launcherargs(const Session& session) {
    return session.exeArgs;
}

std::string runcartridge(const Session& session) {
    return cartridgePath(session);
}

dos::RunResult runemulator(const Session& session, const std::vector<std::string>& args,
                           bool withOutput, const std::vector<std::string>& environment) {
    return runEmulator(session, args, withOutput, environment);
}

void reportrun(const Session& session, const dos::RunResult& result, RunReport& run) {
    report(session, result, run);
}

void runinfolder(const Session& session, RunStatus status, RunReport& run, const char* starting,
                 std::string_view firstFile,
                 const std::function<dos::Result(dos::RunFolder&)>& prepare,
                 const std::function<dos::RunResult(const dos::RunFolder&)>& start) {
    dos::RunResult result;
    {
        dos::RunFolder folder;
        dos::Result made = folder.create();
        if (made) made = prepare(folder);
        if (!made) {
            run.failures.push_back(
                writefailure(folder.path(firstFile), made.reason, "The game was not run."));
            return;
        }
        status(starting);
        result = start(folder);
    }
    report(session, result, run);
}

void runoptionfile(Session& session, RunStatus status, RunReport& run) {
    runWithOptionFile(session, false, status, run);
}

void rundosbox(Session& session, RunStatus status, RunReport& run) {
    runWithOptionFile(session, true, status, run);
}

void runmgba(Session& session, RunStatus status, RunReport& run) {
    runMgba(session, status, run);
}

RunReport rungame(Session& session, RunStatus status) {
    RunReport run;
    // The emulator's road; a run that cannot be is refused before any file moves.
    const Road& road = roadfor(session.exeName);
    if (dos::Result possible = road.runnable(session); !possible) {
        run.refused = true;
        run.failures.push_back(possible);
        return run;
    }
    if (dos::Result possible = startable(session, dos::isDosProgram(session.exeName)); !possible) {
        run.refused = true;
        run.failures.push_back(possible);
        return run;
    }
    road.run(session, status, run);
    return run;
}
