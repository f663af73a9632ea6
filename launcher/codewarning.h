// The warning before a run from the code menu: a cartridge that this road's emulator cannot
// run, the codes switched on that cannot work on the game's cartridge (malformed, for another
// revision, past its end, or never passed on), on mGBA those that mGBA 0.10 would not apply,
// and a joined cheat switched on only in part, named in a yes/no box that asks whether to run
// anyway. A run without such a trouble sees no box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "launcher/session.h"

// The current game's codes that are switched on and cannot work, a line each: "Slot 3,
// 00A-17B-C49: compare byte 3A not found at 4A5C (another revision?)", then each joined cheat
// that is on in part: "Slots 1 to 2, Lives: one cheat of 2 joined codes, but slot 2 is off".
// The cartridge is read, once, only when a code is on.
std::vector<std::string> codetroubles(const Session& session);
// What keeps the current game's cartridge from running on this road, or nothing: on the DOS
// road, whose emulator plays the older Game Boy, a cartridge that runs on a Game Boy Color
// only. Reads the cartridge's header.
std::string cartridgetrouble(const Session& session);
// The box that names the troubles (the cartridge's first, when there is one) and asks "Run the
// game anyway [Y/N]?": 1 for yes, 0 for no (N, Esc or a right click). Puts back what it covered.
int16_t codewarning(const std::vector<std::string>& troubles, const std::string& cartridge = {});
// True when the run may go ahead: neither the cartridge nor a code that is on is in trouble,
// or the user said yes.
bool runanyway(const Session& session);
