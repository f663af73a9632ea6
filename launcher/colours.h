// The attributes (foreground + 16 × background) that every screen shares, by what they colour.
// Part of the screen toolkit: callers include launcher/zl_scrn.h.
#pragma once

inline constexpr int normalAttr = 0x07;     // light grey on black: left after every drawing step
inline constexpr int shadowAttr = 0x08;     // dark grey on black
inline constexpr int accentAttr = 0x13;     // cyan on blue: brackets, secondary box text
inline constexpr int titleAttr = 0x1B;      // light cyan on blue: titles in a box's top line
inline constexpr int frameAttr = 0x1E;      // yellow on blue: frames, blank interiors, labels
inline constexpr int highlightAttr = 0x1F;  // white on blue: messages, hotkey letters
inline constexpr int fieldAttr = 0x70;      // black on light grey: fields and the line editor
inline constexpr int markerAttr = 0x19;     // light blue on blue: group markers, empty code slots
inline constexpr int valueAttr = 0x1A;      // light green on blue: values on the help screens
inline constexpr int markAttr = 0x1D;       // light magenta on blue: a code's on mark, headings
