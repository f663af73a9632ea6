// The Game Genie code menu on the virtual console: the slots, switching, editing, leaving.
#include "launcher/codemenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/mouse.h"
#include "dos/virtual.h"
#include "launcher/gameboxes.h"
#include "launcher/mousefnc.h"
#include "launcher/zl_scrn.h"
#include "launcher/zuxl.h"
#include "tests/unit/launcher_fixture.h"
#include "tests/unit/screen_fixture.h"

using namespace dos;

namespace {

// Puts one game in the session and makes it the current one. The menu calls get only the session,
// so each test sets up slots through `game` and reads the menu's changes back through the same
// pointer.
class Genie : public launchertest::LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        game = launchertest::addGame(session, "GAME1.GB");
        session.current = game;
    }

    gbfile* game = nullptr;
};

// The box is 57 cells wide from column 10 and 15 rows high from row 3, so slot n stands in row 5 +
// n: slot 3 in row 8. The mouse positions in the tests below rest on this layout.
TEST_F(Genie, BoxShowsFrameAndEverySlot) {
    // Slot 0 fills both fields to the last cell, 11 for the code and 33 for the description, so a
    // cut or an overrun would show. Slot 3 is filled but off, and the others stay empty.
    game->genieCode[0] = "ABCDEFGHIJK";
    game->genieDiz[0] = "A description of 33 characters...";
    game->genieActive[0] = 1;
    game->genieCode[3] = "0A1-B2C";
    game->genieDiz[3] = "Lives";
    drawgenie();
    updategenie(session);
    const std::vector<std::string> expected = {
        "┌─────────────────────────────────────────┤ Game Genie ├┐",
        "│ On/Off  Code        Description                       │",
        "│ [0] (√) ABCDEFGHIJK A description of 33 characters... │",
        "│ [1] ( )                                               │",
        "│ [2] ( )                                               │",
        "│ [3] ( ) 0A1-B2C     Lives                             │",
        "│ [4] ( )                                               │",
        "│ [5] ( )                                               │",
        "│ [6] ( )                                               │",
        "│ [7] ( )                                               │",
        "│ [8] ( )                                               │",
        "│ [9] ( )                                               │",
        "├───────────────┬────────────────┬──────────────────────┤",
        "│  E[x]it Menu  │ [E]dit a code  │  [CR] = run ZUX-DOS  │",
        "└───────────────┴────────────────┴──────────────────────┘",
    };
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(virt::text(10, 3 + i, 57), expected[i]) << "row " << 3 + i;
    EXPECT_TRUE(screentest::parked());

    // The run covers the ten letters of the title and the blank after them.
    EXPECT_TRUE(screentest::attrRun(54, 3, 11, 0x1B));
    EXPECT_TRUE(screentest::attrRun(10, 4, 56, 0x1E));
    // A filled slot's number is bright, an empty one's is dim.
    EXPECT_EQ(virt::attr(12, 8), 0x13);
    EXPECT_EQ(virt::attr(13, 8), 0x1F);
    EXPECT_EQ(virt::attr(14, 8), 0x13);
    // In an empty slot the brackets and the digit share one colour; in a filled one the digit
    // stands out from its brackets.
    EXPECT_TRUE(screentest::attrRun(12, 9, 3, 0x19));
    EXPECT_EQ(virt::attr(17, 5), 0x1D);
    EXPECT_TRUE(screentest::attrRun(15, 5, 2, 0x1B));
    EXPECT_TRUE(screentest::attrRun(18, 5, 2, 0x1B));
    // Code and description fields keep their colour in empty slots too. Columns 31 and 65 are the
    // blanks that end the two fields.
    for (int row = 5; row <= 14; ++row) {
        EXPECT_TRUE(screentest::attrRun(20, row, 11, 0x70)) << row;
        EXPECT_EQ(virt::attr(31, row), 0x1E) << row;
        EXPECT_TRUE(screentest::attrRun(32, row, 33, 0x70)) << row;
        EXPECT_EQ(virt::attr(65, row), 0x1E) << row;
    }
    EXPECT_EQ(virt::attr(14, 16), 0x13);
    EXPECT_EQ(virt::attr(15, 16), 0x1F);
    EXPECT_EQ(virt::attr(46, 16), 0x13);
    EXPECT_TRUE(screentest::attrRun(47, 16, 2, 0x1F));
    EXPECT_TRUE(screentest::attrRun(49, 16, 2, 0x13));  // "]" and the blank after it
    // The shadow lies one row down and two columns right of the box: columns 67 and 68 from row 4,
    // and row 18 from column 12. The cells just before it, in row 3 and in column 11, must stay
    // untouched.
    EXPECT_EQ(virt::attr(67, 3), 0);
    for (int row = 4; row <= 17; ++row) EXPECT_TRUE(screentest::attrRun(67, row, 2, 0x08)) << row;
    EXPECT_EQ(virt::attr(11, 18), 0);
    EXPECT_TRUE(screentest::attrRun(12, 18, 57, 0x08));
}

TEST_F(Genie, DigitsSwitchOnlySlotsThatHoldACode) {
    struct Case {
        const char* name;
        std::function<void()> script;
        int16_t slot3, slot4;
    };
    const std::vector<Case> cases = {
        {"digit of a filled slot", [] { virt::keys("3"); }, 1, 0},
        {"the same digit again", [] { virt::keys("33"); }, 0, 0},
        {"digit of an empty slot", [] { virt::keys("4"); }, 0, 0},
        {"click on [3]", [] { virt::click(13, 8); }, 1, 0},
        {"click on [4]", [] { virt::click(13, 9); }, 0, 0},
        {"function key", [] { virt::extendedKey(scan::f3); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screentest::start(true);
        game->genieCode[3] = "0A1-B2C";
        // The same game serves every case, so both switches go back to off first. Otherwise slot
        // 3, left on by the first case, would still be on after the two switches of "33", where 0
        // is expected.
        game->genieActive[3] = game->genieActive[4] = 0;
        c.script();
        // Leaves the menu; without a leaving key it would wait for more input and the script would
        // run out.
        virt::keys("x");
        EXPECT_EQ(geniemenu(session), 0);
        EXPECT_EQ(game->genieActive[3], c.slot3);
        EXPECT_EQ(game->genieActive[4], c.slot4);
        EXPECT_TRUE(game->genieCode[4].empty());
    }
}

// A script runs through the prompts in order: "e", the slot's digit, the code, Enter, the
// description, Enter, then "y" or "n". The fields open with the stored text, so seven backspaces
// empty "0A1-B2C" and five empty "Lives". Emptying the code also switches the slot off but keeps
// its description, while a new description alone leaves it on. Blanks are dropped as they are
// typed: "abc def ghijk" is 13 keys, yet all 11 letters fit.
TEST_F(Genie, EditStoresTheCodeInUpperCaseOnlyWhenConfirmed) {
    struct Case {
        const char* name;
        const char* script;
        int slot;
        const char* code;
        const char* diz;
        int16_t active;
    };
    const std::vector<Case> cases = {
        {"new code", "e4ab-cd\rBig Lives\ry", 4, "AB-CD", "Big Lives", 0},
        {"refused", "e4ab-cd\rBig Lives\rn", 4, "", "", 0},
        {"number prompt cancelled", "e\x1b", 4, "", "", 0},
        {"a blank typed in a code", "e4ab cd\r\ry", 4, "ABCD", "", 0},
        {"a blank takes no place at the limit", "e4abc def ghijk\r\ry", 4, "ABCDEFGHIJK", "", 0},
        {"code of a slot that is on emptied", "e3\b\b\b\b\b\b\b\r\ry", 3, "", "Lives", 0},
        {"description of a slot that is on changed", "e3\r\b\b\b\b\bJumps\ry", 3, "0A1-B2C",
         "Jumps", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->genieCode[3] = "0A1-B2C";
        game->genieDiz[3] = "Lives";
        game->genieActive[3] = 1;
        game->genieCode[4].clear();
        game->genieDiz[4].clear();
        virt::keys(c.script);
        virt::keys("x");
        EXPECT_EQ(geniemenu(session), 0);
        EXPECT_EQ(game->genieCode[c.slot].str(), c.code);
        EXPECT_EQ(game->genieDiz[c.slot].str(), c.diz);
        EXPECT_EQ(game->genieActive[c.slot], c.active);
        // The final "x" must have been read by the menu itself, so no prompt took fewer keys than
        // its script holds.
        EXPECT_EQ(virt::pending(), 0);
    }
}

TEST_F(Genie, SlotsShowTheStoredStateAgainAfterEachCommand) {
    struct Case {
        const char* name;
        const char* script;
        int col, row;
        std::string shown;
    };
    // None of these scripts leaves the menu, so the box is still up when its cells are read.
    const std::vector<Case> cases = {
        {"switched on", "3", 17, 8, "√"},
        {"switched off again", "33", 17, 8, " "},
        {"edit refused", "e3XYZ\rnew text\rn", 20, 8, "0A1-B2C     Lives"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->genieCode[3] = "0A1-B2C";
        game->genieDiz[3] = "Lives";
        game->genieActive[3] = 0;
        virt::keys(c.script);
        // The script ends while the menu waits for its next command.
        EXPECT_THROW(geniemenu(session), virt::ScriptExhausted);
        // The width is counted in CP437 bytes, one for each cell: "√" takes three bytes in UTF-8
        // but only one cell on the screen.
        EXPECT_EQ(virt::text(c.col, c.row, static_cast<int>(dos::utf8ToCp437(c.shown).size())),
                  c.shown);
    }
}

TEST_F(Genie, LeavingReturnsZeroAndRestoresTheScreen) {
    struct Case {
        const char* name;
        std::function<void()> script;
    };
    const std::vector<Case> cases = {
        {"X", [] { virt::keys("X"); }},
        {"Esc", [] { virt::keys("\x1b"); }},
        {"click on [x]", [] { virt::click(15, 16); }},
        {"right click", [] { virt::click(40, 10, 'R'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screentest::start(true);
        drawsub();
        // Taken with the submenu drawn and before the code menu opens, so the comparison covers
        // all that the box and its shadow overwrote.
        const Screen before = screen();
        c.script();
        EXPECT_EQ(geniemenu(session), 0);
        EXPECT_TRUE(screen() == before);
        EXPECT_EQ(virt::pending(), 0);
    }
}

// The code menu shows the pointer while it is up and, once left, hides it again as the submenu's
// pass had it for the command that opened the menu.
TEST_F(Genie, LeavingHidesThePointerAgainAsTheCallerHadIt) {
    for (const char* keys : {"X", "\x1b"}) {
        SCOPED_TRACE(keys);
        screentest::start(true);
        virt::mouseMove(40, 20);
        virt::keys(keys);
        EXPECT_EQ(geniemenu(session), 0);
        int col = 0, row = 0;
        EXPECT_FALSE(mousePointerCell(col, row));
        // A single show must be enough: if the menu had hidden the pointer once more than it
        // showed it, the pointer would stay away here.
        ShowMouseCursor();
        EXPECT_TRUE(mousePointerCell(col, row)) << "one show brings it back";
    }
}

}  // namespace
