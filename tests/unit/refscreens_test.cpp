// The help and colour reference screens: their frame, their texts and colours, and the wait
// that closes them.
#include "launcher/refscreens.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/console.h"
#include "dos/virtual.h"
#include "launcher/mousefnc.h"
#include "launcher/zl_scrn.h"
#include "screen_fixture.h"

using namespace dos;

namespace {

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The background's ░ in its colour over the whole screen, as the main screen leaves it
// around the frame.
void backdrop() {
    textattr(0x3B);
    gotoxy(1, 1);
    for (int i = 0; i < 80 * 25; ++i) cputs("\xB0");
}

// Draws the screen; the script has to close it. False when the script ran out first.
bool show(void (*draw)()) {
    try {
        draw();
        return true;
    } catch (const virt::ScriptExhausted&) {
        return false;
    }
}

int code(char c) {
    switch (c) {
        case 'w':
            return 0x1F;
        case 'b':
            return 0x19;
        case 'g':
            return 0x1A;
        case 'c':
            return 0x13;
        case 'l':
            return 0x1B;
        case 'm':
            return 0x1D;
        default:
            return 0x1E;
    }
}

// Rows 4 to 18 between the borders (columns 9–70): the text, and its colours as letters:
// y yellow, w white, b light blue, g light green, c cyan, l light cyan, m light magenta.
using Rows = std::vector<std::pair<const char*, const char*>>;

const Rows helpRows = {
    {" 0 - 7  - reg., sprite and window colours. See [F2] for more. ",
     "ywwwwwyybyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyycwwcyyyyyyyyyyy"},
    {" Bright - reg., sprite and window brightness.    (-100 - 100) ",
     "ywwwwwwybyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyggggggggggyy"},
    {" CRC    - Check/don't check cartridge CRC.                    ",
     "ywwwyyyybyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"},
    {" Delay  - Delay/don't delay line interrupts.                  ",
     "ywwwwwyybyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"},
    {" Ifreq  - Set VBlank interrupt freq. Use 0 to disable sync.   ",
     "ywwwwwyybyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyygyyyyyyyyyyyyyyyyyyyy"},
    {" Scheme - regular and sprite color schemes.         (0 - 255) ",
     "ywwwwwwybyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyygggggggyy"},
    {" Sound  - 0 = no sound,            1 = adlib sound            ",
     "ywwwwwyybygyyyyyyyyyyyyyyyyyyyyyyyygyyyyyyyyyyyyyyyyyyyyyyyyyy"},
    {" Stereo - 0 = mono,  1 = normal,   2 = reversed               ",
     "ywwwwwwybygyyyyyyyyyygyyyyyyyyyyyyygyyyyyyyyyyyyyyyyyyyyyyyyyy"},
    {" Swap   - 0 = don't swap,          1 = swap joystick,         ",
     "ywwwwyyybygyyyyyyyyyyyyyyyyyyyyyyyygyyyyyyyyyyyyyyyyyyyyyyyyyy"},
    {"          2 = swap keyboard                                   ",
     "yyyyyyyyyygyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"},
    {" Uper   - Number of interrupts per screen update.    (1 - 20) ",
     "ywwwwyyybyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyggggggyy"},
    {" Video  - 0 = 320x200 w/title,     1 = 320x200 w/o title,     ",
     "ywwwwwyybygyyyyyyyyyyyyyyyyyyyyyyyygyyyyyyyyyyyyyyyyyyyyyyyyyy"},
    {"          2 = 360x144 full screen, 3 = 180x144 full screen    ",
     "yyyyyyyyyygyyyyyyyyyyyyyyyyyyyyyyyygyyyyyyyyyyyyyyyyyyyyyyyyyy"},
    {" Vol    - Volume of 16bit sound card                   (0-15) ",
     "ywwwyyyybyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyggggyy"},
    {" Vper   - Set VBlank interrupt's period.        (100 - 32000) ",
     "ywwwwyyybyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyygggggggggggyy"},
};

const Rows colourRows = {
    {" - COLOUR NAMES -                                             ",
     "ymmmmmmmmmmmmmmmmyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"},
    {" Here is the list of colour names recognized by ZUX-DOS:      ",
     "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"},
    {"  black     blue      green     cyan      red       magenta   ",
     "yywwwwwyyyyywwwwyyyyyywwwwwyyyyywwwwyyyyyywwwyyyyyyywwwwwwwyyy"},
    {"  brown     gray      dkgray    dkblue    dkcyan    dkred     ",
     "yywwwwwyyyyywwwwyyyyyywwwwwwyyyywwwwwwyyyywwwwwwyyyywwwwwyyyyy"},
    {"  dkmagenta yellow    orange    pink      white               ",
     "yywwwwwwwwwywwwwwwyyyywwwwwwyyyywwwwyyyyyywwwwwyyyyyyyyyyyyyyy"},
    {" - COLOUR VALUES -                                            ",
     "ymmmmmmmmmmmmmmmmmyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"},
    {" The colour value looks like #RRGGBB.                         ",
     "yyyyyyyyyyyyyyyyyyyyyyyyyyyyylllllllyyyyyyyyyyyyyyyyyyyyyyyyyy"},
    {" RR - The red value.   (00 - FF)   0 - F are in hex. They are ",
     "yllybyyyyyyyyyyyyyyyyyyygggggggyyyybbbbbbbbbbbbbbbbbbbbbbbbbby"},
    {" GG - The green value. (00 - FF)   equal to 0 - 15 where      ",
     "yllybyyyyyyyyyyyyyyyyyyygggggggyyyybbbbbbbbbbbbbbbbbbbbbyyyyyy"},
    {" BB - The blue value.  (00 - FF)   A = 10, B = 11, ... F = 15 ",
     "yllybyyyyyyyyyyyyyyyyyyygggggggyyyybbbbbbbbbbbbbbbbbbbbbbbbbby"},
    {" Combining red, green and blue gives you different colours.   ",
     "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"},
    {" The greater the RRGGBB values, the brighter the colour.      ",
     "yyyyyyyyyyyyyyyyyllllllyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"},
    {" Eg. #600060 is dark purple, #FFFF00 is light yellow, etc.    ",
     "ybbbylllllllybbbbbbbbbbbbbbbylllllllybbbbbbbbbbbbbbbbbbbbbyyyy"},
    {" - \"DEFAULT\" COLOUR -                                         ",
     "ymmmmmmmmmmmmmmmmmmmmyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"},
    {" A ZUXL colour which is equiv. to the ZUX-DOS default colour. ",
     "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"},
};

}  // namespace

TEST(ReferenceScreens, EveryRowAndColour) {
    struct Case {
        void (*draw)();
        std::string top;
        int titleCol, titleWidth;
        const Rows& rows;
    } cases[] = {
        {drawhelp, "┌" + repeat("─", 53) + "┤ Help ├─┐", 64, 5, helpRows},
        {drawcolor, "┌" + repeat("─", 44) + "┤ Colour Screen ├─┐", 55, 14, colourRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        screentest::start(false);
        backdrop();
        Screen before = screen();
        virt::keys("x");
        ASSERT_TRUE(show(c.draw));

        EXPECT_EQ(virt::text(8, 3, 64), c.top);
        EXPECT_TRUE(screentest::attrRun(8, 3, c.titleCol - 8, 0x1E));
        EXPECT_TRUE(screentest::attrRun(c.titleCol, 3, c.titleWidth, 0x1B));
        EXPECT_TRUE(screentest::attrRun(69, 3, 3, 0x1E));
        for (int row = 4; row <= 18; ++row) {
            auto [text, colours] = c.rows[row - 4];
            EXPECT_EQ(virt::text(8, row, 64), "│" + std::string(text) + "│") << "row " << row;
            for (int col = 9; col <= 70; ++col)
                EXPECT_EQ(virt::attr(col, row), code(colours[col - 9])) << col << "," << row;
            EXPECT_TRUE(screentest::attrRun(8, row, 1, 0x1E));
            EXPECT_TRUE(screentest::attrRun(71, row, 1, 0x1E));
        }
        EXPECT_EQ(virt::text(8, 19, 64), "│" + std::string(18, ' ') + "Press any key to continue." +
                                             std::string(18, ' ') + "│");
        EXPECT_TRUE(screentest::attrRun(8, 19, 19, 0x1E));
        EXPECT_TRUE(screentest::attrRun(27, 19, 26, 0x13));
        EXPECT_TRUE(screentest::attrRun(53, 19, 19, 0x1E));
        EXPECT_EQ(virt::text(8, 20, 64), "└" + repeat("─", 62) + "┘");
        EXPECT_TRUE(screentest::attrRun(8, 20, 64, 0x1E));

        // The shadow recolours the background and keeps its characters.
        for (int row = 4; row <= 20; ++row) {
            EXPECT_TRUE(screentest::attrRun(72, row, 2, 0x08));
            EXPECT_EQ(virt::text(72, row, 2), "░░");
        }
        EXPECT_TRUE(screentest::attrRun(10, 21, 64, 0x08));
        EXPECT_EQ(virt::text(10, 21, 64), repeat("░", 64));
        EXPECT_TRUE(screentest::untouchedOutside(before, 8, 3, 73, 21));
        EXPECT_EQ(virt::attr(72, 3), 0x3B);
        EXPECT_EQ(virt::attr(9, 21), 0x3B);
        EXPECT_TRUE(screentest::parked());
    }
}

TEST(ReferenceScreens, AKeyClosesThemAndIsTakenWhole) {
    for (auto draw : {drawhelp, drawcolor}) {
        for (bool withMouse : {false, true}) {
            screentest::start(withMouse);
            virt::extendedKey(scan::f1);
            virt::keys("q");
            ASSERT_TRUE(show(draw));
            EXPECT_EQ(getch(), 'q');
        }
    }
}

TEST(ReferenceScreens, OnlyANewLeftOrRightClickClosesThem) {
    // The button is down when the screen opens, as after a click on [F1] or [F2].
    struct Case {
        const char* name;
        std::function<void()> after;
        bool closes;
    } cases[] = {
        {"held, then released", [] { virt::mouseRelease(40, 17); }, false},
        {"a centre click",
         [] {
             virt::mouseRelease(40, 17);
             virt::click(30, 10, 'C');
         },
         false},
        {"a new left click",
         [] {
             virt::mouseRelease(40, 17);
             virt::click(30, 10, 'L');
         },
         true},
        {"a right click",
         [] {
             virt::mouseRelease(40, 17);
             virt::click(30, 10, 'R');
         },
         true},
    };
    for (auto draw : {drawhelp, drawcolor}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            screentest::start(true);
            virt::mousePress(40, 17);
            EXPECT_FALSE(kbhit());  // takes the press
            QueryMouse(mouse().mouseX, mouse().mouseY, mouse().mouseL, mouse().mouseC,
                       mouse().mouseR);
            ASSERT_EQ(mouse().mouseL, 1);
            for (int i = 0; i < 3; ++i) virt::mousePress(40, 17);
            c.after();
            EXPECT_EQ(show(draw), c.closes);
        }
    }
}

TEST(ReferenceScreens, WithoutAMouseAClickDoesNotCloseThem) {
    screentest::start(false);
    virt::click(30, 10, 'L');
    virt::click(30, 10, 'R');
    EXPECT_FALSE(show(drawhelp));
}
