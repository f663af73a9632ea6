// The main screen's command loop.
#pragma once

#include <cstdint>

#include "launcher/session.h"

// Runs the main screen until the exit question is answered yes (or the terminal went away).
void mainloop(Session& session, int16_t numofgames, int16_t curpos);
