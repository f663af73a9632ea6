#include "dos/mousedecode.h"

namespace dos {
namespace {

constexpr int wheelBit = 64, extraButtonBit = 128;
constexpr int noButton = 3;

}  // namespace

// A wheel notch moves the pointer but leaves the buttons as they were; only the vertical
// wheel (codes 0 and 1) means something to the driver.
bool MouseDecoder::wheel(int code, int x, int y, MouseState& out) {
    if (code > 1) return false;
    held.col = x;
    held.row = y;
    out = held;
    out.wheel = code == 0 ? -1 : 1;
    return true;
}

bool MouseDecoder::apply(int code, int x, int y, bool release, MouseState& out) {
    if (code < 0) return false;
    if (code & extraButtonBit) return false;
    if (code & wheelBit) return !release && wheel(code & 3, x, y, out);
    int button = code & 3;  // the modifier bits (4, 8, 16) do not matter to the driver
    if (button == noButton) {
        // An X10 release, or motion with nothing held: whatever we thought was down is up,
        // which also heals a release the terminal never sent (pointer left the window).
        held.left = held.centre = held.right = false;
    } else {
        // A press, a release, or motion with the button held (which heals a lost press).
        bool down = !release;
        if (button == 0) held.left = down;
        if (button == 1) held.centre = down;
        if (button == 2) held.right = down;
    }
    // A report without a usable position still tells the buttons.
    bool placed = x >= 1 && y >= 1;
    held.col = placed ? x : 0;
    held.row = placed ? y : 0;
    out = held;
    return true;
}

bool MouseDecoder::sgr(int code, int x, int y, bool release, MouseState& out) {
    return apply(code, x, y, release, out);
}

bool MouseDecoder::x10(unsigned char code, unsigned char x, unsigned char y, MouseState& out) {
    // Coordinates beyond what one byte can carry arrive as 0: off our screen, no position.
    if (code < 32) return false;
    return apply(code - 32, x - 32, y - 32, false, out);
}

}  // namespace dos
