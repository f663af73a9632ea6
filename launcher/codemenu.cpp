// The Game Genie code menu: the selected game's ten codes, switching them on and off, editing
// them, and the run.
#include "launcher/codemenu.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "dos/console.h"
#include "dos/cp437.h"
#include "launcher/codewarning.h"
#include "launcher/gameboxes.h"
#include "launcher/lineedit.h"
#include "launcher/mainscreen.h"
#include "launcher/mousefnc.h"
#include "launcher/run.h"
#include "launcher/zl_scrn.h"

using namespace dos;

namespace {

// The left-button hit areas in the order they are tested, each over the label it stands for:
// the slots' numbers [0] to [9], then the buttons.
constexpr std::array<HitArea, cart::slotCount + 3> hitAreas = [] {
    std::array<HitArea, cart::slotCount + 3> areas{};
    for (int slot = 0; slot < cart::slotCount; ++slot)
        areas[slot] = {cells(genieNumberColumn, genieNumberColumn + 2, genieSlotRow + slot),
                       '0' + slot};
    areas[cart::slotCount] = hit(genieExitLabel, 'X');
    areas[cart::slotCount + 1] = hit(genieEditLabel, 'E');
    areas[cart::slotCount + 2] = hit(genieRunLabel, keycode::enter);
    return areas;
}();

void toggle(Session& session, int slot) {
    if (session.current->genieCode[slot].empty()) return;
    session.current->genieActive[slot] = session.current->genieActive[slot] == 0 ? 1 : 0;
}

void editCode(Session& session) {
    int16_t editnum = getnumber(0, cart::slotCount - 1, "Edit which code?");
    if (editnum == numberCancelled) return;

    const auto row = static_cast<int16_t>(genieSlotRow + editnum);
    Text<80> temp[2] = {session.current->genieCode[editnum], session.current->genieDiz[editnum]};
    // A code and its description share one line of the launcher file, split at the first
    // blank: a blank inside the code would move part of it into the description.
    getinput(temp[0], row, genieCodeColumn, cart::slotCodeWidth, false);
    getinput(temp[1], row, genieDizColumn, cart::slotDescriptionWidth);

    if (confirm("Save GG code & diz?")) {
        upcase(temp[0]);
        session.current->genieCode[editnum] = temp[0];
        session.current->genieDiz[editnum] = temp[1];
        // A slot without a code must not reach the emulator as an empty "-cheat" line.
        if (temp[0].empty()) session.current->genieActive[editnum] = 0;
    }
}

void status(std::string_view step) {
    abox(step);
}

}  // namespace

void runzux(Session& session) {
    RunReport run = rungame(session, status);
    for (const dos::Result& failure : run.failures) failurebox(failure);
    if (run.refused) return;
    // The emulator had the terminal: the screens under the code menu are painted again.
    dos::flushKeys();
    bkscreen();
    mainmenu();
    drawsub();
    park();
}

void updategenie(Session& session) {
    for (int n = 0; n < cart::slotCount; ++n) {
        const int row = genieSlotRow + n;
        gotoxy(genieNumberColumn, row);
        if (session.current->genieCode[n].empty()) {
            textattr(markerAttr);
            cprintf("[%1d]", n);
        } else {
            textattr(accentAttr);
            cputs("[");
            textattr(highlightAttr);
            cprintf("%1d", n);
            textattr(accentAttr);
            cputs("]");
        }
        writeat(genieOnColumn, row, markAttr, session.current->genieActive[n] == 1 ? "√"_cp : " ");
        textattr(fieldAttr);
        writefield(genieCodeColumn, row, cart::slotCodeWidth, session.current->genieCode[n]);
        writefield(genieDizColumn, row, cart::slotDescriptionWidth, session.current->genieDiz[n]);
    }
    park();
}

int16_t geniemenu(Session& session) {
    int16_t ranFlag = 0;

    SavedRect underMenu(genieBox);
    drawgenie();
    updategenie(session);
    boxloop(
        hitAreas, [&] { updategenie(session); },
        [&](int userinput) {
            if (userinput >= '0' && userinput <= '9') {
                toggle(session, userinput - '0');
            } else if (userinput == 'E') {
                editCode(session);
            } else if (userinput == keycode::enter) {
                // A code that cannot work is named first; the user may stay and mend it.
                if (!runanyway(session)) return false;
                runzux(session);
                ranFlag = 1;
                return true;
            } else if (userinput == 'X' || userinput == keycode::esc) {
                return true;
            }
            return false;
        });
    underMenu.restore();
    return ranFlag;
}
