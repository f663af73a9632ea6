// libFuzzer target: zuxinv's report line from a cartridge header.
#include <cstddef>
#include <cstdint>

#include "fuzz/entries.h"
#include "fuzz/target.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    zuxfuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zuxfuzz::runInput(zuxfuzz::cartridgeHeader, data, size);
    return 0;
}
