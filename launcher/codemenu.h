// The Game Genie code menu: the selected game's ten codes, switching them on and off, editing
// them, and the run.
#pragma once

#include <cstdint>

#include "launcher/session.h"

// The Game Genie code menu of the current game; 1 when it ran the game (the submenu then
// closes too), 0 when it was left without a run.
int16_t geniemenu(Session& session);
// Writes the current game's codes into the menu's frame.
void updategenie(Session& session);
// Runs the current game on the emulator (the code menu's Enter): the steps of the run in a
// status box and what went wrong in boxes, then the screens under the code menu painted again.
void runzux(Session& session);
