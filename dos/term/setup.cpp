// The terminal set up, given back and taken again: the terminfo entry, the modes, the size, the
// suspend and resume around a program run and Ctrl-Z.

// Functions only: ncurses' macros (getch, timeout …) would clash with the console's names.
#define NCURSES_NOMACROS
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "dos/backend.h"
#include "dos/console.h"
#include "dos/mouse.h"
#include "dos/term/terminal.h"

namespace dos::backend {

Terminal term;

namespace {

constexpr std::string_view mouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view mouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// Said as every other message of the program is, after its name.
[[noreturn]] void cannotStart(const char* what) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what);
    std::exit(1);
}

}  // namespace

std::string capability(const char* name, std::string_view fallback) {
    char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return std::string(fallback);
    return s;
}

namespace {

// A terminal that cannot place the cursor would show our frames as litter: refused before
// anything is drawn, and before the program creates any file.
void refuseUnusableTerminal(int fd) {
    const char* name = std::getenv("TERM");
    std::string type = name ? name : "";
    auto refuse = [&type](const char* why) {
        std::string shown = type.empty() ? "TERM is not set" : "TERM=" + type;
        std::fprintf(stderr, "%s: this terminal (%s) %s\n", program_invocation_short_name,
                     shown.c_str(), why);
        std::exit(1);
    };
    if (type.empty() || type == "dumb") refuse("cannot show a full-screen program");
    int found = 0;
    if (setupterm(type.c_str(), fd, &found) != OK) {
        // 1: the entry is there, but it is a printing or generic terminal.
        if (found == 1) refuse("cannot show a full-screen program");
        refuse("is not known: no terminfo entry of that name");
    }
    bool usable = capability("cup").size() > 0;
    del_curterm(cur_term);
    if (!usable) refuse("cannot show a full-screen program");
}

bool offersMouse(bool askTerminfo) {
    if (askTerminfo && !capability("kmous").empty()) return true;
    const char* name = std::getenv("TERM");
    std::string_view t = name ? name : "";
    for (std::string_view prefix : {"xterm", "screen", "tmux", "rxvt"})
        if (t.substr(0, prefix.size()) == prefix) return true;
    return false;
}

}  // namespace

void readSize() {
    winsize ws{};
    if (::ioctl(term.fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        term.cols = ws.ws_col;
        term.rows = ws.ws_row;
    }
    term.tooSmall = !screenFits(term.cols, term.rows);
    // The terminal may have moved or cleared what it showed: everything is painted again.
    term.shown.valid = false;
    term.shown.notice = false;
    invalidateScreen();
}

namespace {

void buildStrings() {
    term.civis = capability("civis", "\x1b[?25l");
    term.cnorm = capability("cnorm", "\x1b[?25h");
    term.smcup = capability("smcup");
    term.clear = "\x1b[0m" + capability("clear", "\x1b[H\x1b[2J");
    std::string smkx = capability("smkx"), rmkx = capability("rmkx");
    term.modesOn = smkx + (term.mouse ? std::string(mouseOn) : std::string());
    term.modesOff =
        (term.mouse ? std::string(mouseOff) : std::string()) + "\x1b[0m" + term.cnorm + rmkx;
    std::string restore = term.modesOff + capability("rmcup");
    restoreLength = std::min(restore.size(), sizeof restoreText);
    std::memcpy(restoreText, restore.data(), restoreLength);
}

// Our part of the terminal's modes: cursor keys, mouse reporting, the hidden cursor.
void modesUp() {
    send(term.modesOn);
    term.shown.forget();
}

}  // namespace

void reenter() {
    send(term.smcup);
    reset_prog_mode();
    modesUp();
    readSize();
}

// Ctrl-Z arrives as a byte in raw mode; it does what the terminal's suspend key does to any
// program: the shell gets its terminal back, and fg brings the whole screen back, the size
// read afresh. Stopped by the default action, so that where no shell could ever resume us
// (an orphaned process group) the kernel drops the stop and we simply go on.
void suspendSelf() {
    suspend();
    struct sigaction stopDefault {
    }, ours{};
    stopDefault.sa_handler = SIG_DFL;
    sigemptyset(&stopDefault.sa_mask);
    ::sigaction(SIGTSTP, &stopDefault, &ours);
    ::raise(SIGTSTP);
    ::sigaction(SIGTSTP, &ours, nullptr);
    resume();
    continued = 0;  // resume has done what the SIGCONT flag asks for
}

void open() {
    if (term.open) return;
    std::setlocale(LC_ALL, "");
    // Formatted output stays as DOS wrote it, whatever the user's number conventions.
    std::setlocale(LC_NUMERIC, "C");
    bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

    refuseUnusableTerminal(STDERR_FILENO);
    term = Terminal{};
    term.fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (term.fd < 0) cannotStart("this program needs a terminal (/dev/tty cannot be opened)");
    if (::tcgetattr(term.fd, &savedTermios) != 0) cannotStart("this program needs a terminal");
    restoreFd = term.fd;
    term.out = ::fdopen(::dup(term.fd), "w");
    term.in = ::fdopen(::dup(term.fd), "r");
    if (!term.out || !term.in) cannotStart("the terminal cannot be opened");
    term.screen = newterm(nullptr, term.out, term.in);
    if (!term.screen) cannotStart("the terminal cannot be set up for full-screen use");
    set_term(term.screen);
    raw();
    noecho();
    nonl();
    if (!std::getenv("ESCDELAY")) set_escdelay(defaultEscDelayMs);
    term.escDelayMs = get_escdelay();
    term.input = newpad(1, 1);
    keypad(term.input, TRUE);  // sends smcup and smkx, and flushes what ncurses wrote
    wtimeout(term.input, 0);
    // Mouse reports are ours to decode; ncurses must not eat their prefix.
    keyok(KEY_MOUSE, FALSE);

    term.mouse = offersMouse(true);
    const char* name = std::getenv("TERM");
    term.boldBright = name && std::string_view(name).substr(0, 5) == "linux";
    term.backColourErase = tigetflag("bce") > 0;
    term.utf8 = utf8;
    term.decoder = KeyDecoder(utf8);
    term.glyphs = makeGlyphs(utf8);
    buildStrings();
    restoreArmed = 1;
    installHandlers();
    term.open = true;
    modesUp();
    readSize();
}

void close() {
    if (!term.open) return;
    term.open = false;
    restoreArmed = 0;
    // Our modes first; endwin then leaves the alternate screen and puts the modes back.
    send(term.modesOff);
    endwin();
    // Without an alternate screen to leave, the last frame would stay under the shell's prompt
    // and whatever is printed after it: the terminal is given back cleared, the cursor at the
    // top left, as DOS left the screen of a program that cleared it on its way out.
    if (term.smcup.empty()) send(term.clear);
    ::tcsetattr(term.fd, TCSANOW, &savedTermios);
    // Past this point a stop or hang-up signal does what it does to any program.
    for (int sig : {SIGHUP, SIGTERM, SIGTSTP}) ::signal(sig, SIG_DFL);
    delscreen(term.screen);
    std::fclose(term.out);
    std::fclose(term.in);
    ::close(term.fd);
    term.fd = restoreFd = -1;
    mouseReleaseAll();
}

bool mouseAvailable() {
    return term.open ? term.mouse : offersMouse(false);
}

bool localeIsUtf8() {
    return term.utf8;
}

void suspend() {
    if (!term.open) return;
    send(term.modesOff);
    endwin();
    restoreArmed = 0;  // the terminal is the child's now, and already as we found it
}

void resume() {
    if (!term.open) return;
    restoreArmed = 1;
    refresh();  // ncurses back in program mode: termios, alternate screen, keypad
    modesUp();
    flushinp();
    ::tcflush(term.fd, TCIFLUSH);
    term.decoder.reset();
    term.events.clear();
    readSize();
}

}  // namespace dos::backend
