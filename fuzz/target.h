// What every fuzz target does around its entry point: each input runs in a scratch folder of
// this process alone, and an entry that reports a fault aborts, which libFuzzer records with
// the input. The folder is entered for each input and left after it, so that the corpus and
// artifact paths libFuzzer was given keep their meaning.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dos/virtual.h"

namespace zuxfuzz {

namespace fs = std::filesystem;

struct Folders {
    fs::path home, scratch;
};

inline Folders& folders() {
    static Folders f;
    return f;
}

inline void removeScratch() {
    std::error_code ec;
    fs::remove_all(folders().scratch, ec);
}

// A crash happens inside the scratch folder: without a prefix of its own libFuzzer would
// write the crash input there, where nobody looks. It goes to the starting folder instead.
inline void addArtifactPrefix(int* argc, char*** argv) {
    static std::vector<char*> args;
    static std::string prefix;
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-artifact_prefix=", 17) == 0) return;
    prefix = "-artifact_prefix=" + folders().home.string() + "/";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, prefix.data());
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
}

// Makes the scratch folder, on a RAM disk where there is one: the launcher syncs every file
// it replaces, and a disk would make each run wait for that.
inline void initialise(int* argc, char*** argv) {
    folders().home = fs::current_path();
    fs::path base =
        ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "zuxfuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("zuxfuzz: scratch folder");
        std::exit(1);
    }
    folders().scratch = pattern;
    std::atexit(removeScratch);
    addArtifactPrefix(argc, argv);
    // The fatal path clears the screen, so a console must be there.
    dos::virt::reset(false);
}

// Runs one input in the scratch folder; aborts when the entry reports a fault.
template <typename Entry>
void runInput(Entry entry, const std::uint8_t* data, std::size_t size) {
    if (::chdir(folders().scratch.c_str()) != 0) std::abort();
    std::string fault = entry(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "zuxfuzz: %s\n", fault.c_str());
        std::abort();
    }
    if (::chdir(folders().home.c_str()) != 0) std::abort();
}

}  // namespace zuxfuzz
