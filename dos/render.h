// The frame renderer: from the cell array and what the terminal shows now to the bytes that
// bring the terminal up to date. Only changed runs are sent; the cursor moves only where the
// next cell is not adjacent, colours change by one SGR sequence, row 25 is never sent. A pure
// function over its arguments, so that tests check frames as byte strings; the terminal backend
// gathers the options from terminfo and writes the bytes.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "dos/console.h"

namespace dos {

// Row 25 is never drawn, so the common 80 × 24 terminal shows the whole screen.
inline constexpr int renderedRows = screenHeight - 1;

// What the terminal shows, as far as the frames sent tell; kept by the caller between frames.
struct Shown {
    Screen cells{};
    bool valid = false;    // false: the next frame paints every cell
    int attr = -1;         // -1: unknown
    int col = 0, row = 0;  // the terminal's cursor, 0: unknown
    int cursorOn = -1;     // -1: unknown
    bool notice = false;   // the "too small" notice is on the terminal
    // The terminal's state is unknown (after a child program, a stop): paint it all.
    void forget() {
        valid = false;
        attr = -1;
        col = row = 0;
        cursorOn = -1;
    }
};

// The terminal's text for each CP437 byte.
struct Glyphs {
    std::array<std::string, 256> text;
    std::array<bool, 256> resync{};  // the glyph may not be one column wide: the cursor is lost
};
// UTF-8 (whether a glyph is one column wide is asked of the current locale), or ASCII
// look-alikes for a terminal that cannot show UTF-8.
Glyphs makeGlyphs(bool utf8);

struct RenderOptions {
    const Glyphs* glyphs = nullptr;               // required
    int cols = screenWidth, rows = renderedRows;  // the terminal's size
    bool boldBright = false;                      // the Linux console: a bright foreground as bold
    bool backColourErase = false;                 // an erase fills with the current background
    bool full = false;                            // every cell is sent, whatever the terminal shows
    int cursorCol = 1, cursorRow = 1;
    bool cursorVisible = false;
    int pointerCol = 0, pointerRow = 0;  // the mouse pointer's cell, 0: not shown
    std::string_view showCursor = "\x1b[?25h", hideCursor = "\x1b[?25l";
};

// True when a terminal of cols × rows shows the whole screen; a smaller one gets a notice.
constexpr bool screenFits(int cols, int rows) {
    return cols >= screenWidth && rows >= renderedRows;
}

// The bytes of one frame that turn what shown says into now; shown is updated to match.
// Empty when nothing changed.
std::string render(const Screen& now, Shown& shown, const RenderOptions& options);

}  // namespace dos
