#include "dos/keydecode.h"

#include <charconv>

#include "dos/cp437.h"
#include "dos/keycodes.h"

namespace dos {
namespace {

constexpr unsigned char esc = 0x1B;
constexpr unsigned char ctrlC = 0x03;
// Longer than any key or mouse report; a sequence that runs on is swallowed to its end.
constexpr std::size_t maxParams = 32;

InputEvent key(int byte) {
    return {InputEvent::Kind::key, byte, {}};
}
InputEvent extended(int scanCode) {
    return {InputEvent::Kind::extended, scanCode, {}};
}

bool isFinal(unsigned char b) {
    return b >= 0x40 && b <= 0x7E;
}
bool isParam(unsigned char b) {
    return b >= 0x20 && b <= 0x3F;
}

// The n-th number of a parameter string "a;b;c"; missing or empty ones are fallback.
int paramAt(std::string_view params, int n, int fallback) {
    for (int i = 0; i < n; ++i) {
        std::size_t semi = params.find(';');
        if (semi == std::string_view::npos) return fallback;
        params.remove_prefix(semi + 1);
    }
    int value = 0;
    auto [end, ec] = std::from_chars(params.data(), params.data() + params.size(), value);
    if (ec != std::errc() || end == params.data() || value > 9999) return fallback;
    return value;
}

// The VT220 style keys, ESC [ n ~ (rxvt also ends them in $, ^ or @ for the modifiers).
int tildeKey(int n) {
    switch (n) {
        case 1:
        case 7:
            return scan::home;
        case 2:
            return scan::ins;
        case 3:
            return scan::del;
        case 4:
        case 8:
            return scan::end;
        case 5:
            return scan::pgUp;
        case 6:
            return scan::pgDn;
        case 11:
            return scan::f1;
        case 12:
            return scan::f2;
        case 13:
            return scan::f3;
        case 14:
            return scan::f4;
        case 15:
            return scan::f5;
        case 17:
            return scan::f6;
        case 18:
            return scan::f7;
        case 19:
            return scan::f8;
        case 20:
            return scan::f9;
        case 21:
            return scan::f10;
        case 23:
            return scan::f11;
        case 24:
            return scan::f12;
        default:
            return 0;
    }
}

// The final letter of ESC [ … x or ESC O x that names a cursor or function key.
int letterKey(char final) {
    switch (final) {
        case 'A':
        case 'a':
            return scan::up;
        case 'B':
        case 'b':
            return scan::down;
        case 'C':
        case 'c':
            return scan::right;
        case 'D':
        case 'd':
            return scan::left;
        case 'H':
            return scan::home;
        case 'F':
            return scan::end;
        case 'P':
            return scan::f1;
        case 'Q':
            return scan::f2;
        case 'R':
            return scan::f3;
        case 'S':
            return scan::f4;
        default:
            return 0;
    }
}

// The DOS keyboard's scan code of Alt with a letter, a digit, "-" or "="; 0 for other keys.
int altScanCode(unsigned char byte) {
    constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm", "1234567890-="};
    constexpr int firstCode[] = {0x10, 0x1E, 0x2C, 0x78};
    char c = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
    for (int r = 0; r < 4; ++r)
        if (std::size_t i = rows[r].find(c); i != std::string_view::npos)
            return firstCode[r] + static_cast<int>(i);
    return 0;
}

// What the numeric keypad sends in application mode, ESC O j … ESC O y.
constexpr std::string_view keypadChars = "*+,-./0123456789";

}  // namespace

void KeyDecoder::reset() {
    state = State::ground;
    params.clear();
    mouse.reset();
}

void KeyDecoder::feed(std::string_view bytes, InputEvents& out) {
    for (char b : bytes) feed(static_cast<unsigned char>(b), out);
}

void KeyDecoder::feed(unsigned char byte, InputEvents& out) {
    switch (state) {
        case State::ground:
            ground(byte, out);
            break;
        case State::escape:
            escape(byte, out);
            break;
        case State::csi:
            csi(byte, out);
            break;
        case State::ss3:
            ss3(byte, out);
            break;
        case State::linuxFunction:
            // The Linux console's F1–F5: ESC [ [ A … ESC [ [ E.
            state = State::ground;
            if (byte >= 'A' && byte <= 'E')
                out.push_back(extended(scan::f1 + (byte - 'A')));
            else if (byte == esc)
                state = State::escape;
            break;
        case State::x10:
            // Three raw bytes, whatever their value.
            x10Bytes[x10Count++] = byte;
            if (x10Count == 3) {
                state = State::ground;
                MouseState m;
                if (mouse.x10(x10Bytes[0], x10Bytes[1], x10Bytes[2], m))
                    out.push_back({InputEvent::Kind::mouse, 0, m});
            }
            break;
        case State::utf8:
            if ((byte & 0xC0) != 0x80) {  // the character broke off: drop it, keep the byte
                state = State::ground;
                ground(byte, out);
                break;
            }
            codePoint = (codePoint << 6) | (byte & 0x3F);
            if (--utf8Left == 0) finishUtf8(out);
            break;
        case State::controlString:
        case State::controlStringEscape:
            controlString(byte, out);
            break;
        case State::intermediate:
            intermediate(byte, out);
            break;
    }
}

void KeyDecoder::timeout(InputEvents& out) {
    if (state == State::escape) out.push_back(key(esc));
    state = State::ground;
    params.clear();
}

void KeyDecoder::ground(unsigned char byte, InputEvents& out) {
    if (byte == esc) {
        state = State::escape;
    } else if (byte == 0x7F || byte == 0x08) {
        out.push_back(key(keycode::backspace));
    } else if (byte == '\n' || byte == '\r') {
        out.push_back(key(keycode::enter));
    } else if (byte == 0) {
        // Ctrl-Space; as a key byte 0 would read as the start of an extended key.
    } else if (byte == ctrlC) {
        // In raw mode the interrupt key is a byte; it cancels where it is typed, as Esc does.
        out.push_back(key(esc));
    } else if (byte < 0x80) {
        out.push_back(key(byte));
    } else if (!utf8) {
        int cp = cp437FromUnicode(byte, false);  // Latin-1 bytes are their own code points
        if (cp > 0) out.push_back(key(cp));
    } else if (byte >= 0xC2 && byte <= 0xF4) {
        utf8Left = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        altHeld = false;
        codePoint = byte & (0x3F >> utf8Left);
        state = State::utf8;
    }
    // Any other byte above 127 cannot start a UTF-8 character and is dropped.
}

void KeyDecoder::finishUtf8(InputEvents& out) {
    state = State::ground;
    if (altHeld) {  // Alt with a character beyond ASCII: a key no screen has a use for
        altHeld = false;
        return;
    }
    // An overlong form of an ASCII byte must not smuggle in a control code such as Esc.
    if (codePoint < 0x80) return;
    int cp = cp437FromUnicode(codePoint, false);
    if (cp > 0) out.push_back(key(cp));  // a character code page 437 lacks is dropped
}

void KeyDecoder::escape(unsigned char byte, InputEvents& out) {
    params.clear();
    overlong = false;
    if (byte == '[') {
        state = State::csi;
    } else if (byte == 'O') {
        state = State::ss3;
    } else {
        altKey(byte, out);
    }
}

// What follows an Esc that opens no CSI or SS3 sequence: the terminal's other strings and
// sequences, which are swallowed whole, or Alt held with a key. Alt+Y must not answer a question
// with Esc and then Y, so Alt with a character is one extended key, as on DOS; the screens have
// no use for it.
void KeyDecoder::altKey(unsigned char byte, InputEvents& out) {
    state = State::ground;
    if (byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X') {
        state = State::controlString;  // OSC, DCS, APC, PM, SOS
    } else if (byte >= 0x20 && byte <= 0x2F) {
        state = State::intermediate;  // character sets and the like: ESC ( B, ESC # 8
    } else if (byte < 0x20 || byte == 0x7F) {
        // Esc typed just before a control key: both keys, in order.
        out.push_back(key(esc));
        ground(byte, out);
    } else if (byte >= 0x80) {
        // A character beyond ASCII is read whole, then dropped.
        std::size_t before = out.size();
        ground(byte, out);
        altHeld = state == State::utf8;
        out.resize(before);
    } else if (int scanCode = altScanCode(byte)) {
        out.push_back(extended(scanCode));  // other Alt keys give nothing
    }
}

// The body of an OSC, DCS, APC, PM or SOS string, up to BEL or the string terminator ESC \.
// An Esc that starts anything else ends the string and begins its own sequence.
void KeyDecoder::controlString(unsigned char byte, InputEvents& out) {
    if (state == State::controlStringEscape) {
        state = State::ground;
        if (byte != '\\') {
            state = State::escape;
            escape(byte, out);
        }
    } else if (byte == 0x07) {
        state = State::ground;
    } else if (byte == esc) {
        state = State::controlStringEscape;
    }
}

// Intermediate bytes, then one final byte: the whole sequence means nothing to the screens.
void KeyDecoder::intermediate(unsigned char byte, InputEvents& out) {
    if (byte >= 0x20 && byte <= 0x2F) return;
    state = State::ground;
    if (byte >= 0x30 && byte <= 0x7E) return;
    ground(byte, out);  // a control byte broke the sequence off and stands
}

void KeyDecoder::csi(unsigned char byte, InputEvents& out) {
    if (params.empty() && byte == '[') {
        state = State::linuxFunction;
    } else if (params.empty() && byte == 'M') {
        state = State::x10;
        x10Count = 0;
    } else if (byte == '$' && !params.empty() && params[0] >= '0' && params[0] <= '9') {
        finishCsi('$', out);
    } else if (isParam(byte)) {
        if (params.size() < maxParams)
            params += static_cast<char>(byte);
        else
            overlong = true;
    } else if (isFinal(byte)) {
        finishCsi(static_cast<char>(byte), out);
    } else {
        // A control byte or text inside a sequence: the sequence broke off, the byte stands.
        state = State::ground;
        ground(byte, out);
    }
}

void KeyDecoder::ss3(unsigned char byte, InputEvents& out) {
    if (byte >= '0' && byte <= '9') {  // old xterms put a modifier here: ESC O 5 P
        if (params.size() < maxParams) params += static_cast<char>(byte);
        return;
    }
    state = State::ground;
    if (!isFinal(byte)) {
        ground(byte, out);
        return;
    }
    if (int scanCode = letterKey(static_cast<char>(byte))) {
        out.push_back(extended(scanCode));
    } else if (byte == 'M') {
        out.push_back(key(keycode::enter));  // keypad Enter
    } else if (byte == 'X') {
        out.push_back(key('='));
    } else if (byte >= 'j' && byte <= 'y') {
        out.push_back(key(keypadChars[byte - 'j']));
    }
}

void KeyDecoder::finishCsi(char final, InputEvents& out) {
    state = State::ground;
    std::string_view p = params;
    if (overlong) return;
    if (!p.empty() && p[0] == '<') {
        if (final != 'M' && final != 'm') return;
        p.remove_prefix(1);
        MouseState m;
        if (mouse.sgr(paramAt(p, 0, -1), paramAt(p, 1, -1), paramAt(p, 2, -1), final == 'm', m))
            out.push_back({InputEvent::Kind::mouse, 0, m});
        return;
    }
    if (!p.empty() && (p[0] < '0' || p[0] > ';')) return;  // a private reply, not a key
    int scanCode = 0;
    if (final == '~' || final == '$' || final == '^' || final == '@')
        scanCode = tildeKey(paramAt(p, 0, 0));
    else
        scanCode = letterKey(final);  // modifiers (ESC [ 1 ; 5 A) do not matter
    if (scanCode) out.push_back(extended(scanCode));
}

}  // namespace dos
