// The CGA attribute byte in terminal colour codes. CGA numbers its colours blue = 1, red = 4;
// ANSI numbers them red = 1, blue = 4, so bits 0 and 2 swap; bit 3 (bright) picks the 90/100
// range, which nearly every terminal shows even when terminfo claims 8 colours.
#pragma once

#include <string>

namespace dos {

// The ANSI colour number (0–7) of the low three bits of a CGA colour.
constexpr int ansiFromCga(int cga) {
    return (cga & 2) | ((cga & 1) << 2) | ((cga & 4) >> 2);
}

// The SGR code that selects CGA colour 0–15 as foreground: 30–37, or 90–97 when bright.
constexpr int sgrForeground(int cga) {
    return (cga & 8 ? 90 : 30) + ansiFromCga(cga);
}
// The SGR code that selects CGA colour 0–15 as background: 40–47, or 100–107 when bright.
constexpr int sgrBackground(int cga) {
    return (cga & 8 ? 100 : 40) + ansiFromCga(cga);
}

// One escape sequence that sets both colours of an attribute byte (foreground + 16 × background).
// boldBright is for the Linux console, which shows a bright foreground as bold and has no bright
// backgrounds.
inline std::string sgrSequence(int attr, bool boldBright = false) {
    int fg = attr & 15, bg = (attr >> 4) & 15;
    std::string s = "\x1b[";
    if (boldBright) {
        s += fg & 8 ? "1;" : "22;";
        s += std::to_string(30 + ansiFromCga(fg)) + ";" + std::to_string(40 + ansiFromCga(bg));
    } else {
        s += std::to_string(sgrForeground(fg)) + ";" + std::to_string(sgrBackground(bg));
    }
    return s + "m";
}

}  // namespace dos
