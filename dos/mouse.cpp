#include "dos/mouse.h"

#include <algorithm>
#include <utility>

#include "dos/backend.h"
#include "dos/console.h"

namespace dos {
namespace {

enum Button { left, right, centre };  // the driver's bit order

struct Driver {
    bool probed = false;
    bool present = false;
    int x = 0, y = 0;
    int xmin = 0, xmax = 8 * (screenWidth - 1), ymin = 0, ymax = 8 * (screenHeight - 1);
    int showCount = -1;  // the pointer shows while this is 0
    bool down[3] = {};
    bool latched[3] = {};  // pressed since the last query
    int idleQueries = 0;
    unsigned long keysSeen = 0;  // the console's key activity at the last query
    bool reported = false;       // a report gave the pointer a real position
    int wheel = 0;               // notches not yet taken
};

Driver drv;

// A polling loop may query the driver many times for one event (a hit test per area); only
// a loop that keeps finding nothing new is made to wait.
constexpr int queriesBeforeWaiting = 64;
constexpr int idleWaitMs = 10;

bool installed() {
    if (!drv.probed) {
        drv.probed = true;
        drv.present = backend::mouseAvailable();
    }
    return drv.present;
}

void clampPosition() {
    drv.x = std::clamp(drv.x, drv.xmin, std::max(drv.xmin, drv.xmax));
    drv.y = std::clamp(drv.y, drv.ymin, std::max(drv.ymin, drv.ymax));
}

int16_t buttonWord(bool withLatched) {
    int16_t bx = 0;
    for (int b = 0; b < 3; ++b)
        if (drv.down[b] || (withLatched && drv.latched[b])) bx |= static_cast<int16_t>(1 << b);
    return bx;
}

// Reads what the terminal sent since the last look. A key that arrives or is read counts as
// input too: the few queries each command makes must not add up, key after key, to a wait
// that nobody asked for.
void takeInput() {
    bool fresh = backend::pump(0);
    if (keyActivity() != drv.keysSeen) {
        drv.keysSeen = keyActivity();
        fresh = true;
    }
    if (!fresh && ++drv.idleQueries > queriesBeforeWaiting) {
        dos::present();
        fresh = backend::pump(idleWaitMs);
    }
    if (fresh) drv.idleQueries = 0;
}

void query(MouseRegs& regs) {
    takeInput();
    regs.bx = buttonWord(true);
    regs.cx = static_cast<int16_t>(drv.x);
    regs.dx = static_cast<int16_t>(drv.y);
    for (bool& l : drv.latched) l = false;
}

// A wait for the buttons to be let go asks here: a whole click that came meanwhile is a new
// one, and the loop that polls next must still see it.
void releaseInformation(MouseRegs& regs) {
    takeInput();
    regs.ax = buttonWord(false);
    regs.bx = regs.cx = regs.dx = 0;
}

}  // namespace

int mouseVector() {
    return installed() ? 0x33 : 0;
}

void int33(MouseRegs& regs) {
    if (!installed()) return;
    switch (regs.ax) {
        case 0:
            drv.showCount = -1;
            drv.xmin = 0, drv.xmax = 8 * (screenWidth - 1);
            drv.ymin = 0, drv.ymax = 8 * (screenHeight - 1);
            regs.ax = -1;
            regs.bx = 3;
            break;
        case 1:
            if (drv.showCount < 0) ++drv.showCount;
            markDirty();
            break;
        case 2:
            --drv.showCount;
            markDirty();
            break;
        case 3:
            query(regs);
            break;
        case 4:
            drv.x = regs.cx, drv.y = regs.dx;
            clampPosition();
            break;
        case 6:
            releaseInformation(regs);
            break;
        case 7:
            drv.xmin = std::min(regs.cx, regs.dx), drv.xmax = std::max(regs.cx, regs.dx);
            clampPosition();
            break;
        case 8:
            drv.ymin = std::min(regs.cx, regs.dx), drv.ymax = std::max(regs.cx, regs.dx);
            clampPosition();
            break;
        case 0x11:
            regs.ax = static_cast<int16_t>(std::exchange(drv.wheel, 0));
            break;
        default:
            break;
    }
}

bool mousePointerCell(int& col, int& row) {
    if (!drv.present || drv.showCount != 0 || !drv.reported) return false;
    col = drv.x / 8 + 1;
    row = drv.y / 8 + 1;
    return true;
}

void mouseReport(int col, int row, bool l, bool c, bool r) {
    int oldX = drv.x, oldY = drv.y;
    bool firstReport = !std::exchange(drv.reported, true);
    // Off the screen the position means nothing, but the buttons still count: a release there
    // must not leave a button held, or every loop that waits for the release waits on.
    if (col >= 1 && col <= screenWidth && row >= 1 && row <= screenHeight) {
        drv.x = 8 * (col - 1);
        drv.y = 8 * (row - 1);
        clampPosition();
    }
    const bool now[3] = {l, r, c};
    for (int b = 0; b < 3; ++b) {
        if (now[b] && !drv.down[b]) drv.latched[b] = true;
        drv.down[b] = now[b];
    }
    if (drv.showCount == 0 && (firstReport || oldX != drv.x || oldY != drv.y)) markDirty();
}

void mouseWheel(int notches) {
    // Far more than a hand turns between two looks of the program; the bound keeps the sum
    // within the register.
    drv.wheel = std::clamp(drv.wheel + notches, -100, 100);
}

void mouseDriverReset() {
    drv = Driver{};
}

void mouseReleaseAll() {
    for (int b = 0; b < 3; ++b) drv.down[b] = drv.latched[b] = false;
}

}  // namespace dos
