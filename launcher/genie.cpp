// The Game Genie code menu: the selected game's ten codes, switching them on and off, editing
// them, and the run.
#include <cstdint>
#include <string_view>

#include "dos/console.h"
#include "dos/cp437.h"
#include "launcher/mousefnc.h"
#include "launcher/zl_scrn.h"
#include "launcher/zuxl.h"

using namespace dos;

namespace {

constexpr int emptySlotAttr = 0x19;
constexpr int markAttr = 0x1D;
constexpr int codeWidth = 11;
constexpr int dizWidth = 33;
constexpr int escKey = 27;

constexpr HitArea hitAreas[] = {
    {88, 32, 104, 32, '0'},   {88, 40, 104, 40, '1'},    {88, 48, 104, 48, '2'},
    {88, 56, 104, 56, '3'},   {88, 64, 104, 64, '4'},    {88, 72, 104, 72, '5'},
    {88, 80, 104, 80, '6'},   {88, 88, 104, 88, '7'},    {88, 96, 104, 96, '8'},
    {88, 104, 104, 104, '9'}, {104, 120, 120, 120, 'X'}, {216, 120, 232, 120, 'E'},
    {360, 120, 384, 120, 13},
};

void toggle(int slot) {
    if (current->genieCode[slot].empty()) return;
    current->genieActive[slot] = current->genieActive[slot] == 0 ? 1 : 0;
}

void editCode() {
    SavedRect underChoice(20, 7, 62, 11);
    int16_t editnum = getnumber(0, 9, "Edit which code?");
    underChoice.restore();
    if (editnum < 0 || editnum > 9) return;

    const auto row = static_cast<int16_t>(editnum + 5);
    Text<80> temp[2] = {current->genieCode[editnum], current->genieDiz[editnum]};
    // A code and its description share one line of the launcher file, split at the first
    // blank: a blank inside the code would move part of it into the description.
    getinput(temp[0], row, 20, codeWidth, false);
    getinput(temp[1], row, 32, dizWidth);

    SavedRect underQuestion(20, 7, 62, 11);
    if (confirm("Save GG code & diz?")) {
        upcase(temp[0]);
        current->genieCode[editnum] = temp[0];
        current->genieDiz[editnum] = temp[1];
        // A slot without a code must not reach the emulator as an empty "-cheat" line.
        if (temp[0].empty()) current->genieActive[editnum] = 0;
    }
}

}  // namespace

void updategenie() {
    for (int n = 0; n < 10; ++n) {
        const int row = 5 + n;
        gotoxy(12, row);
        if (current->genieCode[n].empty()) {
            textattr(emptySlotAttr);
            cprintf("[%1d]", n);
        } else {
            textattr(accentAttr);
            cputs("[");
            textattr(highlightAttr);
            cprintf("%1d", n);
            textattr(accentAttr);
            cputs("]");
        }
        writeat(17, row, markAttr, current->genieActive[n] == 1 ? "√"_cp : " ");
        textattr(fieldAttr);
        writefield(20, row, codeWidth, current->genieCode[n]);
        writefield(32, row, dizWidth, current->genieDiz[n]);
    }
    park();
}

int16_t geniemenu() {
    int16_t exitFlag = 0;
    int16_t ranFlag = 0;

    SavedRect underMenu(10, 3, 69, 18);
    drawgenie();
    updategenie();
    if (mouseButtons) ShowMouseCursor();
    while (!exitFlag) {
        int userinput = boxinput(hitAreas);
        if (userinput == 0) continue;
        if (userinput >= '0' && userinput <= '9') {
            toggle(userinput - '0');
        } else if (userinput == 'E') {
            editCode();
        } else if (userinput == 13) {
            runzux();
            exitFlag = ranFlag = 1;
        } else if (userinput == 'X' || userinput == escKey) {
            exitFlag = 1;
        }
        updategenie();
        boxdone();
    }
    underMenu.restore();
    return ranFlag;
}
