#include <gtest/gtest.h>

#include <string>

#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/mouse.h"
#include "dos/virtual.h"
#include "launcher/zl_scrn.h"
#include "tests/unit/screen_fixture.h"

using namespace dos;
using screentest::attrRun;
using screentest::parked;
using screentest::untouchedOutside;

namespace {

std::string times(int n, const std::string& s) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Every cell of a drop shadow: dark grey on black over the background's ░.
void expectShadow(int col, int row, int length) {
    EXPECT_TRUE(attrRun(col, row, length, 8));
    EXPECT_EQ(virt::text(col, row, length), times(length, "░")) << "row " << row;
}

// A box's frame and the shadow one row lower and two columns further right.
void expectBox(int left, int top, int right, int bottom) {
    const int width = right - left + 1;
    EXPECT_EQ(virt::text(left, top, width), "┌" + times(width - 2, "─") + "┐");
    for (int row = top + 1; row < bottom; ++row) {
        EXPECT_EQ(virt::text(left, row, 1), "│");
        EXPECT_EQ(virt::text(right, row, 1), "│");
    }
    EXPECT_EQ(virt::text(left, bottom, width), "└" + times(width - 2, "─") + "┘");
    EXPECT_TRUE(attrRun(left, top, width, 30));
    EXPECT_TRUE(attrRun(left, bottom, width, 30));
    for (int row = top + 1; row <= bottom; ++row) expectShadow(right + 1, row, 2);
    expectShadow(left + 2, bottom + 1, width);
    EXPECT_EQ(virt::attr(right + 1, top), 59) << "no shadow beside the top row";
    EXPECT_EQ(virt::attr(left + 1, bottom + 1), 59) << "shadow starts two columns right";
    EXPECT_EQ(virt::attr(right + 3, top + 1), 59) << "shadow is two cells wide";
}

// Checks that text sits centred in the interior, with an odd blank on the right.
void expectCentred(int left, int right, int row, int attr) {
    std::string line = virt::text(left, row, right - left + 1);
    auto first = line.find_first_not_of(' ');
    auto last = line.find_last_not_of(' ');
    ASSERT_NE(first, std::string::npos) << "row " << row << " is empty";
    auto trailing = line.size() - 1 - last;
    EXPECT_TRUE(trailing == first || trailing == first + 1)
        << "row " << row << ": '" << line << "'";
    EXPECT_TRUE(
        attrRun(left + static_cast<int>(first), row, static_cast<int>(last - first + 1), attr));
}

}  // namespace

TEST(Background, FillsBannerBackdropAndBottomBarAndLeavesRow25Cleared) {
    screentest::start(false);
    textattr(0x4F);
    clrscr();  // a screen left in another colour: bkscreen must clear it in attribute 0
    bkscreen();
    EXPECT_EQ(
        virt::rowText(1),
        times(14, " ") + "Z U X   L A U N C H E R : Zuxwell Launcher Utilility" + times(14, " "));
    EXPECT_TRUE(attrRun(1, 1, 80, 30));
    for (int row = 2; row <= 23; ++row) {
        EXPECT_EQ(virt::rowText(row), times(80, "░"));
        EXPECT_TRUE(attrRun(1, row, 80, 59));
    }
    EXPECT_EQ(virt::text(1, 24, 1), " ");
    EXPECT_NE(virt::text(2, 24, 1), " ") << "the credit starts in column 2";
    EXPECT_EQ(virt::text(67, 24, 14), " v0.6.2 06/96 ");
    EXPECT_TRUE(attrRun(1, 24, 80, 30));
    EXPECT_EQ(virt::rowText(25), times(80, " "));
    EXPECT_TRUE(attrRun(1, 25, 80, 0));
    EXPECT_TRUE(parked());
}

TEST(Title, DrawsLogoSubtitleCreditsAndShadowsInsideItsRectangle) {
    screentest::start(false);
    bkscreen();
    const Screen background = screen();
    title();

    expectBox(13, 5, 67, 10);
    expectBox(20, 13, 59, 16);

    EXPECT_EQ(virt::text(33, 6, 32), "╥   ╓──┐╥  ┬╓──┐╓──┐╥  ┬╥──┐╓──┐");
    EXPECT_EQ(virt::text(33, 7, 32), "║   ╟──┤║  │║  │║   ╟──┤╟─  ╟─┬┘");
    EXPECT_EQ(virt::text(33, 8, 32), "╨──┘╨  ┴╙──┘╨  ┴╙──┘╨  ┴╨──┘╨ ┴ ");
    const int logoAttr[] = {31, 29, 21};
    for (int i = 0; i < 3; ++i) {
        int row = 6 + i;
        EXPECT_TRUE(attrRun(33, row, i == 2 ? 31 : 32, logoAttr[i]));
        EXPECT_TRUE(attrRun(16, row, 13, logoAttr[i]));
        // ZUX fills columns 16–28 and no more; the rest of the row is blank interior.
        EXPECT_EQ(virt::text(14, row, 2) + virt::text(29, row, 4) + virt::text(65, row, 2),
                  times(8, " "));
        EXPECT_TRUE(attrRun(14, row, 2, 30));
        EXPECT_TRUE(attrRun(29, row, 4, 30));
    }
    std::string zux;
    for (int row = 6; row <= 8; ++row) zux += virt::text(16, row, 1) + virt::text(28, row, 1);
    EXPECT_NE(zux, times(6, " ")) << "the logo's ZUX uses both of its end columns";

    EXPECT_EQ(virt::text(14, 9, 53), times(14, " ") + "Zuxwell Launcher Utility" + times(15, " "));
    EXPECT_TRUE(attrRun(28, 9, 24, 27));

    expectCentred(21, 58, 14, 31);
    expectCentred(21, 58, 15, 31);
    std::string contact = virt::text(21, 15, 38);
    EXPECT_EQ(contact[contact.find_first_not_of(' ')], '(');
    EXPECT_EQ(contact[contact.find_last_not_of(' ')], ')');

    EXPECT_TRUE(untouchedOutside(background, 13, 5, 69, 17));
    EXPECT_TRUE(parked());
}

TEST(Byebye, DrawsTheGoodbyeBoxWithoutWaiting) {
    screentest::start(false);
    bkscreen();
    const Screen background = screen();
    byebye();  // an empty script: a wait here would throw
    expectBox(20, 8, 60, 12);
    EXPECT_EQ(virt::text(26, 9, 30), "Thanks for using ZUX Launcher,");
    EXPECT_TRUE(attrRun(26, 9, 30, 19));
    for (int row = 10; row <= 11; ++row) {
        std::string line = virt::text(21, row, 39);
        ASSERT_NE(line.find_first_not_of(' '), std::string::npos) << "row " << row;
        auto col = 21 + static_cast<int>(line.find_first_not_of(' '));
        EXPECT_EQ(virt::attr(col, row), row == 10 ? 19 : 31);
    }
    EXPECT_TRUE(untouchedOutside(background, 20, 8, 62, 13));
    EXPECT_TRUE(parked());
}

TEST(Shadow, RecoloursCellsAndKeepsTheirCharacters) {
    screentest::start(false);
    writeat(1, 3, 0x1E, "abcdefgh");
    textattr(8);
    gotoxy(2, 3);
    shadow(5);
    EXPECT_EQ(virt::text(1, 3, 8), "abcdefgh");
    EXPECT_EQ(virt::attr(1, 3), 0x1E);
    EXPECT_TRUE(attrRun(2, 3, 5, 8));
    EXPECT_EQ(virt::attr(7, 3), 0x1E);
    EXPECT_EQ(wherex(), 7);
}

TEST(Hotkey, DrawsBracketsAndKeyAtTheCursor) {
    screentest::start(false);
    writeat(5, 3, 0x1E, "E");
    hotkey("F1");
    EXPECT_EQ(virt::text(5, 3, 5), "E[F1]");
    EXPECT_TRUE(attrRun(5, 3, 1, 0x1E));
    EXPECT_TRUE(attrRun(6, 3, 1, 19));
    EXPECT_TRUE(attrRun(7, 3, 2, 31));
    EXPECT_TRUE(attrRun(9, 3, 1, 19));
}

// The wait ends on a key or a button that counts; the key that ends it is read whole.
TEST(Waitinput, EndsOnAKeyOrAButtonThatCounts) {
    struct Case {
        const char* name;
        bool mouse, releaseFirst, centreCounts;
        char button;  // a click before the key 'z'; 0 for none
        bool heldBefore;
        bool endsBeforeZ;
    };
    const Case cases[] = {
        {"key without a mouse", false, false, true, 0, false, false},
        {"key with a mouse", true, false, true, 0, false, false},
        {"left click", true, false, true, 'L', false, true},
        {"right click", true, true, false, 'R', false, true},
        {"centre click when it counts", true, false, true, 'C', false, true},
        {"centre click when it does not", true, true, false, 'C', false, false},
        {"a held button does not count after a release wait", true, true, true, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screentest::start(c.mouse);
        if (c.heldBefore) {
            mouseReport(10, 10, true, false, false);
            QueryMouse(mouse().mouseX, mouse().mouseY, mouse().mouseL, mouse().mouseC,
                       mouse().mouseR);
            virt::mouseRelease(10, 10);
        }
        if (c.button) virt::click(10, 10, c.button);
        virt::extendedKey(scan::f1);  // consumed whole when it ends the wait
        virt::keys("z");
        waitinput(c.releaseFirst, c.centreCounts);
        if (c.endsBeforeZ) {
            EXPECT_EQ(getch(), 0);
            EXPECT_EQ(getch(), scan::f1);
        }
        EXPECT_EQ(getch(), 'z');
        EXPECT_THROW(getch(), virt::ScriptExhausted);
    }
}

// The whole screen in one pattern of characters and attributes, so a cell put back in the
// wrong place or from the wrong copy shows.
void patternScreen(char base) {
    for (int row = 1; row <= screenHeight; ++row) {
        gotoxy(1, row);
        for (int col = 1; col <= screenWidth; ++col) {
            textattr((col + row) % 128);
            putch(base + (col * 7 + row) % 26);
        }
    }
}

// Passes when every cell of the rectangle is as in before.
testing::AssertionResult insideAsBefore(const Screen& before, int left, int top, int right,
                                        int bottom) {
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col)
            if (cellAt(col, row) != before[(row - 1) * screenWidth + col - 1])
                return testing::AssertionFailure() << "cell (" << col << ", " << row << ")";
    return testing::AssertionSuccess();
}

TEST(SavedRect, PutsTheCoveredCellsBackAtScopeEndOrWhenRestoredEarly) {
    struct Case {
        const char* name;
        int left, top, right, bottom;
        bool early;
    } cases[] = {
        {"a dialog's rectangle", 20, 7, 62, 11, false},
        {"the whole screen, larger than any fixed save area", 1, 1, 80, 25, false},
        {"one cell", 80, 25, 80, 25, false},
        {"restored before the scope ends", 26, 7, 53, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screentest::start(false);
        patternScreen('a');
        const Screen before = screen();
        {
            SavedRect under(c.left, c.top, c.right, c.bottom);
            patternScreen('A');
            if (c.early) {
                under.restore();
                EXPECT_TRUE(insideAsBefore(before, c.left, c.top, c.right, c.bottom));
                // Drawn after the restore, so the scope's end must not put it back.
                writeat(c.left, c.top, 0x1F, "Z");
            }
        }
        if (c.early) {
            EXPECT_EQ(cellAt(c.left, c.top).ch, 'Z');
        } else {
            EXPECT_TRUE(insideAsBefore(before, c.left, c.top, c.right, c.bottom));
        }
        if (c.left > 1) {
            EXPECT_EQ(cellAt(1, 1).ch, 'A' + (7 + 1) % 26);  // outside: not put back
        }
    }
}

TEST(SavedRect, ARectangleOffTheScreenSavesAndRestoresNothing) {
    screentest::start(false);
    patternScreen('a');
    {
        SavedRect under(70, 20, 81, 26);
        patternScreen('A');
    }
    EXPECT_EQ(cellAt(75, 22).ch, 'A' + (75 * 7 + 22) % 26);
}
