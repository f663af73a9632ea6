// libFuzzer target: zuxalias's naming, the DOS name and the description line for a long-named
// cartridge.
#include <cstddef>
#include <cstdint>

#include "fuzz/target.h"
#include "fuzz/textentries.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    zuxfuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zuxfuzz::runInput(zuxfuzz::shortName, data, size);
    return 0;
}
