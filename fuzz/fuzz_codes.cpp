// libFuzzer target: the code decoder, each code's spelling read back and its check against a
// cartridge image.
#include <cstddef>
#include <cstdint>

#include "fuzz/target.h"
#include "fuzz/textentries.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    zuxfuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zuxfuzz::runInput(zuxfuzz::codeText, data, size);
    return 0;
}
