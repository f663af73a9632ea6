// A box's frame, blank interior and drop shadow, and the lines drawn over a frame: dividers
// with their joints, the bars between panels, the gap for a title.
#include "dos/console.h"
#include "dos/cp437.h"
#include "launcher/zl_scrn.h"

using namespace dos;

void box(const Box& b) {
    const int inner = b.width() - 2;
    gotoxy(b.left, b.top);
    textattr(frameAttr);
    cputs("┌"_cp);
    fill(currentAttr(), inner, "─"_cp);
    cputs("┐"_cp);
    for (int row = b.top + 1; row <= b.bottom; ++row) {
        gotoxy(b.left, row);
        textattr(frameAttr);
        bool last = row == b.bottom;
        cputs(last ? "└"_cp : "│"_cp);
        fill(currentAttr(), inner, last ? "─"_cp : " ");
        cputs(last ? "┘"_cp : "│"_cp);
        textattr(shadowAttr);
        shadow(2);
    }
    gotoxy(b.left + 2, b.bottom + 1);
    textattr(shadowAttr);
    shadow(static_cast<int16_t>(b.width()));
}

void divider(const Box& b, int row, std::initializer_list<int> joints) {
    writeat(b.left, row, frameAttr, "├"_cp);
    fill(frameAttr, b.width() - 2, "─"_cp);
    say(frameAttr, "┤"_cp);
    for (int col : joints) writeat(col, row, frameAttr, "┬"_cp);
}

void bottomjoints(const Box& b, std::initializer_list<int> joints) {
    for (int col : joints) writeat(col, b.bottom, frameAttr, "┴"_cp);
}

void bars(int row, std::initializer_list<int> columns) {
    for (int col : columns) writeat(col, row, frameAttr, "│"_cp);
}

void titlegap(const Box& b, int from, int to) {
    writeat(from, b.top, frameAttr, "┤"_cp);
    fill(frameAttr, to - from - 1);
    say(frameAttr, "├"_cp);
}
