// The input that every screen waits on: the mouse polls and hit tests, the release wait, the
// next key, the input wait of a screen that only waits, and the screen loop of a modal box.
#include <cstddef>

#include "dos/ascii.h"
#include "dos/console.h"
#include "launcher/mousefnc.h"
#include "launcher/zl_scrn.h"

using namespace dos;

void pollmouse() {
    QueryMouse(mouse().mouseX, mouse().mouseY, mouse().mouseL, mouse().mouseC, mouse().mouseR);
}

bool inbox(const PixelBox& box) {
    return MouseInBox(box.left, box.top, box.right, box.bottom) != 0;
}

bool inarea(const HitArea& area) {
    return inbox(area.box);
}

// Asks for the buttons held rather than polling: a poll would take a click that the user made
// once the screen showed the last one's effect, and the box would never see it.
void releasewait() {
    if (mouse().mouseButtons == 0) return;
    while (MouseButtonsHeld() != 0 && !hangupRequested()) continue;
    mouse().mouseL = mouse().mouseC = mouse().mouseR = 0;
}

int readkey() {
    if (hangupRequested()) return keycode::esc;
    int c = getch();
    if (c == 0) {
        getch();
        return 0;
    }
    return dos::upcase(c);
}

namespace {

// The command of one pass of a box's screen loop, as boxinput gives it, before the pointer is
// hidden and the buttons let go.
int boxcommand(const HitArea* areas, std::size_t count) {
    if (mouse().mouseButtons) pollmouse();
    const bool keyWaiting = kbhit();
    if (!keyWaiting && (!mouse().mouseButtons || (!mouse().mouseL && !mouse().mouseR))) return 0;
    int command = 'Z';
    if (hangupRequested()) {
        command = keycode::esc;
    } else if (keyWaiting) {
        int c = readkey();
        command = c == 0 ? 'Z' : c;
    } else if (mouse().mouseR) {
        command = 'X';
    } else {
        for (std::size_t i = 0; i < count; ++i)
            if (inarea(areas[i])) {
                command = areas[i].command;
                break;
            }
    }
    return command;
}

}  // namespace

int boxinput(const HitArea* areas, std::size_t count) {
    const int command = boxcommand(areas, count);
    if (command != 0 && mouse().mouseButtons) {
        HideMouseCursor();
        releasewait();
    }
    return command;
}

void boxdone() {
    if (!mouse().mouseButtons) return;
    releasewait();
    ShowMouseCursor();
}

void boxloop(std::span<const HitArea> areas, const std::function<void()>& update,
             const std::function<bool(int)>& command) {
    PointerShown shown;
    for (bool done = false; !done;) {
        const int userinput = boxcommand(areas.data(), areas.size());
        if (userinput == 0) continue;
        // The pass as boxinput and boxdone make it: hidden before the release wait, shown
        // after the last one.
        PointerHidden hidden;
        releasewait();
        done = command(userinput);
        update();
        releasewait();
    }
}

void waitinput(bool releaseFirst, bool centreCounts) {
    bool key = true;
    if (mouse().mouseButtons != 0) {
        releaseFirst ? releasewait() : pollmouse();
        while (!(key = kbhit()) && !mouse().mouseL && !mouse().mouseR &&
               !(centreCounts && mouse().mouseC))
            pollmouse();
    }
    if (key) readkey();
}
