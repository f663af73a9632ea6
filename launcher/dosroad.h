// The emulator's road through DOSBox, for an emulator that is a DOS program.
#pragma once

#include "dos/result.h"
#include "launcher/session.h"

// True when exeName names a DOS program, which runs under DOSBox.
bool dosemulator(const Session& session);
// Checks what the run needs before any file is touched: the drives that exeName and gamePath
// name are mapped, and for a DOS program (dos) the command line is one DOS would take and the
// emulator and the cartridge are the files DOS would open: no part of their names a device,
// no ".." above the drive's root. Fails, saying why for the user, when the run cannot be.
[[nodiscard]] dos::Result runnable(const Session& session, bool dos);
// Runs the emulator's DOS command line under DOSBox and waits for it; fails, saying why, when
// DOSBox did not run it to its end.
[[nodiscard]] dos::Result rundos(const Session& session);
