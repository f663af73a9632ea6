#include "dos/console.h"

#include <gtest/gtest.h>

#include <vector>

#include "dos/cp437.h"
#include "dos/mouse.h"
#include "dos/virtual.h"

using namespace dos;

TEST(Console, LiteralsAreCodePage437) {
    EXPECT_EQ("┌─┤ [C]olours"_cp, "\xDA\xC4\xB4 [C]olours");
    EXPECT_EQ("◄░■►√é"_cp, "\x11\xB0\xFE\x10\xFB\x82");
    EXPECT_EQ(cp437ToUtf8(std::string_view("\xB0\x00", 2)), "░ ");
}

TEST(Console, TextWrapsAndNeverScrolls) {
    virt::reset();
    textattr(0x1E);
    gotoxy(79, 1);
    cputs("abc");
    EXPECT_EQ(virt::text(79, 1, 2), "ab");
    EXPECT_EQ(virt::text(1, 2, 1), "c");
    EXPECT_EQ(virt::attr(1, 2), 0x1E);
    EXPECT_EQ(wherex(), 2);
    gotoxy(79, 25);
    cputs("xyz");
    EXPECT_EQ(virt::text(79, 25, 2), "xy");
    EXPECT_EQ(virt::text(1, 1, 1), " ");  // nothing scrolled or wrapped to the top
    cprintf("%d", 5);
}

TEST(Console, SaveAndRestoreOfARectangleIsExact) {
    virt::reset();
    for (int row = 1; row <= 25; ++row) {
        textattr(row);
        gotoxy(1, row);
        for (int col = 1; col <= 80; ++col) putch('A' + (row + col) % 26);
    }
    Screen before = screen();
    std::vector<unsigned char> saved(2 * 11 * 4);
    ASSERT_TRUE(gettext(10, 5, 20, 8, saved.data()));
    EXPECT_EQ(saved[0], before[4 * 80 + 9].ch);
    EXPECT_EQ(saved[1], before[4 * 80 + 9].attr);
    textattr(0);
    clrscr();
    ASSERT_TRUE(puttext(10, 5, 20, 8, saved.data()));
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) {
            bool inside = col >= 10 && col <= 20 && row >= 5 && row <= 8;
            Cell expected = inside ? before[(row - 1) * 80 + col - 1] : Cell{' ', 0};
            ASSERT_EQ(cellAt(col, row), expected) << col << "," << row;
        }
    EXPECT_FALSE(gettext(70, 1, 81, 2, saved.data()));
}

TEST(Console, KeysComeInDosCodesAndAScriptThatRunsOutFailsClearly) {
    virt::reset(false);
    virt::keys("a");
    virt::extendedKey(scan::f1);
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), scan::f1);
    EXPECT_THROW(getch(), virt::ScriptExhausted);
}

TEST(Console, QuickClickIsLatchedAcrossTwoQueries) {
    virt::reset(true);
    virt::keys("x");
    ASSERT_NE(mouseVector(), 0);
    MouseRegs r;
    r.ax = 0;
    int33(r);
    EXPECT_EQ(r.ax, -1);
    EXPECT_EQ(r.bx, 3);
    // press and release both arrive before the program looks
    mouseReport(5, 3, true, false, false);
    mouseReport(5, 3, false, false, false);
    r.ax = 3;
    int33(r);
    EXPECT_EQ(r.bx & 1, 1);
    EXPECT_EQ(r.cx, 32);
    EXPECT_EQ(r.dx, 16);
    r.ax = 3;
    int33(r);
    EXPECT_EQ(r.bx & 1, 0);
}
