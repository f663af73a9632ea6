// The drawing steps every screen is made of: text at a place in an attribute, fields, hotkey
// labels, the drop shadow's recolouring, and the saved rectangles that put a screen back.
#include <vector>

#include "dos/console.h"
#include "launcher/zl_scrn.h"

using namespace dos;

SavedRect::SavedRect(int left, int top, int right, int bottom)
    : left_(left), top_(top), right_(right), bottom_(bottom) {
    if (right < left || bottom < top) return;
    cells_.resize(static_cast<std::size_t>(2 * (right - left + 1) * (bottom - top + 1)));
    if (!gettext(left, top, right, bottom, cells_.data())) cells_.clear();
}

void SavedRect::restore() {
    if (cells_.empty()) return;
    puttext(left_, top_, right_, bottom_, cells_.data());
    cells_.clear();
}

// Every routine hands the screen back this way, so the next one starts from a known state.
void park() {
    textattr(normalAttr);
    gotoxy(80, 24);
}

void say(int attr, std::string_view text) {
    textattr(attr);
    cputs(text);
}

void fill(int attr, int count, std::string_view cell) {
    textattr(attr);
    for (int i = 0; i < count; ++i) cputs(cell);
}

void writefield(int col, int row, int width, std::string_view text) {
    gotoxy(col, row);
    text = text.substr(0, static_cast<std::size_t>(width));
    cputs(text);
    for (int i = static_cast<int>(text.size()); i < width; ++i) putch(' ');
}

void writeat(int col, int row, int attr, std::string_view text) {
    textattr(attr);
    gotoxy(col, row);
    cputs(text);
}

void hotkey(std::string_view key) {
    textattr(accentAttr);
    cputs("[");
    textattr(highlightAttr);
    cputs(key);
    textattr(accentAttr);
    cputs("]");
}

void label(const Label& l) {
    gotoxy(l.col, l.row);
    say(frameAttr, l.before);
    hotkey(l.key);
    say(frameAttr, l.after);
}

void shadow(int16_t length) {
    for (int i = 0; i < length; ++i) {
        Cell under = cellAt(wherex(), wherey());
        putch(under.ch);
    }
}
