// libFuzzer target: the launcher file reader, getcfg and getdiz, with the round trip through
// savediz.
#include <cstddef>
#include <cstdint>

#include "fuzz/entries.h"
#include "fuzz/target.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    zuxfuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zuxfuzz::runInput(zuxfuzz::launcherFile, data, size);
    return 0;
}
