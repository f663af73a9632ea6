// The terminal backend. ncursesw sets the terminal up and decodes the keys its terminfo entry
// knows; everything else is ours: the frames (made by dos/render.h, written here in one write
// each), mouse reporting, the keys ncurses leaves raw, and the restore of the terminal on every
// way out.
//
// What the parts of the backend share: the terminal's state, the state that its signal handlers
// may touch, and the steps that more than one part takes.
#pragma once

// Functions only: ncurses' macros (getch, timeout …) would clash with the console's names.
#define NCURSES_NOMACROS
#include <curses.h>
#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "dos/console.h"
#include "dos/keydecode.h"
#include "dos/render.h"

namespace dos::backend {

constexpr int defaultEscDelayMs = 25;

struct Terminal {
    bool open = false;
    int fd = -1;
    FILE* out = nullptr;
    FILE* in = nullptr;
    SCREEN* screen = nullptr;
    WINDOW* input = nullptr;  // a pad: reading keys from it never makes ncurses draw
    bool mouse = false;
    bool utf8 = false;
    bool boldBright = false;
    int escDelayMs = defaultEscDelayMs;
    bool backColourErase = false;
    int cols = screenWidth, rows = renderedRows;
    bool tooSmall = false;
    bool hungUp = false;  // the terminal is gone: nothing is read or written any more
    Shown shown;
    std::string modesOn, modesOff, civis, cnorm, smcup, clear;
    Glyphs glyphs;
    KeyDecoder decoder;
    InputEvents events;
};

extern Terminal term;

// What the signal handlers may touch: fixed storage, written once before they are installed
// (signals.cpp).
extern char restoreText[512];
extern std::size_t restoreLength;
extern termios savedTermios;
extern int restoreFd;
extern volatile sig_atomic_t restoreArmed;
extern volatile sig_atomic_t hangupSignal;
extern volatile sig_atomic_t continued;

// The handlers that restore the terminal on every way out, and those of hang-up, stop and
// continue (signals.cpp).
void installHandlers();

// A terminfo string capability, or fallback where the entry has none (setup.cpp).
std::string capability(const char* name, std::string_view fallback = {});
// Takes the terminal's size afresh and has everything painted again.
void readSize();
// Back from a stop: the screen, the modes and the size as before.
void reenter();
// Ctrl-Z: the suspend key's stop.
void suspendSelf();

// The terminal is gone (output.cpp).
void hangUp();
// Writes a whole frame; a terminal that has gone away is a hang-up.
void send(std::string_view text);

}  // namespace dos::backend
