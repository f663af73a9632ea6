// libFuzzer target: the cheat file readers (libretro .cht, mGBA .cheats), with the import into a
// game's slots and the export read back.
#include <cstddef>
#include <cstdint>

#include "fuzz/target.h"
#include "fuzz/textentries.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    zuxfuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zuxfuzz::runInput(zuxfuzz::cheatFile, data, size);
    return 0;
}
