// The game submenu on the virtual console: its box, the commands and what they store.
#include "launcher/submenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/mouse.h"
#include "dos/virtual.h"
#include "launcher/gameboxes.h"
#include "launcher/options.h"
#include "launcher/zl_scrn.h"
#include "launcher/zuxl.h"
#include "tests/unit/launcher_fixture.h"
#include "tests/unit/screen_fixture.h"

using namespace dos;
using launchertest::readFile;

namespace {

std::string rule(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "─";
    return s;
}

class Submenu : public launchertest::LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        session.exeName = "zux-dos.exe";
        session.gamePath = ".\\";
        game = launchertest::addGame(session, "GAME1.GB");
        session.current = game;
        filldefault(session, 0);
    }

    // A screen full of marks, so that a restore that misses a cell shows.
    static Screen patterned() {
        for (int row = 1; row <= 24; ++row) {
            gotoxy(1, row);
            textattr(row % 16);
            for (int col = 1; col <= 80; ++col) putch('a' + (row * 80 + col) % 26);
        }
        return screen();
    }

    gbfile* game = nullptr;
};

TEST_F(Submenu, BoxShowsFrameLabelsAndTheGamesValues) {
    game->gameDiz[0] = "Line one";
    game->gameDiz[3] = "Last line";
    drawsub();
    updatesub(session);
    const std::vector<std::string> expected = {
        "┌────────────────────────────────────────────┤ GAME1.GB    ├┐",
        "│ [E]dit Description                                        │",
        "│ Line one                                                  │",
        "│                                                           │",
        "│                                                           │",
        "│ Last line                                                 │",
        "├───────────────────────────────────────────────────────────┤",
        "│ [G]IF File                                                │",
        "│ ZUX-DOS.GIF                                               │",
        "├────────────────┬────────────────────┬─────────────────────┤",
        "│ E[x]it submenu │ [S]ave Game Config │ [CR] = GG Code Menu │",
        "└────────────────┴────────────────────┴─────────────────────┘",
    };
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(virt::text(7, 4 + i, 61), expected[i]) << "row " << 4 + i;
    EXPECT_TRUE(screentest::parked());

    EXPECT_TRUE(screentest::attrRun(7, 4, 46, 0x1E));
    EXPECT_TRUE(screentest::attrRun(54, 4, 8, 0x1B));
    for (int row : {6, 7, 8, 9, 12}) EXPECT_TRUE(screentest::attrRun(9, row, 57, 0x70)) << row;
    EXPECT_TRUE(screentest::attrRun(66, 6, 2, 0x1E));
    // Each label: bracket, key, bracket.
    for (auto [col, row, keyLength] : std::vector<std::tuple<int, int, int>>{
             {9, 5, 1}, {9, 11, 1}, {10, 14, 1}, {26, 14, 1}, {47, 14, 2}}) {
        EXPECT_EQ(virt::attr(col, row), 0x13) << col << "," << row;
        EXPECT_TRUE(screentest::attrRun(col + 1, row, keyLength, 0x1F)) << col << "," << row;
        EXPECT_EQ(virt::attr(col + 1 + keyLength, row), 0x13) << col << "," << row;
    }
    EXPECT_TRUE(screentest::attrRun(51, 14, 16, 0x1E));
    // Shadow: right of rows 5–15 and under the box, one row down and two columns over.
    EXPECT_EQ(virt::attr(68, 4), 0);
    for (int row = 5; row <= 15; ++row) EXPECT_TRUE(screentest::attrRun(68, row, 2, 0x08)) << row;
    EXPECT_EQ(virt::attr(8, 16), 0);
    EXPECT_TRUE(screentest::attrRun(9, 16, 61, 0x08));
}

TEST_F(Submenu, GameWithoutDescriptionShowsOnlyItsNameWhereAnotherGamesLinesStood) {
    drawsub();
    game->gameDiz[1] = "Stale text of another game";
    updatesub(session);
    gbfile* plain = launchertest::addGame(session, "PLAIN.GB");
    session.current = plain;
    updatesub(session);
    EXPECT_EQ(virt::text(9, 6, 57), std::string("PLAIN.GB") + std::string(49, ' '));
    for (int row = 7; row <= 9; ++row)
        EXPECT_EQ(virt::text(9, row, 57), std::string(57, ' ')) << row;
}

TEST_F(Submenu, DescriptionEditIsStoredOnlyWhenConfirmed) {
    struct Case {
        const char* answer;
        std::vector<std::string> stored;
    };
    const std::vector<std::string> before = {"Old one", "", "Third", "Fourth"};
    for (const Case& c : {Case{"y", {"Old new", "", "Third", "Fourth!"}}, Case{"n", before}}) {
        SCOPED_TRACE(c.answer);
        for (int i = 0; i < 4; ++i) game->gameDiz[i] = before[i];
        virt::keys("e");
        virt::keys("\b\b\bnew\r");  // line 0 changed
        virt::keys("typed\x1b");    // Esc gives line 1 back its empty text
        virt::keys("\r");           // line 2 kept
        virt::keys("!\r");          // line 3 extended
        virt::keys(c.answer);
        virt::keys("x");
        submenu(session);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(game->gameDiz[i].str(), c.stored[i]) << "line " << i;
        EXPECT_EQ(virt::pending(), 0);
    }
}

TEST_F(Submenu, BackgroundNameIsStoredInUpperCaseWhenConfirmed) {
    struct Case {
        const char* typed;
        const char* answer;
        const char* stored;
    };
    const std::string erase(11, '\b');  // the default name has 11 characters
    for (const Case& c : {Case{"pic.gif", "y", "PIC.GIF"}, Case{"", "y", ""},
                          Case{"pic.gif", "n", "ZUX-DOS.GIF"}}) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.answer);
        session.mainset.bground = "ZUX-DOS.GIF";
        virt::keys("g" + erase + c.typed + "\r" + c.answer + "x");
        submenu(session);
        EXPECT_EQ(session.mainset.bground.str(), c.stored);
    }
}

TEST_F(Submenu, APictureNameLongerThanItsFieldIsKeptWhole) {
    // 59 characters, two more than the field shows; the last bytes of the game's option file,
    // without a line end, as a text editor may save it.
    const std::string name = std::string(55, 'P') + ".GIF";
    struct Case {
        const char* what;
        const char* keys;
        std::string stored;
    } cases[] = {
        {"Esc", "\x1b", name},
        {"Enter without typing", "\r", name},
        {"Backspace beyond the field", "\b\r", name.substr(0, 58)},
        {"Backspace into the field, then a letter", "\b\b\b\bx\r", name.substr(0, 55) + "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screentest::start(false);
        launchertest::writeFile("GAME1.dat", "-background " + name);
        filldefault(session, gameOptions);
        ASSERT_EQ(session.mainset.bground.str(), name);
        // Edit, yes to the name, save, yes, a key for the message; the submenu stays open.
        virt::keys(std::string("g") + c.keys + "ysyk");
        EXPECT_THROW(submenu(session), virt::ScriptExhausted);
        EXPECT_EQ(session.mainset.bground.str(), c.stored);
        EXPECT_EQ(readFile("GAME1.dat"), "-background " + c.stored + "\r\n");
        std::string shown = c.stored.substr(0, 57);
        EXPECT_EQ(virt::text(9, 12, 57), shown + std::string(57 - shown.size(), ' '));
        EXPECT_EQ(virt::text(66, 12, 2), " │") << "the frame";
        EXPECT_TRUE(screentest::attrRun(66, 12, 2, 0x1E));
    }
}

TEST_F(Submenu, SaveWritesTheGameOptionFileAndKeepsTheMessageUpUntilAKey) {
    session.mainset.vperiod = "100";
    session.mainset.color0 = "RED";
    // Description lines that show which of their cells the boxes leave alone.
    const std::string diz[] = {"", std::string(57, 'b'), std::string(57, 'c'),
                               std::string(57, 'd')};
    for (int i = 0; i < 4; ++i) game->gameDiz[i] = diz[i];
    virt::keys("sy");
    // The script ends while the saved-file message waits for its key.
    EXPECT_THROW(submenu(session), virt::ScriptExhausted);
    EXPECT_EQ(readFile("GAME1.dat"), "-vp 100\r\n-c0 red\r\n");

    // The saved-file screen, cell by cell: the message stands over the question it answers,
    // whose top line still shows above it.
    struct Cells {
        int col, row;
        std::string text;
        int attr;
    };
    const Cells cells[] = {
        {20, 7, "bbbbbb", 0x70},
        {26, 7, "┌" + rule(23) + "┐", 0x1E},
        {51, 7, "bbbbbbbbbbbb", 0x70},
        {20, 8, "┌" + rule(39) + "┐", 0x1E},
        {61, 8, "cc", 0x70},
        {20, 9, "│", 0x1E},
        {21, 9, "     GAME1.DAT    saved hit a key.     ", 0x1F},
        {60, 9, "│", 0x1E},
        {61, 9, "dd", 0x08},
        {20, 10, "└" + rule(39) + "┘", 0x1E},
        {61, 10, "──", 0x08},
        {20, 11, "  ", 0x1E},
        {22, 11, std::string(41, ' '), 0x08},
    };
    for (const Cells& c : cells) {
        SCOPED_TRACE("column " + std::to_string(c.col) + ", row " + std::to_string(c.row));
        const int length = static_cast<int>(utf8ToCp437(c.text).size());
        EXPECT_EQ(virt::text(c.col, c.row, length), c.text);
        EXPECT_TRUE(screentest::attrRun(c.col, c.row, length, c.attr));
    }

    // The key puts back the question and the message at once.
    virt::keys("syk");
    EXPECT_THROW(submenu(session), virt::ScriptExhausted);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(virt::text(9, 6 + i, 57), diz[i]) << "line " << i;
    EXPECT_TRUE(screentest::attrRun(9, 7, 57, 0x70));
    EXPECT_TRUE(screentest::attrRun(68, 7, 2, 0x08));

    // Refused: nothing is written.
    std::filesystem::remove("GAME1.dat");
    virt::keys("snx");
    submenu(session);
    EXPECT_EQ(readFile("GAME1.dat"), "<none>");
}

TEST_F(Submenu, SaveConfirmedByAClickWaitsForANewPress) {
    screentest::start(true);
    virt::click(26, 14);  // [S]
    // "Y" of the question, the button held a moment: it is still down when the question ends.
    virt::mousePress(43, 9);
    virt::mousePress(43, 9);
    virt::mouseRelease(43, 9);
    EXPECT_THROW(submenu(session), virt::ScriptExhausted);
    EXPECT_EQ(virt::text(39, 9, 16), "saved hit a key.");
    EXPECT_NE(readFile("GAME1.dat"), "<none>");
}

TEST_F(Submenu, OnlyExitCommandsLeaveAndLeavingRestoresTheScreen) {
    struct Case {
        const char* name;
        std::function<void()> script;
        bool leaves;
    };
    const std::vector<Case> cases = {
        {"X", [] { virt::keys("X"); }, true},
        {"x", [] { virt::keys("x"); }, true},
        {"Esc", [] { virt::keys("\x1b"); }, true},
        {"click on [x]", [] { virt::click(11, 14); }, true},
        {"right click anywhere", [] { virt::click(1, 1, 'R'); }, true},
        {"centre click on [x]", [] { virt::click(11, 14, 'C'); }, false},
        {"left click outside the labels", [] { virt::click(30, 8); }, false},
        {"cursor key", [] { virt::extendedKey(scan::left); }, false},
        {"function key", [] { virt::extendedKey(scan::f1); }, false},
        {"other letter", [] { virt::keys("q"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screentest::start(true);
        const Screen before = patterned();
        c.script();
        if (c.leaves) {
            submenu(session);
            EXPECT_EQ(virt::pending(), 0);
            EXPECT_TRUE(screen() == before);
            int col, row;
            EXPECT_FALSE(mousePointerCell(col, row));
        } else {
            EXPECT_THROW(submenu(session), virt::ScriptExhausted);
            EXPECT_EQ(virt::text(54, 4, 8), "GAME1.GB");
        }
    }
}

}  // namespace
