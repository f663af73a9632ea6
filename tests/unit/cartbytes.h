// The bytes of a cartridge with a real header, for the tests that need the programs to take a
// file for a cartridge: its title, its colour flag and a right header checksum.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace launchertest {

// size bytes of FF with a header: title at 0x134 (NULs after it), colour at 0x143 when not 0
// (0x80: also for the Game Boy Color, 0xC0: for it only), ROM size code 0 and the checksum.
inline std::string cartridgeBytes(std::string_view title, unsigned char colour = 0,
                                  std::size_t size = 0x8000) {
    std::string bytes(size, '\xFF');
    bytes.replace(0x134, 0x14D - 0x134, 0x14D - 0x134, '\0');
    bytes.replace(0x134, title.size(), title);
    if (colour != 0) bytes[0x143] = static_cast<char>(colour);
    unsigned char sum = 0;
    for (std::size_t i = 0x134; i <= 0x14C; ++i)
        sum = static_cast<unsigned char>(sum - static_cast<unsigned char>(bytes[i]) - 1);
    bytes[0x14D] = static_cast<char>(sum);
    return bytes;
}

}  // namespace launchertest
