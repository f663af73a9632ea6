// Sessions of the main screen's command loop on the virtual console: keys and clicks in, the
// selection, the option values and the cells out.
#include "launcher/mainloop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/mouse.h"
#include "dos/virtual.h"
#include "launcher/mainscreen.h"
#include "launcher/mousefnc.h"
#include "launcher/options.h"
#include "launcher/submenu.h"
#include "launcher_fixture.h"
#include "screen_fixture.h"

using namespace dos;
using launchertest::addGame;
using launchertest::writeFile;

namespace {

std::string gameName(int position) {
    return "GAME" + std::string(1, char('0' + position / 10)) + char('0' + position % 10) + ".GB";
}

// The 8 cells of the list slot that shows the game at that list position on a page starting
// at list column firstColumn.
std::string slotText(int position, int firstColumn) {
    int slot = position - 1 - 10 * firstColumn;
    return virt::text(39 + 9 * (slot / 10), 5 + slot % 10, 8);
}

class MainLoop : public launchertest::LauncherTest {
   protected:
    // The screen as start-up leaves it: n games (GAME01.GB …), the first selected, its options
    // loaded; GAME01 and the last game have option files with their own volume.
    void start(int n, bool withMouse = false) {
        newSession();
        for (const auto& entry : std::filesystem::directory_iterator("."))
            std::filesystem::remove_all(entry.path());
        screentest::start(withMouse);
        session.exeName = "ZUX.EXE";
        session.gamePath = "";
        writeFile("GAME01.dat", "-volume 3\n");
        if (n > 1) writeFile(gameName(n).substr(0, 6) + ".dat", "-volume 5\n");
        session.first = new gbfile{};
        for (int i = 1; i <= n; ++i) addGame(session, gameName(i));
        numofgames = static_cast<int16_t>(n);
        session.current = session.first->next ? session.first->next : session.first;
        filldefault(session, 0);
        filldefault(session, 1);
        mainmenu();
        if (mouse().mouseButtons) ShowMouseCursor();
        curpos = updateMenu(session, 0, numofgames, 0, 1);
    }
    // Runs the loop on the script given so far: true when the loop ended (exit confirmed),
    // false when the script ran out while the screen waited.
    bool run() {
        try {
            mainloop(session, numofgames, curpos);
            return true;
        } catch (const virt::ScriptExhausted&) {
            return false;
        }
    }
    // A click and one idle step at the same cell, so that a poll between commands finds the
    // pointer where the click left it.
    static void clickAt(int col, int row, char button = 'L') {
        virt::click(col, row, button);
        virt::mouseMove(col, row);
    }
    static void scans(const std::vector<int>& codes) {
        for (int c : codes) virt::extendedKey(c);
    }
    // The page column and row of the highlighted slot, or (-1, -1).
    static std::pair<int, int> highlight() {
        for (int col = 39; col <= 73; ++col)
            for (int row = 5; row <= 14; ++row)
                if (virt::attr(col, row) == 0x04) return {(col - 39) / 9, row};
        return {-1, -1};
    }

    int16_t numofgames = 0;
    int16_t curpos = 40;
};

}  // namespace

TEST_F(MainLoop, EveryEditKeyEditsItsFieldsInEitherCase) {
    struct Case {
        const char* keys;
        std::vector<std::pair<Text<7> settings::*, const char*>> fields;
        int row;  // where the first edited value is redrawn
    } cases[] = {
        {"b5\r6\r7\r",
         {{&settings::bright, "05"}, {&settings::sbright, "06"}, {&settings::wbright, "07"}},
         4},
        {"F5\r", {{&settings::ifreq, "605"}}, 9},
        {"h5\r6\r", {{&settings::scheme, "05"}, {&settings::sscheme, "06"}}, 10},
        {"I5\r", {{&settings::video, "05"}}, 16},
        {"l\b\b9\r", {{&settings::volume, "9"}}, 17},
        {"S5\r", {{&settings::sound, "15"}}, 12},
        {"t5\r", {{&settings::stereo, "15"}}, 13},
        {"U5\r", {{&settings::uperiod, "25"}}, 15},
        {"v\b\b\b\b\b32000\r", {{&settings::vperiod, "32000"}}, 18},
        {"w5\r", {{&settings::swapbuttons, "05"}}, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        start(3);
        virt::keys(c.keys);
        EXPECT_FALSE(run());
        for (auto [field, value] : c.fields) EXPECT_EQ((session.mainset.*field).str(), value);
        std::string shown = std::string(c.fields[0].second) + "      ";
        EXPECT_EQ(virt::text(29, c.row, 6), shown.substr(0, 6));
        EXPECT_EQ(session.current->gameName.str(), "GAME01.GB");
    }
}

TEST_F(MainLoop, DelayAndCrcToggle) {
    struct Case {
        const char* keys;
        int16_t before, after;
        bool crc;
    } cases[] = {{"e", 1, 0, false}, {"E", 0, 1, false}, {"e", 2, 0, false}, {"ee", 1, 1, false},
                 {"r", 1, 0, true},  {"R", 0, 1, true},  {"R", -1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys + std::string(c.crc ? " crc" : " delay"));
        start(1);
        (c.crc ? session.mainset.crc : session.mainset.delay) = c.before;
        virt::keys(c.keys);
        EXPECT_FALSE(run());
        EXPECT_EQ(c.crc ? session.mainset.crc : session.mainset.delay, c.after);
        EXPECT_EQ(virt::text(29, c.crc ? 7 : 8, 3), c.after == 1 ? "YES" : "NO ");
    }
}

TEST_F(MainLoop, DefaultResetsTheValuesWithoutAQuestion) {
    start(2);
    ASSERT_EQ(session.mainset.volume.str(), "3");
    virt::keys("d");
    EXPECT_FALSE(run());
    EXPECT_EQ(session.mainset.volume.str(), "10");
    EXPECT_EQ(virt::text(29, 17, 3), "10 ");
    EXPECT_EQ(virt::text(29, 8, 1), "Y");  // no box was left over the screen
}

TEST_F(MainLoop, RightAndLeftPageThroughFiftyGames) {
    // After each prefix of Right ×4, Left: the selection, the page's first list column and
    // the page column that shows the selection.
    struct Case {
        int presses, selected, firstColumn, pageColumn;
    } cases[] = {{1, 11, 0, 1}, {2, 21, 0, 2}, {3, 31, 0, 3}, {4, 41, 1, 3}, {5, 31, 1, 2}};
    const std::vector<int> script = {scan::right, scan::right, scan::right, scan::right,
                                     scan::left};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses);
        start(50);
        scans({script.begin(), script.begin() + c.presses});
        EXPECT_FALSE(run());
        EXPECT_EQ(session.current->gameName.str(), gameName(c.selected));
        EXPECT_EQ(virt::text(39, 5, 6), gameName(10 * c.firstColumn + 1).substr(0, 6));
        EXPECT_EQ(highlight(), std::make_pair(c.pageColumn, 5));
        EXPECT_EQ(slotText(c.selected, c.firstColumn), gameName(c.selected).substr(0, 6) + "  ");
        int marker = 40 + static_cast<int>((c.selected - 1) / 10 / 4.0 * 32);
        EXPECT_EQ(virt::text(marker, 15, 1), "■");
    }
}

TEST_F(MainLoop, ListKeysAndWheelOnNinetyFiveGames) {
    // The keys, then the wheel's notches; the selection, the page's first list column and
    // the page column that shows the selection.
    struct Case {
        const char* what;
        std::vector<int> keys, notches;
        int selected, firstColumn, pageColumn;
    } cases[] = {
        {"End", {scan::end}, {}, 95, 6, 3},
        {"End, Home", {scan::end, scan::home}, {}, 1, 0, 0},
        {"PgDn", {scan::pgDn}, {}, 41, 1, 3},
        {"PgDn twice", {scan::pgDn, scan::pgDn}, {}, 81, 5, 3},
        {"PgDn stops at the last game", {scan::pgDn, scan::pgDn, scan::pgDn}, {}, 95, 6, 3},
        {"End, PgUp", {scan::end, scan::pgUp}, {}, 55, 5, 0},
        {"PgUp stops at the first game", {scan::down, scan::down, scan::pgUp}, {}, 1, 0, 0},
        {"two notches towards the user", {}, {1, 1}, 21, 0, 2},
        {"End, a notch away", {scan::end}, {-1}, 85, 6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(95, true);
        scans(c.keys);
        for (int n : c.notches) virt::wheel(n);
        EXPECT_FALSE(run());
        EXPECT_EQ(session.current->gameName.str(), gameName(c.selected));
        EXPECT_EQ(virt::text(39, 5, 6), gameName(10 * c.firstColumn + 1).substr(0, 6));
        EXPECT_EQ(highlight(), std::make_pair(c.pageColumn, 5 + (c.selected - 1) % 10));
        // Every move loads the options of the game it reaches.
        EXPECT_EQ(session.mainset.volume.str(), c.selected == 1    ? "3"
                                                : c.selected == 95 ? "5"
                                                                   : "10");
    }

    // Notches turned while a box is open are not kept for the list.
    start(95, true);
    virt::keys("x");
    virt::wheel(1);
    virt::keys("n");
    virt::mouseMove(1, 1);  // a pass that finds no key nor click
    EXPECT_FALSE(run());
    EXPECT_EQ(session.current->gameName.str(), "GAME01.GB");
}

TEST_F(MainLoop, KeysTypedAheadNeverWaitForTheIdleTimer) {
    // Sixty Downs sent in one write, with a mouse: each key makes a few queries of the driver,
    // and none of them may wait for input as an idle loop does (here: take the next script
    // step, of which there is none) before every key has acted.
    start(95, true);
    std::string downs;
    for (int i = 0; i < 60; ++i) downs += std::string{'\0', static_cast<char>(scan::down)};
    virt::burst(downs);
    EXPECT_FALSE(run());
    EXPECT_EQ(session.current->gameName.str(), gameName(61));
}

TEST_F(MainLoop, RightStopsAtTheLastGame) {
    start(25);
    scans(std::vector<int>(17, scan::down));
    virt::extendedKey(scan::right);
    EXPECT_FALSE(run());
    EXPECT_EQ(session.current->gameName.str(), "GAME25.GB");
    EXPECT_EQ(highlight(), std::make_pair(2, 9));
    EXPECT_EQ(virt::text(72, 15, 1), "■");
    EXPECT_EQ(session.mainset.volume.str(), "5");
}

TEST_F(MainLoop, SteppingAtAnEndStaysButReloadsTheOptions) {
    // The volume was edited to 9; the step that cannot move still reloads the game's options.
    struct Case {
        std::vector<int> before;
        int step;
        const char* selected;
        const char* volume;
    } cases[] = {
        {{}, scan::up, "GAME01.GB", "3"},
        {{}, scan::left, "GAME01.GB", "3"},
        {{scan::down, scan::down}, scan::down, "GAME03.GB", "5"},
        {{scan::down}, scan::right, "GAME03.GB", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        start(3);
        scans(c.before);
        virt::keys("l\b\b9\r");
        virt::extendedKey(c.step);
        EXPECT_FALSE(run());
        EXPECT_EQ(session.current->gameName.str(), c.selected);
        EXPECT_EQ(session.mainset.volume.str(), c.volume);
    }
}

TEST_F(MainLoop, ColourChoiceEditsTheChosenColourInUpperCase) {
    start(1);
    Screen before = screen();
    virt::keys("ca\b\b\b\b\b\b\b#00ff00\r");
    EXPECT_FALSE(run());
    EXPECT_EQ(session.mainset.wcolor2.str(), "#00FF00");
    EXPECT_EQ(virt::text(8, 14, 9), "#00FF00  ");
    for (auto* field : {&session.mainset.color0, &session.mainset.scolor3, &session.mainset.wcolor1,
                        &session.mainset.wcolor3})
        EXPECT_EQ(field->str(), "DEFAULT");
    // The digit box is gone.
    EXPECT_TRUE(screentest::untouchedOutside(before, 8, 14, 16, 14));
}

TEST_F(MainLoop, ColourChoiceCancelledChangesNothing) {
    for (const char* keys : {"C\x1b", "c\x1b"}) {
        start(1);
        settings old = session.mainset;
        Screen before = screen();
        virt::keys(keys);
        EXPECT_FALSE(run());
        EXPECT_EQ(std::memcmp(&old, &session.mainset, sizeof old), 0);
        EXPECT_EQ(screen(), before);
    }
}

TEST_F(MainLoop, ExitQuestion) {
    struct Case {
        const char* keys;
        bool ends;
    } cases[] = {
        {"\x1bn", false}, {"xN", false}, {"\x1b\x1b", false}, {"\x1by", true}, {"XY", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        start(2);
        Screen before = screen();
        virt::keys(c.keys);
        EXPECT_EQ(run(), c.ends);
        EXPECT_EQ(screen(), before);
    }
}

TEST_F(MainLoop, EnterOpensTheSubmenuOnlyForAGame) {
    start(0);
    Screen before = screen();
    virt::keys("\r");
    EXPECT_FALSE(run());
    EXPECT_EQ(screen(), before);

    start(2);
    virt::keys("\r");
    EXPECT_FALSE(run());
    EXPECT_NE(virt::rowText(14).find("it submenu"), std::string::npos);
}

TEST_F(MainLoop, ReferenceScreensTakeTheWholeClosingKey) {
    // Opened with F1 or F2 and closed with an extended key, which the loop must not see again;
    // then a new key reaches the main screen.
    struct Case {
        int open, close;
        const char* title;
    } cases[] = {{scan::f1, scan::f2, "Help"},
                 {scan::f2, scan::f1, "Colour Screen"},
                 {scan::f1, scan::down, "Help"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        start(3);
        Screen before = screen();
        virt::extendedKey(c.open);
        EXPECT_FALSE(run());
        EXPECT_NE(virt::rowText(3).find(c.title), std::string::npos);

        start(3);
        virt::extendedKey(c.open);
        virt::extendedKey(c.close);
        EXPECT_FALSE(run());
        EXPECT_EQ(screen(), before);
        EXPECT_EQ(session.current->gameName.str(), "GAME01.GB");
        virt::keys("e");
        EXPECT_FALSE(run());
        EXPECT_EQ(session.mainset.delay, 0);
    }
}

TEST_F(MainLoop, EachMouseAreaGivesItsCommand) {
    // 25 games; GAME01 selected unless the steps before the click move on. The marker stands
    // at column 40 for GAME01 and at column 56 for GAME11.
    using Check = std::function<void()>;
    auto edited = [this](Text<7> settings::*field, const char* value) {
        return [=, this] { EXPECT_EQ((session.mainset.*field).str(), value); };
    };
    auto selected = [this](int position) {
        return [=, this] { EXPECT_EQ(session.current->gameName.str(), gameName(position)); };
    };
    auto shows = [](int row, const char* text) {
        return [=] {
            EXPECT_NE(virt::rowText(row).find(text), std::string::npos) << virt::rowText(row);
        };
    };
    struct Case {
        int col, row;
        int downsBefore;
        const char* keysAfter;
        Check check;
    } cases[] = {
        {40, 19, 0, "", shows(8, "Exit ZUX Launcher")},
        {50, 19, 0, "", [this] { EXPECT_EQ(session.mainset.volume.str(), "10"); }},
        {63, 19, 0, "", shows(14, "it submenu")},
        {10, 3, 0, "1\b\b\b\b\b\b\bred\r",
         [this] { EXPECT_EQ(session.mainset.color1.str(), "RED"); }},
        {21, 4, 0, "5\r\r\r", edited(&settings::bright, "05")},
        {24, 7, 0, "", [this] { EXPECT_EQ(session.mainset.crc, 0); }},
        {22, 8, 0, "", [this] { EXPECT_EQ(session.mainset.delay, 0); }},
        {24, 9, 0, "5\r", edited(&settings::ifreq, "605")},
        {23, 10, 0, "5\r\r", edited(&settings::scheme, "05")},
        {23, 12, 0, "5\r", edited(&settings::sound, "15")},
        {22, 13, 0, "5\r", edited(&settings::stereo, "15")},
        {24, 14, 0, "5\r", edited(&settings::swapbuttons, "05")},
        {21, 15, 0, "5\r", edited(&settings::uperiod, "25")},
        {22, 16, 0, "5\r", edited(&settings::video, "05")},
        {25, 17, 0, "5\r", edited(&settings::volume, "35")},
        {21, 18, 0, "5\r", edited(&settings::vperiod, "100005")},
        {42, 17, 0, "", shows(3, "Help")},
        {53, 17, 0, "", shows(3, "Colour Screen")},
        {41, 15, 0, "", selected(11)},
        {73, 15, 0, "", selected(11)},
        {57, 15, 10, "", selected(21)},
        {39, 15, 10, "", selected(1)},
        {55, 15, 10, "", selected(1)},
        {46, 14, 0, "", selected(10)},
        {48, 5, 0, "", selected(11)},
        {64, 10, 0, "", selected(25)},  // an empty slot after the last game
        {66, 5, 0, "", selected(25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("click at column " + std::to_string(c.col) + ", row " + std::to_string(c.row));
        start(25, true);
        scans(std::vector<int>(c.downsBefore, scan::down));
        clickAt(c.col, c.row);
        virt::keys(c.keysAfter);
        EXPECT_FALSE(run());
        c.check();
    }
}

// The keys and the buttons under the list are one table: a click on a label and its key open
// the same box or screen, over the same main screen.
TEST_F(MainLoop, AClickOnALabelDoesWhatItsKeyDoes) {
    struct Case {
        int col, row;
        std::function<void()> key;
    } cases[] = {
        {41, 19, [] { virt::keys("x"); }},
        {49, 19, [] { virt::keys("d"); }},
        {61, 19, [] { virt::keys("\r"); }},
        {9, 3, [] { virt::keys("c"); }},
        {40, 17, [] { virt::extendedKey(scan::f1); }},
        {55, 17, [] { virt::extendedKey(scan::f2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("click at column " + std::to_string(c.col) + ", row " + std::to_string(c.row));
        start(25, true);
        virt::mouseMove(c.col, c.row);
        c.key();
        EXPECT_FALSE(run());
        const Screen byKey = screen();
        const settings valuesByKey = session.mainset;

        start(25, true);
        clickAt(c.col, c.row);
        EXPECT_FALSE(run());
        EXPECT_EQ(screen(), byKey);
        EXPECT_EQ(std::memcmp(&valuesByKey, &session.mainset, sizeof session.mainset), 0);
    }
}

TEST_F(MainLoop, ClicksOutsideEveryAreaDoNothing) {
    struct Case {
        int col, row, downsBefore;
    } cases[] = {{40, 15, 0}, {56, 15, 10}, {47, 5, 0},  {56, 10, 0}, {65, 14, 0},
                 {1, 1, 0},   {38, 19, 0},  {43, 19, 0}, {7, 3, 0},   {74, 15, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("click at column " + std::to_string(c.col) + ", row " + std::to_string(c.row));
        start(25, true);
        scans(std::vector<int>(c.downsBefore, scan::down));
        EXPECT_FALSE(run());
        Screen before = screen();
        settings old = session.mainset;
        std::string selection = session.current->gameName.str();

        start(25, true);
        scans(std::vector<int>(c.downsBefore, scan::down));
        clickAt(c.col, c.row);
        EXPECT_FALSE(run());
        EXPECT_EQ(screen(), before);
        EXPECT_EQ(session.current->gameName.str(), selection);
        EXPECT_EQ(std::memcmp(&old, &session.mainset, sizeof old), 0);
    }
}

TEST_F(MainLoop, SecondClickOnAGameOpensItsSubmenu) {
    start(10, true);
    scans({scan::down, scan::down});
    clickAt(39, 11);
    EXPECT_FALSE(run());
    EXPECT_EQ(session.current->gameName.str(), "GAME07.GB");
    EXPECT_EQ(highlight(), std::make_pair(0, 11));
    EXPECT_EQ(virt::rowText(14).find("it submenu"), std::string::npos);

    start(10, true);
    scans({scan::down, scan::down});
    clickAt(39, 11);
    clickAt(39, 11);
    EXPECT_FALSE(run());
    EXPECT_NE(virt::rowText(14).find("it submenu"), std::string::npos);
}

TEST_F(MainLoop, ListClickCountsFromTheFirstShownColumn) {
    // Right ×4 scrolls the page of 50 games to start at list column 1.
    start(50, true);
    scans({scan::right, scan::right, scan::right, scan::right});
    clickAt(39, 5);
    EXPECT_FALSE(run());
    EXPECT_EQ(session.current->gameName.str(), "GAME11.GB");
    EXPECT_EQ(highlight(), std::make_pair(0, 5));
    clickAt(73, 14);
    EXPECT_FALSE(run());
    EXPECT_EQ(session.current->gameName.str(), "GAME50.GB");
}

TEST_F(MainLoop, WithoutGamesAClickOrEnterOpensNothing) {
    start(0, true);
    Screen before = screen();
    clickAt(39, 5);
    virt::keys("\r");
    clickAt(62, 19);
    EXPECT_FALSE(run());
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(session.current, session.first);
}

TEST_F(MainLoop, HeldButtonGivesOneCommand) {
    // Held on the scroll bar right of the marker, or on [e]: one step of 10, one toggle.
    start(50, true);
    for (int i = 0; i < 40; ++i) virt::mousePress(60, 15);
    clickAt(60, 15);
    for (int i = 0; i < 41; ++i) virt::mousePress(23, 8);
    clickAt(23, 8);
    EXPECT_FALSE(run());
    EXPECT_EQ(session.current->gameName.str(), "GAME11.GB");
    EXPECT_EQ(session.mainset.delay, 0);

    // Nothing happens before the button comes up.
    start(1, true);
    for (int i = 0; i < 40; ++i) virt::mousePress(23, 8);
    EXPECT_FALSE(run());
    EXPECT_EQ(session.mainset.delay, 1);
}

TEST_F(MainLoop, ClickedReferenceScreenIgnoresTheHeldClick) {
    // The [F1] or [F2] click is still held when its screen opens.
    struct Case {
        int col;
        std::function<void()> after;
        bool closes;
    } cases[] = {
        {40, [] { virt::mouseRelease(40, 17); }, false},
        {54, [] { virt::mouseRelease(54, 17); }, false},
        {40,
         [] {
             virt::mouseRelease(40, 17);
             virt::click(10, 10, 'C');
         },
         false},
        {40,
         [] {
             virt::mouseRelease(40, 17);
             clickAt(10, 10);
         },
         true},
        {54,
         [] {
             virt::mouseRelease(54, 17);
             clickAt(40, 17, 'R');
         },
         true},
        {40,
         [] {
             virt::mouseRelease(40, 17);
             virt::keys("q");
         },
         true},
    };
    for (const Case& c : cases) {
        start(3, true);
        Screen before = screen();
        virt::mousePress(c.col, 17);
        for (int i = 0; i < 3; ++i) virt::mousePress(c.col, 17);
        c.after();
        EXPECT_FALSE(run());
        if (c.closes) {
            EXPECT_EQ(screen(), before);
        } else {
            EXPECT_EQ(virt::text(27, 19, 26), "Press any key to continue.");
        }
    }
}

TEST_F(MainLoop, ButtonStillDownAfterADialogIsNoNewClick) {
    // The exit question answers at the press on its N; that press lies over the game list.
    start(10, true);
    clickAt(40, 19);
    for (int i = 0; i < 40; ++i) virt::mousePress(45, 9);
    clickAt(45, 9);
    EXPECT_FALSE(run());
    EXPECT_EQ(session.current->gameName.str(), "GAME01.GB");
}

TEST_F(MainLoop, KeysTypedAheadAreKeptInTheirOrder) {
    // Each script typed key by key, then all of it in one burst, as keys typed ahead or sent
    // in one write arrive: the same end, selection, values and screen.
    const std::string down{'\0', static_cast<char>(scan::down)};
    const std::string f1{'\0', static_cast<char>(scan::f1)};
    struct Case {
        const char* what;
        std::string keys;
        bool ends;
        std::function<void()> check;
    } cases[] = {
        {"three Downs", down + down + down, false,
         [this] { EXPECT_EQ(session.current->gameName.str(), "GAME04.GB"); }},
        {"a hotkey and its digit", "c3\b\b\b\b\b\b\bred\r", false,
         [this] { EXPECT_EQ(session.mainset.color3.str(), "RED"); }},
        {"a line edit", "l\b\b9\r", false,
         [this] { EXPECT_EQ(session.mainset.volume.str(), "9"); }},
        {"help, the key that closes it, a toggle", f1 + " e", false,
         [this] { EXPECT_EQ(session.mainset.delay, 0); }},
        {"the submenu, then its code menu", "\r\r", false,
         [] { EXPECT_NE(virt::rowText(3).find("Game Genie"), std::string::npos); }},
        {"a search for a name", "/game04\r", false,
         [this] { EXPECT_EQ(session.current->gameName.str(), "GAME04.GB"); }},
        {"Esc then y", "\x1by", true, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(5);
        for (std::size_t i = 0; i < c.keys.size(); ++i)
            if (c.keys[i] == '\0')
                virt::extendedKey(static_cast<unsigned char>(c.keys[++i]));
            else
                virt::keys(c.keys.substr(i, 1));
        EXPECT_EQ(run(), c.ends);
        const Screen typed = screen();
        const settings typedSettings = session.mainset;
        const std::string typedGame = session.current->gameName.str();

        start(5);
        virt::burst(c.keys);
        EXPECT_EQ(run(), c.ends);
        c.check();
        EXPECT_EQ(screen(), typed);
        EXPECT_EQ(std::memcmp(&session.mainset, &typedSettings, sizeof session.mainset), 0);
        EXPECT_EQ(session.current->gameName.str(), typedGame);
    }
}

TEST_F(MainLoop, HangupEndsTheLoop) {
    start(2, true);
    virt::hangup();
    EXPECT_TRUE(run());

    // Also while a button is held, since no release will come.
    start(2, true);
    virt::mousePress(23, 8);
    virt::mousePress(23, 8);
    virt::hangup();
    EXPECT_TRUE(run());
}

TEST_F(MainLoop, FindSelectsTheNextGameThatHoldsTheTextAsSteppingDoes) {
    // The keys; then the selection, the page's first list column, the page column that shows
    // the selection, and the volume of the options loaded for it.
    struct Case {
        const char* what;
        std::vector<int> before;
        const char* keys;
        int selected, firstColumn, pageColumn;
        const char* volume;
    } cases[] = {
        {"a description line on a later page", {}, "/Fine GAME\r", 57, 2, 3, "7"},
        {"a name, then n from it", {}, "/game0\rn", 3, 0, 0, "10"},
        {"on from the first game after the last", {scan::end}, "/game01\r", 1, 0, 0, "3"},
        {"the selected game itself, last", {scan::end}, "/game95\r", 95, 6, 3, "5"},
        {"Esc cancels", {}, "/game05\x1b", 1, 0, 0, "3"},
        {"an empty text looks for nothing", {}, "/\r", 1, 0, 0, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(95);
        gbfile* game = session.first;
        for (int i = 0; i < 57; ++i) game = game->next;
        game->gameDiz[0] = "The long name of a fine game";
        writeFile("GAME57.dat", "-volume 7\n");
        scans(c.before);
        virt::keys(c.keys);
        EXPECT_FALSE(run());
        EXPECT_EQ(session.current->gameName.str(), gameName(c.selected));
        EXPECT_EQ(virt::text(39, 5, 6), gameName(10 * c.firstColumn + 1).substr(0, 6));
        EXPECT_EQ(highlight(), std::make_pair(c.pageColumn, 5 + (c.selected - 1) % 10));
        EXPECT_EQ(session.mainset.volume.str(), c.volume);
    }
}

TEST_F(MainLoop, TheFindBoxHasTheDialogsLookAndPutsBackWhatItCovered) {
    start(12);
    const Screen before = screen();
    virt::keys("/dra");
    EXPECT_FALSE(run());  // the script runs out in the line editor
    EXPECT_EQ(virt::text(17, 7, 3), "┌──");
    EXPECT_EQ(virt::text(20, 8, 39), "Find a game by its name or description:");
    EXPECT_EQ(virt::attr(20, 8), 0x1F);
    EXPECT_EQ(virt::text(20, 9, 5), "dra  ");
    EXPECT_TRUE(screentest::attrRun(20, 9, 41, 0x70));
    EXPECT_EQ(virt::attr(62, 9), 0x1E);
    EXPECT_EQ(virt::attr(64, 9), 0x08);  // its shadow
    EXPECT_TRUE(screentest::untouchedOutside(before, 17, 7, 65, 11));

    start(12);
    virt::keys("/dragon\x1b");
    EXPECT_FALSE(run());
    EXPECT_EQ(screen(), before);
}

TEST_F(MainLoop, WhenNothingIsFoundABoxSaysSoAndKeysTypedAheadStillAct) {
    // Each step's keys arrive together; an empty step is a moment in which none arrives.
    struct Case {
        const char* what;
        std::vector<std::string> steps;
        const char* shown;  // what the box says while it waits; null: no box is left
        const char* selected;
    } cases[] = {
        {"no game holds the text",
         {"/zelda\r", ""},
         "No game's name or description holds \"zelda\".",
         "GAME01.GB"},
        {"n without a search", {"n", ""}, "There is no search to repeat yet", "GAME01.GB"},
        {"the key that closes the box does only that", {"n", "", "/"}, nullptr, "GAME01.GB"},
        {"keys typed ahead are no answer to the box", {"/zelda\r/game07\r"}, nullptr, "GAME07.GB"},
        {"nor after n", {"n/game07\r"}, nullptr, "GAME07.GB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(12);
        const Screen before = screen();
        for (const std::string& step : c.steps)
            if (step.empty())
                virt::mouseMove(1, 1);
            else
                virt::burst(step);
        EXPECT_FALSE(run());
        EXPECT_EQ(session.current->gameName.str(), c.selected);
        if (c.shown != nullptr) {
            bool found = false;
            for (int row = 2; row <= 23; ++row)
                found = found || virt::rowText(row).find(c.shown) != std::string::npos;
            EXPECT_TRUE(found) << c.shown;
        } else if (std::string(c.selected) == "GAME01.GB") {
            EXPECT_EQ(screen(), before);
        }
    }
}

TEST_F(MainLoop, ThePointerIsBackAfterTheFindAndItsBox) {
    for (const char* keys : {"/game07\r", "/zelda\r", "n"}) {
        SCOPED_TRACE(keys);
        start(12, true);
        virt::mouseMove(30, 20);
        virt::burst(keys);
        virt::mouseMove(30, 20);  // a moment in which no key comes: the box, if any, waits
        virt::keys(" ");          // the key that closes it (or a key without a command)
        virt::mouseMove(30, 20);
        EXPECT_FALSE(run());
        int col = 0, row = 0;
        EXPECT_TRUE(dos::mousePointerCell(col, row));
    }
}
