// The game submenu: the selected game's description lines, the background picture name, saving
// the game's options, and the way into the Game Genie code menu.
#pragma once

#include "launcher/session.h"

// Runs the submenu of the current game until it is left; the screen under it is as it was.
void submenu(Session& session);
// Writes the current game's texts into the submenu's frame.
void updatesub(Session& session);
