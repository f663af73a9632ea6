#include "dos/render.h"

#include <cwchar>

#include "dos/cp437.h"
#include "dos/sgr.h"

namespace dos {
namespace {

constexpr std::string_view tooSmallNotice = "Terminal too small: 80 x 24 needed";
constexpr std::string_view clearAll = "\x1b[0m\x1b[H\x1b[2J";

// ASCII look-alikes of code page 437 for a terminal that cannot show UTF-8.
constexpr std::string_view asciiLow = " oo****.#o#mfdd*><|!PS_|^v><L-^v";
constexpr std::string_view asciiHigh =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--?\?!<>:##|++++++|+++++"
    "++++-++++++++=+++++++++++++#####aBGpSsutFTOd8fen=+><()/~o..vn2# ";

void moveTo(std::string& out, Shown& shown, int col, int row) {
    if (col == shown.col && row == shown.row) return;
    out += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
    shown.col = col;
    shown.row = row;
}

std::string notice(Shown& shown, const RenderOptions& o) {
    std::string out(clearAll);
    // One column short of the edge, so that a narrow terminal never wraps or scrolls.
    out += tooSmallNotice.substr(0, o.cols > 1 ? o.cols - 1 : 0);
    out += o.hideCursor;
    shown.forget();
    shown.cursorOn = 0;
    shown.notice = true;
    return out;
}

// A terminal larger than the screen: the cells right of and below it are painted black, so
// that the screen stands on a plain ground and not on the terminal's own background. Erasing
// fills with the current colour where the terminal has back-colour erase; elsewhere blanks
// are written, all but the last cell, which could scroll a terminal that wraps at once.
void paintMargins(std::string& out, const RenderOptions& o) {
    if (o.cols <= screenWidth && o.rows <= renderedRows) return;
    out += "\x1b[40m\x1b[2J";
    if (!o.backColourErase) {
        for (int row = 1; row <= o.rows; ++row) {
            int from = row <= renderedRows ? screenWidth + 1 : 1;
            int to = row == o.rows ? o.cols - 1 : o.cols;
            if (from > to) continue;
            out += "\x1b[" + std::to_string(row) + ";" + std::to_string(from) + "H";
            out.append(static_cast<std::size_t>(to - from + 1), ' ');
        }
    }
    out += "\x1b[0m\x1b[H";  // the frame's body starts from the top left
}

// The cell as the terminal must show it: the DOS driver's text pointer inverts its colours.
Cell shownCell(const Screen& now, int col, int row, const RenderOptions& o) {
    Cell c = now[(row - 1) * screenWidth + (col - 1)];
    if (col == o.pointerCol && row == o.pointerRow) c.attr ^= 0x77;
    return c;
}

}  // namespace

Glyphs makeGlyphs(bool utf8) {
    Glyphs glyphs;
    for (int b = 0; b < 256; ++b) {
        std::string& g = glyphs.text[b];
        if (utf8) {
            appendUtf8(g, cp437Glyphs[b]);
            glyphs.resync[b] = ::wcwidth(static_cast<wchar_t>(cp437Glyphs[b])) != 1;
        } else {
            g = b < 0x20    ? asciiLow[b]
                : b == 0x7F ? '^'
                : b < 0x80  ? static_cast<char>(b)
                            : asciiHigh[b - 0x80];
        }
    }
    return glyphs;
}

std::string render(const Screen& now, Shown& shown, const RenderOptions& o) {
    if (!screenFits(o.cols, o.rows)) return shown.notice ? std::string() : notice(shown, o);
    std::string out;
    bool repaint = o.full || !shown.valid;
    if (repaint) {
        out += clearAll;
        paintMargins(out, o);
        shown.attr = -1;
        shown.col = shown.row = 1;
    }
    std::string body;
    for (int row = 1; row <= renderedRows; ++row) {
        for (int col = 1; col <= screenWidth; ++col) {
            int i = (row - 1) * screenWidth + (col - 1);
            Cell c = shownCell(now, col, row, o);
            if (!repaint && shown.cells[i] == c) continue;
            moveTo(body, shown, col, row);
            if (c.attr != shown.attr) {
                body += sgrSequence(c.attr, o.boldBright);
                shown.attr = c.attr;
            }
            body += o.glyphs->text[c.ch];
            shown.col = o.glyphs->resync[c.ch] || col == screenWidth ? 0 : col + 1;
            shown.cells[i] = c;
        }
    }
    shown.valid = true;
    if (!body.empty() && shown.cursorOn != 0) {
        out += o.hideCursor;
        shown.cursorOn = 0;
    }
    out += body;
    bool wantCursor = o.cursorVisible && o.cursorRow <= o.rows && o.cursorCol <= o.cols;
    if (wantCursor) {
        moveTo(out, shown, o.cursorCol, o.cursorRow);
        if (shown.cursorOn != 1) out += o.showCursor;
        shown.cursorOn = 1;
    } else if (shown.cursorOn != 0) {
        out += o.hideCursor;
        shown.cursorOn = 0;
    }
    return out;
}

}  // namespace dos
