// The emulator's roads, chosen by one table: each says which programs it serves, whether the
// current game can be run on it, and runs it. The first road that serves exeName takes the run;
// the option file's road, last, serves any program.
#pragma once

#include <string_view>

#include "dos/result.h"
#include "launcher/run.h"

struct Road {
    const char* name;
    // True when the road serves the emulator program of that name.
    bool (*serves)(std::string_view program);
    // Checks what the run needs before any file is touched; fails, saying why for the user.
    dos::Result (*runnable)(const Session& session);
    // Runs the session's current game and waits for it, noting in the report what went wrong.
    void (*run)(Session& session, RunStatus status, RunReport& run);
};

// The road that serves program.
const Road& roadfor(std::string_view program);

// Each road's run, in its road's own file (the option file's, DOSBox's and mGBA's in run.cpp).
void runoptionfile(Session& session, RunStatus status, RunReport& run);
void rundosbox(Session& session, RunStatus status, RunReport& run);
void runmgba(Session& session, RunStatus status, RunReport& run);
void runmednafen(Session& session, RunStatus status, RunReport& run);
void runretroarch(Session& session, RunStatus status, RunReport& run);
// True when the program's base name is mednafen, in any case, whatever its folder.
bool ismednafen(std::string_view program);
// True when the program's base name is retroarch, in any case, whatever its folder.
bool isretroarch(std::string_view program);
// What a RetroArch run needs before any file is touched: its core.
dos::Result retroarchrunnable(const Session& session);
