// The two reference screens opened from the main screen: the option help and the colour
// reference. Their caller saves and restores the rectangle they cover.
#include <string_view>

#include "dos/console.h"
#include "dos/cp437.h"
#include "launcher/zl_scrn.h"

using namespace dos;

namespace {

constexpr int ye = 0x1E, wh = 0x1F, lb = 0x19, lg = 0x1A, cy = 0x13, lc = 0x1B, lm = 0x1D;

// One piece of text on a reference screen.
struct Entry {
    int row, col, attr;
    std::string_view text;
};

// clang-format off
constexpr Entry helpEntries[] = {
    {4, 10, wh, "0 - 7"}, {4, 17, lb, "-"}, {4, 19, ye, "reg., sprite and window colours. See"}, {4, 56, cy, "["}, {4, 57, wh, "F2"}, {4, 59, cy, "]"}, {4, 61, ye, "for more."},
    {5, 10, wh, "Bright"}, {5, 17, lb, "-"}, {5, 19, ye, "reg., sprite and window brightness."}, {5, 58, ye, "("}, {5, 59, lg, "-100 - 100"}, {5, 69, ye, ")"},
    {6, 10, wh, "CRC"}, {6, 17, lb, "-"}, {6, 19, ye, "Check/don't check cartridge CRC."},
    {7, 10, wh, "Delay"}, {7, 17, lb, "-"}, {7, 19, ye, "Delay/don't delay line interrupts."},
    {8, 10, wh, "Ifreq"}, {8, 17, lb, "-"}, {8, 19, ye, "Set VBlank interrupt freq. Use"}, {8, 50, lg, "0"}, {8, 52, ye, "to disable sync."},
    {9, 10, wh, "Scheme"}, {9, 17, lb, "-"}, {9, 19, ye, "regular and sprite color schemes."}, {9, 61, ye, "("}, {9, 62, lg, "0 - 255"}, {9, 69, ye, ")"},
    {10, 10, wh, "Sound"}, {10, 17, lb, "-"}, {10, 19, lg, "0"}, {10, 21, ye, "= no sound,"}, {10, 44, lg, "1"}, {10, 46, ye, "= adlib sound"},
    {11, 10, wh, "Stereo"}, {11, 17, lb, "-"}, {11, 19, lg, "0"}, {11, 21, ye, "= mono,"}, {11, 30, lg, "1"}, {11, 32, ye, "= normal,"}, {11, 44, lg, "2"}, {11, 46, ye, "= reversed"},
    {12, 10, wh, "Swap"}, {12, 17, lb, "-"}, {12, 19, lg, "0"}, {12, 21, ye, "= don't swap,"}, {12, 44, lg, "1"}, {12, 46, ye, "= swap joystick,"},
    {13, 19, lg, "2"}, {13, 21, ye, "= swap keyboard"},
    {14, 10, wh, "Uper"}, {14, 17, lb, "-"}, {14, 19, ye, "Number of interrupts per screen update."}, {14, 62, ye, "("}, {14, 63, lg, "1 - 20"}, {14, 69, ye, ")"},
    {15, 10, wh, "Video"}, {15, 17, lb, "-"}, {15, 19, lg, "0"}, {15, 21, ye, "= 320x200 w/title,"}, {15, 44, lg, "1"}, {15, 46, ye, "= 320x200 w/o title,"},
    {16, 19, lg, "2"}, {16, 21, ye, "= 360x144 full screen,"}, {16, 44, lg, "3"}, {16, 46, ye, "= 180x144 full screen"},
    {17, 10, wh, "Vol"}, {17, 17, lb, "-"}, {17, 19, ye, "Volume of 16bit sound card"}, {17, 64, ye, "("}, {17, 65, lg, "0-15"}, {17, 69, ye, ")"},
    {18, 10, wh, "Vper"}, {18, 17, lb, "-"}, {18, 19, ye, "Set VBlank interrupt's period."}, {18, 57, ye, "("}, {18, 58, lg, "100 - 32000"}, {18, 69, ye, ")"},
};

constexpr Entry colourEntries[] = {
    {4, 10, lm, "- COLOUR NAMES -"},
    {5, 10, ye, "Here is the list of colour names recognized by ZUX-DOS:"},
    {6, 11, wh, "black"}, {6, 21, wh, "blue"}, {6, 31, wh, "green"}, {6, 41, wh, "cyan"}, {6, 51, wh, "red"}, {6, 61, wh, "magenta"},
    {7, 11, wh, "brown"}, {7, 21, wh, "gray"}, {7, 31, wh, "dkgray"}, {7, 41, wh, "dkblue"}, {7, 51, wh, "dkcyan"}, {7, 61, wh, "dkred"},
    {8, 11, wh, "dkmagenta"}, {8, 21, wh, "yellow"}, {8, 31, wh, "orange"}, {8, 41, wh, "pink"}, {8, 51, wh, "white"},
    {9, 10, lm, "- COLOUR VALUES -"},
    {10, 10, ye, "The colour value looks like"}, {10, 38, lc, "#RRGGBB"}, {10, 45, ye, "."},
    {11, 10, lc, "RR"}, {11, 13, lb, "-"}, {11, 15, ye, "The red value."}, {11, 32, ye, "("}, {11, 33, lg, "00 - FF"}, {11, 40, ye, ")"}, {11, 44, lb, "0 - F are in hex. They are"},
    {12, 10, lc, "GG"}, {12, 13, lb, "-"}, {12, 15, ye, "The green value. ("}, {12, 33, lg, "00 - FF"}, {12, 40, ye, ")"}, {12, 44, lb, "equal to 0 - 15 where"},
    {13, 10, lc, "BB"}, {13, 13, lb, "-"}, {13, 15, ye, "The blue value."}, {13, 32, ye, "("}, {13, 33, lg, "00 - FF"}, {13, 40, ye, ")"}, {13, 44, lb, "A = 10, B = 11, ... F = 15"},
    {14, 10, ye, "Combining red, green and blue gives you different colours."},
    {15, 10, ye, "The greater the"}, {15, 26, lc, "RRGGBB"}, {15, 33, ye, "values, the brighter the colour."},
    {16, 10, lb, "Eg."}, {16, 14, lc, "#600060"}, {16, 22, lb, "is dark purple,"}, {16, 38, lc, "#FFFF00"}, {16, 46, lb, "is light yellow, etc."},
    {17, 10, lm, "- \"DEFAULT\" COLOUR -"},
    {18, 10, ye, "A ZUXL colour which is equiv. to the ZUX-DOS default colour."},
};
// clang-format on

// The box over columns 8–71, rows 3–20, with its shadow. The title sits at the right end of
// the top border: its 64 cells are ┌, a run of lines, "┤ ", the title, a blank and ├─┐.
void drawFrame(std::string_view titleText) {
    int run = 64 - 7 - static_cast<int>(titleText.size());
    gotoxy(8, 3);
    textattr(ye);
    cputs("┌"_cp);
    for (int i = 0; i < run; ++i) cputs("─"_cp);
    cputs("┤ "_cp);
    textattr(lc);
    cputs(titleText);
    cputs(" ");
    textattr(ye);
    cputs("├─┐"_cp);
    for (int row = 4; row <= 19; ++row) {
        gotoxy(8, row);
        textattr(ye);
        cputs("│"_cp);
        for (int i = 0; i < 62; ++i) putch(' ');
        cputs("│"_cp);
        textattr(0x08);
        shadow(2);
    }
    gotoxy(8, 20);
    textattr(ye);
    cputs("└"_cp);
    for (int i = 0; i < 62; ++i) cputs("─"_cp);
    cputs("┘"_cp);
    textattr(0x08);
    shadow(2);
    gotoxy(10, 21);
    shadow(64);
}

template <std::size_t N>
void drawScreen(std::string_view titleText, const Entry (&entries)[N]) {
    drawFrame(titleText);
    for (const Entry& e : entries) writeat(e.col, e.row, e.attr, e.text);
    writeat(27, 19, cy, "Press any key to continue.");
    park();
    // The click that opened the screen is still held; only a new key or left or right
    // click closes it.
    waitinput(true, false);
}

}  // namespace

void drawhelp() {
    drawScreen("Help", helpEntries);
}

void drawcolor() {
    drawScreen("Colour Screen", colourEntries);
}
