// The launcher's side of zuxl.cfg (whose structure cart/launcherfile.h reads and writes): the
// head read at start, each game's section loaded during the directory scan, the file rewritten
// at exit, and the folder lock of a session.
#pragma once

#include <string>
#include <vector>

#include "cart/launcherfile.h"
#include "dos/files.h"
#include "dos/lock.h"
#include "launcher/session.h"

// Reads the head of zuxl.cfg into the session's exeName and gamePath, noting how the file stood;
// creates the file with its defaults when it is missing, and ends the program when that fails.
void getcfg(Session& session);
// Takes the lock of the launcher's folder for the session; ends the program, before it has
// written anything, when another launcher holds it.
void takefolder(dos::RunLock& lock);

// A directory scan: beginscan forgets what the last one noted in the session for savediz;
// loadscan reads the file once for the scan's getdiz calls (ending the program when it cannot
// be read, or memory runs out) and notes whether savediz must leave the file as it is. Nothing
// of the file is kept after the scan, so the next start reads it afresh.
void beginscan(Session& session);
void loadscan(Session& session, cart::CfgScan& cfg);
// Fills a new game's description lines and codes from its section in the launcher file read
// into cfg; without a section with a description, imports its description file. folder, when
// given, is the cartridge folder as the scan read it: a description file it did not hold is not
// looked for.
void getdiz(Session& session, gbfile* gbGame, const cart::CfgScan& cfg,
            const dos::FolderScan* folder = nullptr);
// Keeps every section of cfg that none of the listed cartridges takes, byte for byte and in
// the file's order, so that savediz writes them back unchanged after the listed games'; then
// lets cfg's bytes go (getdiz needs only its index).
void keepsections(Session& session, cart::CfgScan& cfg, const std::vector<std::string>& listed);
// Ends the scan once the list is linked: notes what savediz would write now, so that the exit
// can tell whether the session changed anything.
void endscan(Session& session);

// What the exit's rewrite of zuxl.cfg came to.
struct CfgSave {
    // Failed when nothing of the session could be saved anywhere.
    dos::Result written;
    // True when zuxl.cfg was left as it is because it changed during the session.
    bool changed = false;
    // What the user must be told, its lines parted by line feeds; empty for nothing: zuxl.cfg
    // left as it was, and where the session's descriptions and codes went instead.
    std::string notice;
};
// Rewrites zuxl.cfg from the session's exeName, gamePath and game list (not at all without a game,
// nor when the session changed nothing that a file which cannot be written would hold). A zuxl.cfg
// changed since getcfg read it (by hand, by another program) stays as it is: what the session
// changed goes to a new file beside it (or, where the folder takes none, in the user's state
// folder); so does the session of a zuxl.cfg that cannot be written. One that the scan could
// not read stays as it is too.
CfgSave rewritecfg(Session& session);
// True when the scan read none of zuxl.cfg's sections although it has some: the exit leaves
// the file as it is.
bool cfgkeptasis(const Session& session);
// Whether zuxl.cfg can be written at exit, and if not why (the system's text).
[[nodiscard]] dos::Result cfgwritable();
