// A small demo of the platform layer in a real terminal: colours, a box in code page 437, the
// DOS key codes of every key pressed and the cell of every click. q quits.
#include <cstdio>

#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/mouse.h"

namespace {

using dos::operator""_cp;

constexpr int titleAttr = 0x1E;  // yellow on blue
constexpr int boxAttr = 0x0B;    // light cyan on black
constexpr int textAttr = 0x07;
constexpr int echoAttr = 0x0F;

void row(int col, int line, int attr, std::string_view text) {
    dos::gotoxy(col, line);
    dos::textattr(attr);
    dos::cputs(text);
}

void drawBox() {
    row(5, 3, boxAttr, "┌─────────────────────────────────────┐"_cp);
    for (int line = 4; line <= 8; ++line)
        row(5, line, boxAttr, "│                                     │"_cp);
    row(5, 9, boxAttr, "└─────────────────────────────────────┘"_cp);
    row(7, 4, textAttr, "Press keys, click anywhere.");
    row(7, 5, textAttr, "Keys show as their DOS codes:");
    row(7, 6, textAttr, "a byte, or 0 and a scan code.");
    row(7, 8, textAttr, "░▒▓█ é ñ ½ ■ ◄► ↑↓ √ q quits"_cp);
}

void drawColours() {
    row(5, 11, textAttr, "Colours:");
    for (int c = 0; c < 16; ++c) {
        dos::gotoxy(14 + 3 * c, 11);
        dos::textattr(c << 4 | (c < 8 ? 15 : 0));
        dos::cprintf(" %X ", c);
    }
}

void echo(int line, const char* text) {
    dos::gotoxy(5, line);
    dos::textattr(echoAttr);
    dos::cprintf("%-30s", text);
}

// Interrupt 33h, function 3: the pointer's cell and whether any button is down.
bool buttonDown(int& col, int& line) {
    dos::MouseRegs r;
    r.ax = 3;
    dos::int33(r);
    col = r.cx / 8 + 1;
    line = r.dx / 8 + 1;
    return (r.bx & 7) != 0;
}

bool startMouse() {
    if (dos::mouseVector() == 0) return false;
    dos::MouseRegs r;
    r.ax = 0;
    dos::int33(r);
    if (r.ax == 0) return false;
    r.ax = 1;
    dos::int33(r);
    return true;
}

}  // namespace

int main() {
    dos::consoleOpen();
    dos::textattr(textAttr);
    dos::clrscr();
    dos::textattr(titleAttr);
    dos::cprintf("%-80s", "  ZUX console demo");
    drawBox();
    drawColours();
    bool mouse = startMouse();
    row(5, 15, textAttr, mouse ? "Mouse: yes" : "Mouse: none");
    echo(13, "no key yet");
    echo(14, "no click yet");

    bool wasDown = false;
    char text[40];
    while (!dos::hangupRequested()) {
        if (dos::kbhit()) {
            int key = dos::getch();
            if (key == 'q' || key == 'Q') break;
            if (key == 0)
                std::snprintf(text, sizeof text, "key 0 %d", dos::getch());
            else
                std::snprintf(text, sizeof text, "key %d", key);
            echo(13, text);
        }
        if (!mouse) continue;
        int col = 0, line = 0;
        bool down = buttonDown(col, line);
        if (down && !wasDown) {
            std::snprintf(text, sizeof text, "click %d,%d", col, line);
            echo(14, text);
        }
        wasDown = down;
    }
    dos::consoleClose();
    return 0;
}
