// What the command-line tools (zuxinv, zuxalias, zuxcodes) do alike around their own work: the
// frame of main, and --help and --version.
#pragma once

#include <cstdio>
#include <new>
#include <string_view>

#include "cart/notes.h"
#include "dos/files.h"

namespace cart {

// Runs the tool: a refused write is an error the tool reports, never a death by signal
// (SIGXFSZ ignored, whatever the disposition it was started with), and memory that runs out
// ends it with outOfMemory on standard error and status 1.
inline int toolmain(int argc, char** argv, int (*run)(int, char**), const char* outOfMemory) {
    dos::ignoreFileSizeSignal();
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fputs(outOfMemory, stderr);
        return 1;
    }
}

// Answers --help (usage, then the exit statuses) or --version on standard output; true when
// arg was one of them, and the tool then ends with status 0.
inline bool answered(std::string_view arg, const char* program, const char* usage,
                     const char* exitStatus) {
    if (arg == "--help") {
        std::fputs(usage, stdout);
        std::fputs(exitStatus, stdout);
        return true;
    }
    if (arg == "--version") {
        std::fputs(versionLine(program).c_str(), stdout);
        return true;
    }
    return false;
}

}  // namespace cart
