// The DOS text console: an 80 × 25 array of cells (a CP437 character byte and an attribute
// byte, foreground + 16 × background) with a cursor and a current attribute, and the keyboard
// queue in DOS key codes. The cell array is the truth; a backend (terminal or virtual) shows
// it and feeds the keyboard and the mouse driver.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dos/keycodes.h"

namespace dos {

inline constexpr int screenWidth = 80;
inline constexpr int screenHeight = 25;

struct Cell {
    unsigned char ch = ' ';
    unsigned char attr = 0;
    bool operator==(const Cell&) const = default;
};
using Screen = std::array<Cell, screenWidth * screenHeight>;

// Starts the console on the linked backend (the terminal, or the virtual one in tests):
// the screen is cleared in attribute 0, the cursor at column 1, row 1.
void consoleOpen();
// Gives the terminal back; safe to call more than once. A terminal without an alternate screen
// is left cleared, where the shell goes on from the top.
void consoleClose();

// Every cell becomes a blank in the current attribute; the cursor goes to column 1, row 1.
void clrscr();
void textattr(int attr);
int currentAttr();
// Places the cursor; columns 1–80, rows 1–25. Positions off the screen are ignored.
void gotoxy(int col, int row);
int wherex();
int wherey();
// Writes CP437 bytes at the cursor, each byte one cell (no control codes are interpreted);
// the cursor advances and wraps from column 80 to column 1 of the next row. The screen never
// scrolls: what would fall after the last cell is dropped.
void cputs(std::string_view text);
void putch(int ch);
// printf-style output at the cursor, as cputs.
void cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The cell at column col, row row (a blank in attribute 0 off the screen).
Cell cellAt(int col, int row);
// Copies the rectangle (inclusive bounds) into dest, 2 bytes per cell (character, attribute),
// row by row; puttext writes such a copy back. Both return false for a rectangle off screen.
bool gettext(int left, int top, int right, int bottom, unsigned char* dest);
bool puttext(int left, int top, int right, int bottom, const unsigned char* src);
// A file name as the screen shows it: its bytes read as the locale spells them, in CP437 (see
// cp437FromName). The name's own bytes stay what files are opened and programs are given by.
std::string shownName(std::string_view fileName);
// The text cursor is hidden except while the line editor runs.
void showTextCursor(bool visible);
const Screen& screen();

// True when a key is waiting. When none is, it waits a little (about 10 ms) for one, so a
// DOS-style polling loop costs no CPU time.
bool kbhit();
// The next key byte (0–255) without echo, waiting for it; an extended key is 0, then its scan code.
int getch();
// Drops every waiting key.
void flushKeys();
// True when a key was typed ahead; unlike kbhit it never waits for one.
bool keyTypedAhead();
// How many times a key byte arrived or was read: a polling loop that sees the count move knows
// that keys are at work (even when the key test took them from the terminal), so it is no idle
// loop that should wait.
unsigned long keyActivity();

// True once the terminal went away or the program was asked to stop (SIGHUP, SIGTERM).
// Waits then return at once: kbhit says true and getch gives Esc, so no loop hangs.
bool hangupRequested();

// Sends the changed cells to the backend now (nothing when nothing changed).
void present();

// Backend side: queues a key byte; an extended key is queued as 0 and its scan code.
void queueKey(int byte);
void queueExtendedKey(int scanCode);
// Backend side: the terminal went away or a stop was asked for.
void requestHangup();
// Backend side: the whole screen must be sent again at the next frame.
void invalidateScreen();
// Something shown changed outside the cells (the mouse pointer): send a frame when waiting.
void markDirty();

}  // namespace dos
