// The emulator launch: the run on whichever road the emulator takes (its option file, DOSBox,
// mGBA's, mednafen's or RetroArch's own forms), with the user's files back in place afterwards,
// whatever happened.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/command.h"
#include "dos/result.h"
#include "launcher/session.h"

// What a run came to, for the screen to show once every file is back in place.
struct RunReport {
    // The run was refused by its checks before anything moved (the emulator never left the
    // screen).
    bool refused = false;
    // What went wrong, in the order it happened, each to be shown on its own.
    std::vector<dos::Result> failures;
};

// Shows a step of the run while it is taken ("Saving config...", "Running ZUX-DOS!").
using RunStatus = void (*)(std::string_view step);

// Runs the current game on the emulator's road (roads.h) and waits for it.
RunReport rungame(Session& session, RunStatus status);

// What the native roads share of a run.
// The launcher's own arguments for the emulator, the words of exePass.
std::vector<std::string> launcherargs(const Session& session);
// The current game's cartridge as the emulator gets it: a host path, a link's target in its own
// folder.
std::string runcartridge(const Session& session);
// Runs exeName with args (its standard output kept for the last line with withOutput, the
// NAME=value of environment in its environment) and waits for it.
dos::RunResult runemulator(const Session& session, const std::vector<std::string>& args,
                           bool withOutput, const std::vector<std::string>& environment = {});
// Notes in run what a run that could not start or that failed came to.
void reportrun(const Session& session, const dos::RunResult& result, RunReport& run);
// A run whose files live in a private run folder that goes when the run ends: prepare writes
// them (a failure, named after firstFile, means the game is not run), then status says
// starting, and start runs the emulator on them; what became of the run goes into run.
void runinfolder(const Session& session, RunStatus status, RunReport& run, const char* starting,
                 std::string_view firstFile,
                 const std::function<dos::Result(dos::RunFolder&)>& prepare,
                 const std::function<dos::RunResult(const dos::RunFolder&)>& start);
