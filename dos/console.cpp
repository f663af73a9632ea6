#include "dos/console.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <deque>

#include "dos/backend.h"
#include "dos/cp437.h"
#include "dos/mouse.h"

namespace dos {
namespace {

using Clock = std::chrono::steady_clock;
// Frames while the program works without waiting are limited to about 30 a second.
constexpr auto framePeriod = std::chrono::milliseconds(33);
// The clock is read once in so many writes: a status box is a hundred of them, one a cell,
// and reading the clock for each took a third of a 10,000-game scan.
constexpr int writesPerClockRead = 32;
constexpr int idleWaitMs = 10;

struct Console {
    Screen cells{};
    int pos = 0;  // cursor as a cell index; screenWidth * screenHeight is past the end
    int attr = 7;
    bool cursorVisible = false;
    bool dirty = true;
    bool full = true;
    bool opened = false;
    Clock::time_point lastFrame{};
    int writesUnclocked = 0;
    std::deque<unsigned char> keys;
    unsigned long activity = 0;
    bool hangup = false;
};

Console con;

constexpr int cellCount = screenWidth * screenHeight;

void touch() {
    con.dirty = true;
}

void presentIfDue() {
    if (!con.dirty || ++con.writesUnclocked < writesPerClockRead) return;
    con.writesUnclocked = 0;
    if (Clock::now() - con.lastFrame >= framePeriod) present();
}

bool onScreen(int col, int row) {
    return col >= 1 && col <= screenWidth && row >= 1 && row <= screenHeight;
}

bool validRect(int left, int top, int right, int bottom) {
    return onScreen(left, top) && onScreen(right, bottom) && left <= right && top <= bottom;
}

}  // namespace

void consoleOpen() {
    con = Console{};
    mouseDriverReset();
    con.attr = 0;
    clrscr();
    con.attr = 7;
    backend::open();
    con.opened = true;
    con.full = true;
    present();
}

void consoleClose() {
    if (!con.opened) return;
    con.opened = false;
    backend::close();
}

void clrscr() {
    for (Cell& c : con.cells) c = Cell{' ', static_cast<unsigned char>(con.attr)};
    con.pos = 0;
    touch();
}

void textattr(int attr) {
    con.attr = attr & 0xFF;
}
int currentAttr() {
    return con.attr;
}

void gotoxy(int col, int row) {
    if (!onScreen(col, row)) return;
    con.pos = (row - 1) * screenWidth + (col - 1);
    if (con.cursorVisible) touch();
}

int wherex() {
    return con.pos % screenWidth + 1;
}
int wherey() {
    return con.pos / screenWidth + 1;
}

void cputs(std::string_view text) {
    for (char ch : text) {
        if (con.pos >= cellCount) break;
        con.cells[con.pos++] =
            Cell{static_cast<unsigned char>(ch), static_cast<unsigned char>(con.attr)};
    }
    if (con.pos >= cellCount) con.pos = cellCount - 1;
    touch();
    presentIfDue();
}

void putch(int ch) {
    char c = static_cast<char>(ch);
    cputs(std::string_view(&c, 1));
}

void cprintf(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) return;
    cputs(std::string_view(text, n < static_cast<int>(sizeof text) ? n : sizeof text - 1));
}

Cell cellAt(int col, int row) {
    if (!onScreen(col, row)) return Cell{' ', 0};
    return con.cells[(row - 1) * screenWidth + (col - 1)];
}

bool gettext(int left, int top, int right, int bottom, unsigned char* dest) {
    if (!validRect(left, top, right, bottom)) return false;
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col) {
            const Cell& c = con.cells[(row - 1) * screenWidth + (col - 1)];
            *dest++ = c.ch;
            *dest++ = c.attr;
        }
    return true;
}

bool puttext(int left, int top, int right, int bottom, const unsigned char* src) {
    if (!validRect(left, top, right, bottom)) return false;
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col) {
            Cell& c = con.cells[(row - 1) * screenWidth + (col - 1)];
            c.ch = *src++;
            c.attr = *src++;
        }
    touch();
    return true;
}

std::string shownName(std::string_view fileName) {
    return cp437FromName(fileName, backend::localeIsUtf8());
}

void showTextCursor(bool visible) {
    con.cursorVisible = visible;
    touch();
}

const Screen& screen() {
    return con.cells;
}

void present() {
    if (!con.dirty && !con.full) return;
    backend::present(con.cells, wherex(), wherey(), con.cursorVisible, con.full);
    con.dirty = false;
    con.full = false;
    con.lastFrame = Clock::now();
}

void markDirty() {
    con.dirty = true;
}

void invalidateScreen() {
    con.full = true;
    con.dirty = true;
}

bool kbhit() {
    if (!con.keys.empty() || con.hangup) return true;
    backend::pump(0);
    if (!con.keys.empty() || con.hangup) return true;
    present();
    backend::pump(idleWaitMs);
    return !con.keys.empty() || con.hangup;
}

int getch() {
    while (con.keys.empty() && !con.hangup) {
        present();
        backend::pump(100);
    }
    if (con.keys.empty()) return keycode::esc;
    int b = con.keys.front();
    con.keys.pop_front();
    ++con.activity;
    return b;
}

void flushKeys() {
    backend::pump(0);
    con.keys.clear();
}

bool keyTypedAhead() {
    if (con.keys.empty() && !con.hangup) backend::pump(0);
    return !con.keys.empty() || con.hangup;
}

unsigned long keyActivity() {
    return con.activity;
}

bool hangupRequested() {
    return con.hangup;
}

void queueKey(int byte) {
    con.keys.push_back(static_cast<unsigned char>(byte));
    ++con.activity;
}

void queueExtendedKey(int scanCode) {
    con.keys.push_back(0);
    con.keys.push_back(static_cast<unsigned char>(scanCode));
    con.activity += 2;
}

void requestHangup() {
    con.hangup = true;
}

}  // namespace dos
