// The main screen's command loop: every key press or left click becomes one command, the list
// page follows the selection, and the changing parts of the screen are redrawn after each.
#include "launcher/mainloop.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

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

using namespace dos;

namespace {

constexpr char noCommand = 'Z';

// The loop's own state, with the session it works on; it lives for one run of the main screen.
struct MainState {
    explicit MainState(Session& s) : session(s) {}
    Session& session;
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

// The line editor on an option's field in its cells: at most width characters, fewer when the
// field keeps fewer.
void edit(FieldText field, int row, int col, int width) {
    const auto length = static_cast<std::size_t>(width) < field.capacity ? width : field.capacity;
    getinput(field.data, static_cast<int16_t>(row), static_cast<int16_t>(col),
             static_cast<int16_t>(length));
}

void colourChoice(Session& session) {
    const int last = colourCount() - 1;
    int16_t editnum = getnumber(0, static_cast<int16_t>(last), "Edit which colour?");
    if (editnum == numberCancelled) return;
    const int row = firstOptionRow + editnum;
    FieldText field = optionAt(row, true)->field.text(session.mainset);
    edit(field, row, colourColumn, colourWidth);
    for (char* p = field.data; *p; ++p) *p = dos::upcase(*p);
}

// A key that works options: the colour choice for the colours' key; for the other settings,
// each of the key's flags toggled and each of its values edited, top to bottom.
void optionCommand(Session& session, int key) {
    for (const OptionRow& option : optionTable())
        if (option.colour && option.hotkey == key) return colourChoice(session);
    for (int row = firstOptionRow; row <= lastOptionRow; ++row) {
        const OptionRow* option = optionAt(row, false);
        if (option == nullptr || option->hotkey != key) continue;
        if (int16_t settings::*flag = option->field.flag)
            session.mainset.*flag = session.mainset.*flag == 0 ? 1 : 0;
        else
            edit(option->field.text(session.mainset), row, valueColumn, valueWidth);
    }
}

void exitQuestion(MainState& st) {
    st.exitFlag = confirm("Exit ZUX Launcher");
}

void stepAndReload(bool forward, int n, MainState& st) {
    if (forward)
        stepForward(st.session, n, st.curgame);
    else
        stepBack(st.session, n, st.curgame);
    filldefault(st.session, gameOptions);
}

// Home and End go straight to their game: a walk along the list would cost a key as much as
// the list is long.
void jumpAndReload(gbfile* game, int16_t position, MainState& st) {
    if (game != nullptr) {
        st.session.current = game;
        st.curgame = position;
    }
    filldefault(st.session, gameOptions);
}

// A turn of the wheel moves by one list column a notch, as Left and Right do.
void wheelTurn(int notches, MainState& st) {
    stepAndReload(notches > 0, listRows * (notches < 0 ? -notches : notches), st);
}

// Selects the next game that holds the text, as stepping to it selects it; says so when none
// does.
void findnext(std::string_view text, MainState& st) {
    const int16_t found = findgame(st.session, text, st.curgame);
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

void defaults(MainState& st) {
    filldefault(st.session, defaultsOnly);
}

void openSubmenu(MainState& st) {
    if (!st.session.current->gameName.empty()) submenu(st.session);
}

// What a key or a click does to the loop's state.
using Action = void (*)(MainState&);

// The label of a command that has no place on the screen.
constexpr Label noLabel{0, 0, "", "", ""};

// One command of the main screen that is no option's (an option's key is its row's hotkey in the
// option table): its key as read, upper-cased (0 for an extended key, then its scan code), the
// label that is its mouse area (noLabel where it has no place on the screen), and what it does. A
// click on a label works as its key once the button is let go, save where it acts at once (a
// reference screen opens while the button may still be held).
struct MainKey {
    int key;
    int scanCode;
    Label label;    // noLabel (an empty key) where it has none
    Action action;  // null: the key is the options', the row only gives its label
    bool atOnce = false;
};

// The page keys are the PC's other programs': a page of forty games, the ends of the list, the
// stepping stopping at either end and the page update keeping the page round the selection. The
// rows with a label stand in the order a click tries them: the buttons and the colour panel's
// title before the options' labels, the reference screens' after.
// clang-format off
constexpr MainKey mainKeys[] = {
    // key            scan code    label                action
    {'X',             0,           exitLabel,           exitQuestion},
    {keycode::esc,    0,           noLabel,             exitQuestion},
    {'D',             0,           defaultLabel,        defaults},
    {keycode::enter,  0,           submenuLabel,        openSubmenu},
    {'C',             0,           coloursLabel,        nullptr},  // the colours' key: the option table's
    {'/',             0,           noLabel,             findCommand},
    {'N',             0,           noLabel,             findAgain},
    {0,               scan::f1,    helpLabel,           [](MainState&) { referenceScreen(drawhelp); }, true},
    {0,               scan::f2,    colourScreenLabel,   [](MainState&) { referenceScreen(drawcolor); }, true},
    {0,               scan::up,    noLabel,             [](MainState& st) { stepAndReload(false, 1, st); }},
    {0,               scan::down,  noLabel,             [](MainState& st) { stepAndReload(true, 1, st); }},
    {0,               scan::left,  noLabel,             [](MainState& st) { stepAndReload(false, listRows, st); }},
    {0,               scan::right, noLabel,             [](MainState& st) { stepAndReload(true, listRows, st); }},
    {0,               scan::pgUp,  noLabel,             [](MainState& st) { stepAndReload(false, listPage, st); }},
    {0,               scan::pgDn,  noLabel,             [](MainState& st) { stepAndReload(true, listPage, st); }},
    {0,               scan::home,  noLabel,             [](MainState& st) { jumpAndReload(st.session.first->next, 1, st); }},
    {0,               scan::end,   noLabel,             [](MainState& st) { jumpAndReload(st.lastgame, st.numofgames, st); }},
};
// clang-format on

// Whether a label's key text names the row's key: its letter, CR for Enter, F1 or F2.
constexpr bool names(std::string_view shown, const MainKey& k) {
    if (k.key == keycode::enter) return shown == "CR";
    if (k.key == 0)
        return (k.scanCode == scan::f1 && shown == "F1") ||
               (k.scanCode == scan::f2 && shown == "F2");
    return shown.size() == 1 && dos::upcase(shown[0]) == k.key;
}

// A label must show the key that works it, or the screen would teach the wrong key.
constexpr bool labelsShowTheirKeys() {
    for (const MainKey& k : mainKeys)
        if (!k.label.key.empty() && !names(k.label.key, k)) return false;
    return true;
}
static_assert(labelsShowTheirKeys());

// The row of a key as read; null for an option's key or a key without a command.
const MainKey* keyRow(int key, int scanCode) {
    for (const MainKey& k : mainKeys)
        if (k.key == key && (key != 0 || k.scanCode == scanCode)) return &k;
    return nullptr;
}

// The first labelled row whose label holds the pointer, among those that act at once or the
// others; null for none.
const MainKey* clickedRow(bool atOnce) {
    for (const MainKey& k : mainKeys)
        if (!k.label.key.empty() && k.atOnce == atOnce && inbox(k.label.keyArea())) return &k;
    return nullptr;
}

// The command of a left press: the first area that holds the pointer decides, its key given as
// a key press would give it. The reference screens and the scroll bar act at once; a press on
// the list is noted for later.
int mouseCommand(MainState& st, int& scanCode) {
    if (const MainKey* k = clickedRow(false)) {
        scanCode = k->scanCode;
        return k->key;
    }
    for (int row = firstOptionRow; row <= lastOptionRow; ++row)
        if (const OptionRow* option = optionAt(row, false); option && onLabel(*option))
            return option->hotkey;
    if (const MainKey* k = clickedRow(true)) {
        PointerHidden hidden;
        k->action(st);
        return noCommand;
    }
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
            const int row = mouse().mouseY / 8 + 1;
            st.mouserow = static_cast<int16_t>(std::clamp(row - listTop + 1, 1, listRows));
            st.fileclick = 1;
            return noCommand;
        }
    return noCommand;
}

// A key or a click's key: the command of its row, else the options' command for it.
void command(int userinput, int scanCode, MainState& st) {
    const MainKey* k = keyRow(userinput, scanCode);
    if (k != nullptr && k->action != nullptr)
        k->action(st);
    else if (userinput != 0)
        optionCommand(st.session, userinput);
}

// A first click on a game selects it; a click on the selected game opens its submenu.
void listClick(MainState& st) {
    int filepos = st.curgame;
    int mousepos = (st.colpos - st.discol + st.mousecol) * listRows + st.mouserow;
    if (filepos == mousepos) {
        if (!st.session.current->gameName.empty()) submenu(st.session);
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
    if (mouse().mouseButtons) pollmouse();
    bool keyWaiting = kbhit();
    int16_t wheel = mouse().mouseButtons ? MouseWheel() : 0;
    bool pressed = mouse().mouseButtons && mouse().mouseL;
    if (!keyWaiting && !pressed && wheel == 0) return;

    int userinput = noCommand;
    int scanCode = 0;
    // Keys typed ahead stay queued for the commands and boxes that follow, in their order, as
    // the DOS keyboard buffer kept them.
    if (keyWaiting) {
        userinput = dos::upcase(getch());
        if (userinput == 0) scanCode = getch();
    } else if (pressed) {
        userinput = mouseCommand(st, scanCode);
    }
    releasewait();
    // Hidden while the command works and the screen is drawn again, shown after the release.
    PointerHidden hidden;

    if (!keyWaiting && !pressed)
        wheelTurn(wheel, st);
    else
        command(userinput, scanCode, st);
    // Notches turned while a box of the command was open were meant for that box.
    if (mouse().mouseButtons) MouseWheel();
    if (mouse().mouseButtons && st.fileclick == 1) {
        listClick(st);
        st.fileclick = 0;
    }
    pageUpdate(st);
    st.curpos = updateMenu(st.session, static_cast<int16_t>(st.colpos - st.discol), st.numofgames,
                           st.colpos, st.curgame);
    releasewait();
}

}  // namespace

void mainloop(Session& session, int16_t numofgames, int16_t curpos) {
    MainState st{session};
    st.numofgames = numofgames;
    st.curpos = curpos;
    for (gbfile* game = session.first->next; game != nullptr; game = game->next) st.lastgame = game;
    if (mouse().mouseButtons) MouseWheel();  // turned at the title: not meant for the list
    while (st.exitFlag == 0) {
        // A terminal that went away, or a request to stop, leaves as a confirmed exit does,
        // so the shutdown still writes the launcher file.
        if (hangupRequested()) break;
        onePass(st);
    }
}
