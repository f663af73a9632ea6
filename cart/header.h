// The Game Boy cartridge header: where it lies in the file, its title as the programs show it,
// and the test that tells a cartridge from other bytes. Pure functions over the header's bytes,
// so that any header can be fed to them directly.
#pragma once

#include <cstddef>

namespace cart {

// The cartridge header: the first 336 bytes of the file, up to the end of its header.
constexpr std::size_t headerSize = 336;
// The title starts at 0x134; the NUL put at 0x146 (past the 16-byte title field) bounds it to
// 18 bytes, so a title field without a NUL runs on into the two bytes after it.
constexpr std::size_t titleStart = 0x134;
constexpr std::size_t titleEnd = 0x146;

// Ends the title at its last possible byte and returns it. Control bytes (below 0x20, and 0x7F)
// become blanks: a line feed would split a report's entry, an Esc would reach the terminal of
// whoever reads it, and either would change the line's width.
inline const char* cartridgeTitle(unsigned char (&hdr)[headerSize]) {
    hdr[titleEnd] = 0;
    for (std::size_t i = titleStart; i < titleEnd && hdr[i] != 0; ++i)
        if (hdr[i] < 0x20 || hdr[i] == 0x7F) hdr[i] = ' ';
    return reinterpret_cast<const char*>(hdr + titleStart);
}

// True when the first got bytes of a file hold a cartridge header. Two tests, both of which
// every cartridge passes: the header checksum at 0x14D over 0x134-0x14C is right (a Game Boy
// starts no cartridge whose checksum is wrong), and the ROM size code at 0x148 is 0-8. Text
// cannot pass by chance, as 1 in 256 text files would pass the checksum alone: a size code
// lies below the tab, among the control bytes that no text, and no report, holds.
inline bool hasCartridgeHeader(const unsigned char* head, std::size_t got) {
    if (got <= 0x14D) return false;
    unsigned char sum = 0;
    for (std::size_t i = 0x134; i <= 0x14C; ++i)
        sum = static_cast<unsigned char>(sum - head[i] - 1);
    return sum == head[0x14D] && head[0x148] <= 8;
}

// The colour flag at 0x143, the last byte of the old title field: 0x80 marks a cartridge that
// also runs on a Game Boy Color, 0xC0 one that runs on a Game Boy Color only.
constexpr std::size_t colourFlag = 0x143;
constexpr unsigned char colourOnlyFlag = 0xC0;

// True when the first got bytes of a file hold a cartridge header that says it runs on a Game
// Boy Color only. Other bytes that happen to hold 0xC0 there are no cartridge and say nothing.
inline bool isColourOnly(const unsigned char* head, std::size_t got) {
    return hasCartridgeHeader(head, got) && head[colourFlag] == colourOnlyFlag;
}

}  // namespace cart
