// The table of the emulator's roads, in the order they are tried.
#include "launcher/roads.h"

#include <array>

#include "dos/dosbox.h"
#include "launcher/dosroad.h"
#include "launcher/mgba.h"

namespace {

dos::Result nativeRunnable(const Session& session) {
    return runnable(session, false);
}

constexpr std::array<Road, 5> roads = {{
    {"DOSBox", [](std::string_view program) { return dos::isDosProgram(program); },
     [](const Session& session) { return runnable(session, true); }, rundosbox},
    {"mGBA", isMgba, nativeRunnable, runmgba},
    {"mednafen", ismednafen, nativeRunnable, runmednafen},
    {"RetroArch", isretroarch, retroarchrunnable, runretroarch},
    {"option file", [](std::string_view) { return true; }, nativeRunnable, runoptionfile},
}};

}  // namespace

const Road& roadfor(std::string_view program) {
    for (const Road& road : roads)
        if (road.serves(program)) return road;
    return roads.back();
}
