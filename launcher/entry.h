// The launcher's entry: the fixed start-up order, the main screen loop and the shutdown.
#pragma once

#include "launcher/session.h"
#include "launcher/zuxl.h"

// Runs a whole session of the launcher; main delegates here, so tests can run one too.
int zuxlMain(int argc, char** argv);
// The same on a session the caller made for it (new, and left as the exit leaves it).
int zuxlMain(Session& session, int argc, char** argv);
// Sets the session's exePass from the launcher's own arguments: " ", then each argument and " ",
// without line feeds, vertical tabs and 0xFF bytes; and exeArgs to the arguments as they are.
// Ends the program when they do not fit exePass.
void buildExePass(Session& session, int argc, char** argv);

// The start-up's and the shutdown's screens around the launcher file.
// The status box of the directory scan for the game just read (getgames' progress).
void showreading(const gbfile& game);
// A box, before anything is typed, when zuxl.cfg cannot be written at exit (the reason) or
// would not be (sections that could not be read). Only with games, where typing is possible.
void checkcfgwritable(const Session& session);
// Rewrites zuxl.cfg at exit (rewritecfg); says in a box where the session's texts went when
// zuxl.cfg is left as it is, and ends the program when nothing could be written.
void savediz(Session& session);
