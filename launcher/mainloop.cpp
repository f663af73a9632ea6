// The main screen's command loop: every key press or left click becomes one command, the list
// page follows the selection, and the changing parts of the screen are redrawn after each.
#include "launcher/mainloop.h"

#include <algorithm>
#include <cstdint>

#include "dos/ascii.h"
#include "dos/console.h"
#include "launcher/catalogue.h"
#include "launcher/find.h"
#include "launcher/lineedit.h"
#include "launcher/mainscreen.h"
#include "launcher/mousefnc.h"
#include "launcher/options.h"
#include "launcher/refscreens.h"
#include "launcher/submenu.h"
#include "launcher/zl_scrn.h"
#include "launcher/zuxl.h"

using namespace dos;

namespace {

constexpr char noCommand = 'Z';

// The loop's own state; it lives for one run of the main screen.
struct MainState {
    int16_t numofgames = 0;
    int16_t curgame = 1;
    int16_t colpos = 0;
    int16_t discol = 0;
    int16_t curpos = scrollLeft + 1;
    int16_t exitFlag = 0;
    int16_t fileclick = 0;
    int16_t mousecol = 0;
    int16_t mouserow = 0;
    FindText lastfind;           // the text of the last search, which n looks for again
    gbfile* lastgame = nullptr;  // the list's last game, which End goes to at once
};

// The buttons and the colour panel's title, each over the label it stands for; the options'
// labels come after them, from the option table.
constexpr HitArea buttonAreas[] = {
    hit(exitLabel, 'X'),
    hit(defaultLabel, 'D'),
    hit(submenuLabel, keycode::enter),
    hit(coloursLabel, 'C'),
};

// True when the pointer lies on the bracketed key of an option's label.
bool onLabel(const OptionRow& option) {
    const LabelParts l = splitLabel(option.label);
    if (l.key.empty()) return false;
    return inbox(Label{labelColumn, option.screenRow, l.before, l.key, l.after}.keyArea());
}

// Shows a reference screen over the main screen and puts back what it covered.
void referenceScreen(void (*draw)()) {
    SavedRect under(referenceBox);
    draw();
}

// A click on [F1] or [F2] opens its screen at once, while the button may still be held.
int referenceClick(void (*draw)()) {
    PointerHidden hidden;
    referenceScreen(draw);
    return noCommand;
}

// The line editor on an option's field in its cells: at most width characters, fewer when the
// field keeps fewer.
void edit(FieldText field, int row, int col, int width) {
    const auto length = static_cast<std::size_t>(width) < field.capacity ? width : field.capacity;
    getinput(field.data, static_cast<int16_t>(row), static_cast<int16_t>(col),
             static_cast<int16_t>(length));
}

void colourChoice() {
    const int last = colourCount() - 1;
    int16_t editnum = getnumber(0, static_cast<int16_t>(last), "Edit which colour?");
    if (editnum == numberCancelled) return;
    const int row = firstOptionRow + editnum;
    FieldText field = optionAt(row, true)->field.text(mainset);
    edit(field, row, colourColumn, colourWidth);
    for (char* p = field.data; *p; ++p) *p = dos::upcase(*p);
}

// A key that works options: the colour choice for the colours' key; for the other settings,
// each of the key's flags toggled and each of its values edited, top to bottom.
void optionCommand(int key) {
    for (const OptionRow& option : optionTable)
        if (option.colour && option.hotkey == key) return colourChoice();
    for (int row = firstOptionRow; row <= lastOptionRow; ++row) {
        const OptionRow* option = optionAt(row, false);
        if (option == nullptr || option->hotkey != key) continue;
        if (int16_t settings::*flag = option->field.flag)
            mainset.*flag = mainset.*flag == 0 ? 1 : 0;
        else
            edit(option->field.text(mainset), row, valueColumn, valueWidth);
    }
}

void exitQuestion(MainState& st) {
    st.exitFlag = confirm("Exit ZUX Launcher");
}

void stepAndReload(bool forward, int n, MainState& st) {
    if (forward)
        stepForward(n, st.curgame);
    else
        stepBack(n, st.curgame);
    filldefault(gameOptions);
}

// Home and End go straight to their game: a walk along the list would cost a key as much as
// the list is long.
void jumpAndReload(gbfile* game, int16_t position, MainState& st) {
    if (game != nullptr) {
        current = game;
        st.curgame = position;
    }
    filldefault(gameOptions);
}

// The command of a left press: the first area that holds the pointer decides. The reference
// screens and the scroll bar act at once; a press on the list is noted for later.
int mouseCommand(MainState& st) {
    for (const HitArea& a : buttonAreas)
        if (inarea(a)) return a.command;
    for (int row = firstOptionRow; row <= lastOptionRow; ++row)
        if (const OptionRow* option = optionAt(row, false); option && onLabel(*option))
            return option->hotkey;
    if (inbox(helpLabel.keyArea())) return referenceClick(drawhelp);
    if (inbox(colourScreenLabel.keyArea())) return referenceClick(drawcolor);
    // The scroll bar's track either side of its marker: ► and the cells before it, ◄ and after;
    // a list column either way.
    if (inbox(cells(st.curpos + 1, scrollRight, scrollRow))) {
        stepAndReload(true, listRows, st);
        return noCommand;
    }
    if (inbox(cells(scrollLeft, st.curpos - 1, scrollRow))) {
        stepAndReload(false, listRows, st);
        return noCommand;
    }
    for (int column = 0; column < listColumns; ++column)
        if (inbox(listColumnArea(column))) {
            st.mousecol = static_cast<int16_t>(column);
            // The row comes from the poll that saw the press; a pointer moved since then
            // still means a slot of the column that was hit.
            const int row = mouseY / 8 + 1;
            st.mouserow = static_cast<int16_t>(std::clamp(row - listTop + 1, 1, listRows));
            st.fileclick = 1;
            return noCommand;
        }
    return noCommand;
}

// The list keys of the PC's other programs: a page of forty games, the ends of the list. The
// stepping stops at either end, and the page update keeps the page round the selection.
void listKey(int scanCode, MainState& st) {
    constexpr int page = listPage;
    switch (scanCode) {
        case scan::pgUp:
            stepAndReload(false, page, st);
            break;
        case scan::pgDn:
            stepAndReload(true, page, st);
            break;
        case scan::home:
            jumpAndReload(first->next, 1, st);
            break;
        case scan::end:
            jumpAndReload(st.lastgame, st.numofgames, st);
            break;
        default:
            break;
    }
}

// A turn of the wheel moves by one list column a notch, as Left and Right do.
void wheelTurn(int notches, MainState& st) {
    stepAndReload(notches > 0, listRows * (notches < 0 ? -notches : notches), st);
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
            stepAndReload(false, listRows, st);
            break;
        case scan::right:
            stepAndReload(true, listRows, st);
            break;
        default:
            listKey(scanCode, st);
            break;
    }
}

// Selects the next game that holds the text, as stepping to it selects it; says so when none
// does.
void findnext(std::string_view text, MainState& st) {
    const int16_t found = findgame(text, st.curgame);
    if (found == 0) return notfound(text);
    stepAndReload(found > st.curgame, found > st.curgame ? found - st.curgame : st.curgame - found,
                  st);
}

// "/": a text to look for, from the game after the selected one on; an empty text looks for
// nothing and leaves the last search as it was.
void findCommand(MainState& st) {
    FindText text;
    findbox(text);
    if (text.empty()) return;
    st.lastfind = text;
    findnext(text, st);
}

// "n": the last search again, from the game after the selected one.
void findAgain(MainState& st) {
    if (st.lastfind.empty()) return nosearch();
    findnext(st.lastfind, st);
}

void command(int userinput, int scanCode, MainState& st) {
    switch (userinput) {
        case 'D':
            filldefault(defaultsOnly);
            break;
        case 'X':
        case keycode::esc:
            exitQuestion(st);
            break;
        case keycode::enter:
            if (!current->gameName.empty()) submenu();
            break;
        case '/':
            findCommand(st);
            break;
        case 'N':
            findAgain(st);
            break;
        case 0:
            extendedCommand(scanCode, st);
            break;
        default:
            optionCommand(userinput);
            break;
    }
}

// A first click on a game selects it; a click on the selected game opens its submenu.
void listClick(MainState& st) {
    int filepos = st.curgame;
    int mousepos = (st.colpos - st.discol + st.mousecol) * listRows + st.mouserow;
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
    st.colpos = static_cast<int16_t>((st.curgame - 1) / listRows);
    if (st.colpos > oldpos && st.discol < listColumns - 1)
        st.discol = static_cast<int16_t>(st.discol + st.colpos - oldpos);
    else if (st.colpos < oldpos && st.discol > 0)
        st.discol = static_cast<int16_t>(st.discol - (oldpos - st.colpos));
    // Whatever the jump, the selection stays within the four page columns and the page never
    // starts before the list.
    st.discol = static_cast<int16_t>(
        std::clamp<int>(st.discol, 0, std::min<int>(listColumns - 1, st.colpos)));
}

void onePass(MainState& st) {
    if (mouseButtons) pollmouse();
    bool keyWaiting = kbhit();
    int16_t wheel = mouseButtons ? MouseWheel() : 0;
    bool pressed = mouseButtons && mouseL;
    if (!keyWaiting && !pressed && wheel == 0) return;

    int userinput = noCommand;
    int scanCode = 0;
    // Keys typed ahead stay queued for the commands and boxes that follow, in their order, as
    // the DOS keyboard buffer kept them.
    if (keyWaiting) {
        userinput = dos::upcase(getch());
        if (userinput == 0) scanCode = getch();
    } else if (pressed) {
        userinput = mouseCommand(st);
    }
    releasewait();
    // Hidden while the command works and the screen is drawn again, shown after the release.
    PointerHidden hidden;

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
    st.curpos = updateMenu(static_cast<int16_t>(st.colpos - st.discol), st.numofgames, st.colpos,
                           st.curgame);
    releasewait();
}

}  // namespace

void mainloop(int16_t numofgames, int16_t curpos) {
    MainState st;
    st.numofgames = numofgames;
    st.curpos = curpos;
    for (gbfile* game = first->next; game != nullptr; game = game->next) st.lastgame = game;
    if (mouseButtons) MouseWheel();  // turned at the title: not meant for the list
    while (st.exitFlag == 0) {
        // A terminal that went away, or a request to stop, leaves as a confirmed exit does,
        // so the shutdown still writes the launcher file.
        if (hangupRequested()) break;
        onePass(st);
    }
}
