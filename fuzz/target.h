// What every fuzz target does around its entry point: a private scratch folder as the current
// directory for the whole run, and an abort (which libFuzzer records with its input) when an
// entry reports a fault.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dos/virtual.h"

namespace zuxfuzz {

inline std::filesystem::path& scratchFolder() {
    static std::filesystem::path folder;
    return folder;
}

inline void leaveScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(scratchFolder(), ec);
}

// A folder of this process alone, on a RAM disk where there is one: the launcher syncs every
// file it replaces, and a disk would make each run wait for that.
inline void enterScratchFolder() {
    namespace fs = std::filesystem;
    fs::path base =
        ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "zuxfuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) {
        std::perror("zuxfuzz: scratch folder");
        std::exit(1);
    }
    scratchFolder() = pattern;
    std::atexit(leaveScratchFolder);
    // The fatal path clears the screen, so a console must be there.
    dos::virt::reset(false);
}

inline void check(const std::string& fault) {
    if (fault.empty()) return;
    std::fprintf(stderr, "zuxfuzz: %s\n", fault.c_str());
    std::abort();
}

}  // namespace zuxfuzz
