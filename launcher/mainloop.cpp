// The main screen's command loop: every key press or left click becomes one command, the list
// page follows the selection, and the changing parts of the screen are redrawn after each.
#include <algorithm>
#include <cstdint>

#include "dos/console.h"
#include "launcher/mousefnc.h"
#include "launcher/zl_scrn.h"
#include "launcher/zuxl.h"

using namespace dos;

namespace {

constexpr char noCommand = 'Z';
constexpr int enterKey = 13;
constexpr int escKey = 27;

// The loop's own state; it lives for one run of the main screen.
struct MainState {
    int16_t numofgames = 0;
    int16_t curgame = 1;
    int16_t colpos = 0;
    int16_t discol = 0;
    int16_t curpos = 40;
    int16_t exitFlag = 0;
    int16_t fileclick = 0;
    int16_t mousecol = 0;
    int16_t mouserow = 0;
};

constexpr HitArea hotAreas[] = {
    {312, 144, 328, 144, 'X'}, {376, 144, 392, 144, 'D'}, {472, 144, 496, 144, enterKey},
    {56, 16, 72, 16, 'C'},     {160, 24, 176, 24, 'B'},   {168, 48, 184, 48, 'R'},
    {168, 56, 184, 56, 'E'},   {168, 64, 184, 64, 'F'},   {176, 72, 192, 72, 'H'},
    {160, 88, 176, 88, 'S'},   {168, 96, 184, 96, 'T'},   {168, 104, 184, 104, 'W'},
    {160, 112, 176, 112, 'U'}, {168, 120, 184, 120, 'I'}, {176, 128, 192, 128, 'L'},
    {160, 136, 176, 136, 'V'},
};

// The four page columns of the game list, left to right.
constexpr HitArea pageAreas[] = {
    {304, 32, 360, 104, 0}, {376, 32, 432, 104, 1}, {448, 32, 504, 104, 2}, {520, 32, 576, 104, 3}};

Text<10> settings::*const colourFields[12] = {
    &settings::color0,  &settings::color1,  &settings::color2,  &settings::color3,
    &settings::scolor0, &settings::scolor1, &settings::scolor2, &settings::scolor3,
    &settings::wcolor0, &settings::wcolor1, &settings::wcolor2, &settings::wcolor3};

// Shows a reference screen over the main screen and puts back what it covered.
void referenceScreen(void (*draw)()) {
    SavedRect under(8, 3, 74, 21);
    draw();
}

// A click on [F1] or [F2] opens its screen at once, while the button may still be held.
int referenceClick(void (*draw)()) {
    HideMouseCursor();
    referenceScreen(draw);
    ShowMouseCursor();
    return noCommand;
}

void colourChoice() {
    SavedRect underChoice(20, 7, 62, 11);
    int16_t editnum = getnumber(0, 11, "Edit which colour?");
    underChoice.restore();
    if (editnum < 0 || editnum > 11) return;
    Text<10>& field = mainset.*colourFields[editnum];
    getinput(field, static_cast<int16_t>(4 + editnum), 8, 9);
    upcase(field);
}

void exitQuestion(MainState& st) {
    SavedRect under(26, 7, 53, 11);
    st.exitFlag = confirm("Exit ZUX Launcher");
}

void stepAndReload(bool forward, int n, MainState& st) {
    if (forward)
        stepForward(n, st.curgame);
    else
        stepBack(n, st.curgame);
    filldefault(1);
}

// The command of a left press: the first area that holds the pointer decides. The reference
// screens and the scroll bar act at once; a press on the list is noted for later.
int mouseCommand(MainState& st) {
    for (const HitArea& a : hotAreas)
        if (inarea(a)) return a.command;
    if (MouseInBox(304, 128, 328, 128)) return referenceClick(drawhelp);
    if (MouseInBox(416, 128, 440, 128)) return referenceClick(drawcolor);
    if (MouseInBox(static_cast<int16_t>(8 * st.curpos), 112, 576, 112)) {
        stepAndReload(true, 10, st);
        return noCommand;
    }
    if (MouseInBox(304, 112, static_cast<int16_t>(8 * (st.curpos - 2)), 112)) {
        stepAndReload(false, 10, st);
        return noCommand;
    }
    for (const HitArea& a : pageAreas)
        if (inarea(a)) {
            st.mousecol = static_cast<int16_t>(a.command);
            // The row comes from the poll that saw the press; a pointer moved since then
            // still means a slot of the column that was hit.
            st.mouserow = static_cast<int16_t>(std::clamp(mouseY / 8 - 3, 1, 10));
            st.fileclick = 1;
            return noCommand;
        }
    return noCommand;
}

// The list keys of the PC's other programs: a page of forty games, the ends of the list. The
// stepping stops at either end, and the page update keeps the page round the selection.
void listKey(int scanCode, MainState& st) {
    constexpr int page = 40;
    switch (scanCode) {
        case scan::pgUp:
            stepAndReload(false, page, st);
            break;
        case scan::pgDn:
            stepAndReload(true, page, st);
            break;
        case scan::home:
            stepAndReload(false, st.curgame - 1, st);
            break;
        case scan::end:
            stepAndReload(true, st.numofgames - st.curgame, st);
            break;
        default:
            break;
    }
}

// A turn of the wheel moves by one list column a notch, as Left and Right do.
void wheelTurn(int notches, MainState& st) {
    stepAndReload(notches > 0, 10 * (notches < 0 ? -notches : notches), st);
}

void extendedCommand(int scanCode, MainState& st) {
    switch (scanCode) {
        case scan::f1:
            referenceScreen(drawhelp);
            break;
        case scan::f2:
            referenceScreen(drawcolor);
            break;
        case scan::up:
            stepAndReload(false, 1, st);
            break;
        case scan::down:
            stepAndReload(true, 1, st);
            break;
        case scan::left:
            stepAndReload(false, 10, st);
            break;
        case scan::right:
            stepAndReload(true, 10, st);
            break;
        default:
            listKey(scanCode, st);
            break;
    }
}

void command(int userinput, int scanCode, MainState& st) {
    switch (userinput) {
        case 'B':
            getinput(mainset.bright, 4, 29, 6);
            getinput(mainset.sbright, 5, 29, 6);
            getinput(mainset.wbright, 6, 29, 6);
            break;
        case 'C':
            colourChoice();
            break;
        case 'D':
            filldefault(0);
            break;
        case 'E':
            mainset.delay = mainset.delay == 0 ? 1 : 0;
            break;
        case 'F':
            getinput(mainset.ifreq, 9, 29, 6);
            break;
        case 'H':
            getinput(mainset.scheme, 10, 29, 6);
            getinput(mainset.sscheme, 11, 29, 6);
            break;
        case 'I':
            getinput(mainset.video, 16, 29, 6);
            break;
        case 'L':
            getinput(mainset.volume, 17, 29, 6);
            break;
        case 'R':
            mainset.crc = mainset.crc == 0 ? 1 : 0;
            break;
        case 'S':
            getinput(mainset.sound, 12, 29, 6);
            break;
        case 'T':
            getinput(mainset.stereo, 13, 29, 6);
            break;
        case 'U':
            getinput(mainset.uperiod, 15, 29, 6);
            break;
        case 'V':
            getinput(mainset.vperiod, 18, 29, 6);
            break;
        case 'W':
            getinput(mainset.swapbuttons, 14, 29, 6);
            break;
        case 'X':
        case escKey:
            exitQuestion(st);
            break;
        case enterKey:
            if (!current->gameName.empty()) submenu();
            break;
        case 0:
            extendedCommand(scanCode, st);
            break;
        default:
            break;
    }
}

// A first click on a game selects it; a click on the selected game opens its submenu.
void listClick(MainState& st) {
    int filepos = st.curgame;
    int mousepos = (st.colpos - st.discol + st.mousecol) * 10 + st.mouserow;
    if (filepos == mousepos) {
        if (!current->gameName.empty()) submenu();
    } else if (filepos < mousepos) {
        stepAndReload(true, mousepos - filepos, st);
    } else {
        stepAndReload(false, filepos - mousepos, st);
    }
}

// Keeps the selection on the page: the page stands still while the selection moves within it,
// and scrolls by whole list columns when the selection leaves it.
void pageUpdate(MainState& st) {
    int16_t oldpos = st.colpos;
    st.colpos = static_cast<int16_t>((st.curgame - 1) / 10);
    if (st.colpos > oldpos && st.discol < 3)
        st.discol = static_cast<int16_t>(st.discol + st.colpos - oldpos);
    else if (st.colpos < oldpos && st.discol > 0)
        st.discol = static_cast<int16_t>(st.discol - (oldpos - st.colpos));
    // Whatever the jump, the selection stays within the four page columns and the page never
    // starts before the list.
    st.discol = static_cast<int16_t>(std::clamp<int>(st.discol, 0, std::min<int>(3, st.colpos)));
}

void onePass(MainState& st) {
    if (mouseButtons) pollmouse();
    bool keyWaiting = kbhit();
    int16_t wheel = mouseButtons ? MouseWheel() : 0;
    bool pressed = mouseButtons && mouseL;
    if (!keyWaiting && !pressed && wheel == 0) return;

    int userinput = noCommand;
    int scanCode = 0;
    if (keyWaiting) {
        userinput = upcase(getch());
        // The scan code of an extended key is read before the flush, which would drop it.
        if (userinput == 0) scanCode = getch();
    } else if (pressed) {
        userinput = mouseCommand(st);
    }
    flushKeys();
    if (mouseButtons) {
        releasewait();
        HideMouseCursor();
    }

    if (!keyWaiting && !pressed)
        wheelTurn(wheel, st);
    else
        command(userinput, scanCode, st);
    // Notches turned while a box of the command was open were meant for that box.
    if (mouseButtons) MouseWheel();
    if (mouseButtons && st.fileclick == 1) {
        listClick(st);
        st.fileclick = 0;
    }
    pageUpdate(st);
    st.curpos = updateMenu(static_cast<int16_t>(st.colpos - st.discol), st.numofgames, st.colpos);

    if (mouseButtons) {
        releasewait();
        ShowMouseCursor();
    }
}

}  // namespace

void mainloop(int16_t numofgames, int16_t curpos) {
    MainState st;
    st.numofgames = numofgames;
    st.curpos = curpos;
    if (mouseButtons) MouseWheel();  // turned at the title: not meant for the list
    while (st.exitFlag == 0) {
        // A terminal that went away, or a request to stop, leaves as a confirmed exit does,
        // so the shutdown still writes the launcher file.
        if (hangupRequested()) break;
        onePass(st);
    }
}
