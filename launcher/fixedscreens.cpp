// The screens that show no data: the background with its banner and bottom bar, the title with
// its logo, and the goodbye box.
#include <string_view>

#include "dos/console.h"
#include "dos/cp437.h"
#include "launcher/zl_scrn.h"

using namespace dos;

namespace {

constexpr int logoAttr2 = 29;
constexpr int logoAttr3 = 21;
constexpr int backdropAttr = 59;

// Text centred between two columns; an odd blank goes to the right.
void centred(int left, int right, int row, int attr, std::string_view text) {
    int room = right - left + 1 - static_cast<int>(text.size());
    writeat(left + (room > 0 ? room / 2 : 0), row, attr, text);
}

}  // namespace

void bkscreen() {
    textattr(0);
    clrscr();
    constexpr std::string_view banner = "Z U X   L A U N C H E R : Zuxwell Launcher Utilility";
    static_assert(14 + banner.size() + 14 == 80);
    textattr(frameAttr);
    gotoxy(1, 1);
    fill(currentAttr(), 14, " ");
    cputs(banner);
    fill(currentAttr(), 14, " ");
    for (int row = 2; row <= 23; ++row) {
        gotoxy(1, row);
        textattr(backdropAttr);
        fill(currentAttr(), 80, "░"_cp);
    }
    constexpr std::string_view credit = "ZUX Launcher, by its contributors";
    constexpr std::string_view version = "v0.6.2 06/96";
    static_assert(credit.size() <= 65 && version.size() == 12);
    writeat(1, 24, frameAttr, " ");
    cputs(credit);
    fill(currentAttr(), 67 - 1 - static_cast<int>(credit.size()), " ");
    cputs(version);
    cputs(" ");
    park();
}

void title() {
    box(titleBox);
    // ZUX in the line style of LAUNCHER: double strokes on the left, single on the right.
    writeat(16, 6, highlightAttr, "───╖╥  ┬╙╖ ┌┘"_cp);
    writeat(16, 7, logoAttr2, "╓──╜║  │ ╟─┤ "_cp);
    writeat(16, 8, logoAttr3, "╙───╙──┘╓╜ └┐"_cp);
    writeat(33, 6, highlightAttr, "╥   ╓──┐╥  ┬╓──┐╓──┐╥  ┬╥──┐╓──┐"_cp);
    writeat(33, 7, logoAttr2, "║   ╟──┤║  │║  │║   ╟──┤╟─  ╟─┬┘"_cp);
    writeat(33, 8, logoAttr3, "╨──┘╨  ┴╙──┘╨  ┴╙──┘╨  ┴╨──┘╨ ┴"_cp);
    centred(titleBox.left + 1, titleBox.right - 1, 9, titleAttr, "Zuxwell Launcher Utility");
    box(creditBox);
    centred(creditBox.left + 1, creditBox.right - 1, 14, highlightAttr,
            "By the ZUX Launcher contributors");
    centred(creditBox.left + 1, creditBox.right - 1, 15, highlightAttr, "(see README.md)");
    park();
}

void byebye() {
    box(Box{20, 8, 60, 12});
    writeat(26, 9, accentAttr, "Thanks for using ZUX Launcher,");
    writeat(26, 10, accentAttr, "keys, files and options are in");
    writeat(26, 11, highlightAttr, "README.md and man zuxl.");
    park();
}
