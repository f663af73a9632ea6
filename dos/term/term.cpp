// The terminal backend. ncursesw sets the terminal up and decodes the keys its terminfo entry
// knows; everything else is ours: the frames (made by dos/render.h, written here in one write
// each), mouse reporting, the keys ncurses leaves raw, and the restore of the terminal on every
// way out.

// Functions only: ncurses' macros (getch, timeout …) would clash with the console's names.
#define NCURSES_NOMACROS
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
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
#include <exception>
#include <string>
#include <string_view>

#include "dos/backend.h"
#include "dos/console.h"
#include "dos/keydecode.h"
#include "dos/mouse.h"
#include "dos/render.h"

namespace dos::backend {
namespace {

constexpr int defaultEscDelayMs = 25;
constexpr int ctrlZ = 0x1A;

constexpr std::string_view mouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view mouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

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

Terminal term;

// What the signal handlers may touch: fixed storage, written once before they are installed.
char restoreText[512];
std::size_t restoreLength = 0;
termios savedTermios{};
int restoreFd = -1;
volatile sig_atomic_t restoreArmed = 0;
volatile sig_atomic_t hangupSignal = 0;
volatile sig_atomic_t continued = 0;
std::terminate_handler previousTerminate = nullptr;

const int fatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT, SIGINT};
// The other signals whose default action ends the program. SIGPIPE and SIGXFSZ are not among
// them: they are ignored, so that a write to a closed pipe or past a file-size limit fails like
// any other write and the save keeps the old file whole.
const int endingSignals[] = {
    SIGUSR1,   SIGUSR2, SIGALRM, SIGXCPU, SIGTRAP, SIGSYS, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// Puts the terminal back as we found it. Async-signal-safe: write(2) and tcsetattr only.
void emergencyRestore() {
    if (!restoreArmed) return;
    restoreArmed = 0;
    std::size_t done = 0;
    while (done < restoreLength) {
        ssize_t n = ::write(restoreFd, restoreText + done, restoreLength - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::tcsetattr(restoreFd, TCSANOW, &savedTermios);
}

void onFatalSignal(int sig) {
    int saved = errno;
    emergencyRestore();
    ::signal(sig, SIG_DFL);
    errno = saved;
    ::raise(sig);
}

// A stop asked for from outside (kill -TSTP): the terminal is given back, then the stop is
// taken by the default action, which the kernel drops where no shell could ever resume us (an
// orphaned process group); SIGSTOP would freeze us there for good.
void onStopRequest(int sig) {
    int saved = errno;
    bool armed = restoreArmed;
    emergencyRestore();
    restoreArmed = armed;
    continued = 1;
    struct sigaction stopDefault {
    }, ours{};
    stopDefault.sa_handler = SIG_DFL;
    sigemptyset(&stopDefault.sa_mask);
    ::sigaction(sig, &stopDefault, &ours);
    sigset_t self;
    sigemptyset(&self);
    sigaddset(&self, sig);
    ::sigprocmask(SIG_UNBLOCK, &self, nullptr);
    ::raise(sig);
    ::sigaction(sig, &ours, nullptr);
    errno = saved;
}

void onHangupSignal(int) {
    hangupSignal = 1;
}
void onContinue(int) {
    continued = 1;
}

void onTerminate() {
    emergencyRestore();
    if (previousTerminate) previousTerminate();
    std::abort();
}

void onExit() {
    emergencyRestore();
}

void handle(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_flags = SA_RESTART;  // poll() still returns early, which is what the flags need
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
}

// Every signal that would end the program restores the terminal first; one that was ignored
// when the program started stays ignored, as whoever started it asked.
void handleEndingSignals() {
    auto handleUnlessIgnored = [](int sig) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
        handle(sig, onFatalSignal);
    };
    for (int sig : endingSignals) handleUnlessIgnored(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) handleUnlessIgnored(sig);
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
}

void installHandlers() {
    static bool installed = false;
    handleEndingSignals();
    // Installed after newterm, so that they replace ncurses' own handlers for these signals.
    for (int sig : fatalSignals) handle(sig, onFatalSignal);
    handle(SIGHUP, onHangupSignal);
    handle(SIGTERM, onHangupSignal);
    handle(SIGTSTP, onStopRequest);
    handle(SIGCONT, onContinue);
    if (installed) return;
    installed = true;
    std::atexit(onExit);
    previousTerminate = std::set_terminate(onTerminate);
}

// Said as every other message of the program is, after its name.
[[noreturn]] void cannotStart(const char* what) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what);
    std::exit(1);
}

std::string capability(const char* name, std::string_view fallback = {}) {
    char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return std::string(fallback);
    return s;
}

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

void hangUp() {
    term.hungUp = true;
    requestHangup();
    mouseReleaseAll();
}

// Writes a whole frame; a terminal that has gone away is a hang-up.
void send(std::string_view text) {
    while (!text.empty() && !term.hungUp) {
        ssize_t n = ::write(term.fd, text.data(), text.size());
        if (n > 0) {
            text.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{term.fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            hangUp();
        }
    }
}

bool offersMouse(bool askTerminfo) {
    if (askTerminfo && !capability("kmous").empty()) return true;
    const char* name = std::getenv("TERM");
    std::string_view t = name ? name : "";
    for (std::string_view prefix : {"xterm", "screen", "tmux", "rxvt"})
        if (t.substr(0, prefix.size()) == prefix) return true;
    return false;
}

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

// ncurses' KEY_* codes for the keys its terminfo entry decoded, as DOS scan codes.
int scanFromCurses(int ch) {
    if (ch >= KEY_F(1) && ch <= KEY_F(63)) {
        // xterm numbers shifted and controlled function keys on: F13 is Shift-F1, and so on.
        int n = (ch - KEY_F(1)) % 12;
        return n < 10 ? scan::f1 + n : n == 10 ? scan::f11 : scan::f12;
    }
    switch (ch) {
        case KEY_UP:
        case KEY_SR:
            return scan::up;
        case KEY_DOWN:
        case KEY_SF:
            return scan::down;
        case KEY_LEFT:
        case KEY_SLEFT:
            return scan::left;
        case KEY_RIGHT:
        case KEY_SRIGHT:
            return scan::right;
        case KEY_HOME:
        case KEY_SHOME:
        case KEY_A1:
            return scan::home;
        case KEY_END:
        case KEY_SEND:
        case KEY_C1:
            return scan::end;
        case KEY_PPAGE:
        case KEY_SPREVIOUS:
        case KEY_A3:
            return scan::pgUp;
        case KEY_NPAGE:
        case KEY_SNEXT:
        case KEY_C3:
            return scan::pgDn;
        case KEY_IC:
        case KEY_SIC:
            return scan::ins;
        case KEY_DC:
        case KEY_SDC:
            return scan::del;
        default:
            break;
    }
    // Keys with modifiers that terminfo names by extended capabilities (kUP5, kDC3, …).
    const char* name = keyname(ch);
    std::string_view n = name ? name : "";
    struct Named {
        std::string_view prefix;
        int scanCode;
    };
    for (Named k : {Named{"kUP", scan::up},
                    {"kDN", scan::down},
                    {"kLFT", scan::left},
                    {"kRIT", scan::right},
                    {"kHOM", scan::home},
                    {"kEND", scan::end},
                    {"kPRV", scan::pgUp},
                    {"kNXT", scan::pgDn},
                    {"kIC", scan::ins},
                    {"kDC", scan::del}})
        if (n.size() > k.prefix.size() && n.substr(0, k.prefix.size()) == k.prefix)
            return k.scanCode;
    return 0;
}

void takeCursesKey(int ch) {
    if (ch >= 0 && ch < 256) {
        term.decoder.feed(static_cast<unsigned char>(ch), term.events);
        return;
    }
    if (ch == KEY_RESIZE) {
        readSize();
        return;
    }
    if (ch == KEY_MOUSE) {
        // ncurses took the report's prefix for its own; the rest follows raw.
        term.decoder.feed(capability("kmous"), term.events);
        return;
    }
    // A key ncurses decoded whole ends whatever we held half-read.
    InputEvents dropped;
    term.decoder.timeout(dropped);
    if (ch == KEY_BACKSPACE)
        term.events.push_back({InputEvent::Kind::key, keycode::backspace, {}});
    else if (ch == KEY_ENTER)
        term.events.push_back({InputEvent::Kind::key, keycode::enter, {}});
    else if (int scanCode = scanFromCurses(ch))
        term.events.push_back({InputEvent::Kind::extended, scanCode, {}});
}

// Hands one decoded event to the console's key queue or to the mouse driver.
void deliver(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::key:
            queueKey(event.code);
            break;
        case InputEvent::Kind::extended:
            queueExtendedKey(event.code);
            break;
        case InputEvent::Kind::mouse: {
            const MouseState& m = event.mouse;
            mouseReport(m.col, m.row, m.left, m.centre, m.right);
            if (m.wheel != 0) mouseWheel(m.wheel);
            break;
        }
    }
}

bool isSuspendKey(const InputEvent& e) {
    return e.kind == InputEvent::Kind::key && e.code == ctrlZ;
}

bool deliverEvents() {
    bool any = !term.events.empty();
    bool stop = false;
    for (const InputEvent& e : term.events) {
        if (isSuspendKey(e)) {
            stop = true;
            continue;
        }
        // While the notice is shown, the screen it hides must not be worked blind: keys and
        // clicks are read and dropped.
        if (!term.tooSmall) deliver(e);
    }
    // No button stays held whose release was dropped.
    if (term.tooSmall && any) mouseReleaseAll();
    term.events.clear();
    if (stop) suspendSelf();
    return any;
}

// Waits for input: 1 when some is there, 0 when the time ran out, -1 when a signal came.
int waitInput(int timeoutMs, bool& hungUp) {
    pollfd p{term.fd, POLLIN, 0};
    int r = ::poll(&p, 1, timeoutMs);
    if (r < 0) return errno == EINTR ? -1 : (hungUp = true, 0);
    if (r == 0) return 0;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        hungUp = true;
        return 0;
    }
    return 1;
}

// Reads everything ncurses holds, then the rest of a sequence that is still arriving.
// Returns the number of key codes ncurses gave.
int drain(bool& hungUp) {
    int count = 0;
    for (;;) {
        int ch;
        while ((ch = wgetch(term.input)) != ERR) {
            ++count;
            takeCursesKey(ch);
        }
        if (!term.decoder.pending()) break;
        // ncurses waits the escape delay after an Esc itself; only a longer sequence
        // cut in two by the transport gets a second chance.
        if (!term.decoder.loneEscape() && waitInput(term.escDelayMs, hungUp) > 0) continue;
        term.decoder.timeout(term.events);
        break;
    }
    return count;
}

// poll() said the terminal is readable, yet ncurses got nothing: end of file or an error,
// both of which poll keeps reporting. A byte read here goes to our decoder.
bool endOfInput(bool& hungUp) {
    if (waitInput(0, hungUp) <= 0) return hungUp;
    unsigned char b;
    ssize_t n = ::read(term.fd, &b, 1);
    if (n == 1) {
        term.decoder.feed(b, term.events);
        return false;
    }
    return n == 0 || (errno != EINTR && errno != EAGAIN);
}

bool serviceSignals() {
    bool any = false;
    if (continued) {
        continued = 0;
        reenter();
        any = true;
    }
    if (hangupSignal) {
        hangupSignal = 0;
        requestHangup();
        any = true;
    }
    return any;
}

}  // namespace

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

void present(const Screen& cells, int cursorCol, int cursorRow, bool cursorVisible, bool full) {
    if (!term.open || term.hungUp) return;
    RenderOptions options;
    options.glyphs = &term.glyphs;
    options.cols = term.cols;
    options.rows = term.rows;
    options.boldBright = term.boldBright;
    options.backColourErase = term.backColourErase;
    options.full = full;
    options.cursorCol = cursorCol;
    options.cursorRow = cursorRow;
    options.cursorVisible = cursorVisible;
    if (!mousePointerCell(options.pointerCol, options.pointerRow))
        options.pointerCol = options.pointerRow = 0;
    options.showCursor = term.cnorm;
    options.hideCursor = term.civis;
    std::string out = render(cells, term.shown, options);
    if (!out.empty()) send(out);
}

bool pump(int timeoutMs) {
    if (!term.open) return false;
    if (term.hungUp) {
        // Nothing will come any more; a loop that still polls must not spin on it.
        if (timeoutMs > 0) ::poll(nullptr, 0, timeoutMs);
        return false;
    }
    bool hungUp = false;
    bool any = serviceSignals();
    drain(hungUp);
    any |= deliverEvents();
    if (!any && !hungUp && timeoutMs > 0) {
        int r = waitInput(timeoutMs, hungUp);
        if (r != 0) {
            // A signal (-1) may be a resize that ncurses turns into KEY_RESIZE.
            if (drain(hungUp) == 0 && r > 0 && term.events.empty() && endOfInput(hungUp))
                hungUp = true;
            any |= deliverEvents();
        }
        any |= serviceSignals();
    }
    if (hungUp) {
        hangUp();
        any = true;
    }
    return any;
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
