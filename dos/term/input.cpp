// The terminal's input pumped: what ncurses decoded and what our decoder makes of the rest,
// handed to the console's key queue and the mouse driver, and the signals' flags served.

// Functions only: ncurses' macros (getch, timeout …) would clash with the console's names.
#define NCURSES_NOMACROS
#include <curses.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "dos/backend.h"
#include "dos/console.h"
#include "dos/keycodes.h"
#include "dos/mouse.h"
#include "dos/term/terminal.h"

namespace dos::backend {
namespace {

constexpr int ctrlZ = 0x1A;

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

}  // namespace dos::backend
