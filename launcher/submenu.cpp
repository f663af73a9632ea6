// The game submenu: the selected game's description lines, the background picture name, saving
// the game's options, and the way into the Game Genie code menu.
#include "launcher/submenu.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "dos/console.h"
#include "launcher/codemenu.h"
#include "launcher/gameboxes.h"
#include "launcher/lineedit.h"
#include "launcher/options.h"
#include "launcher/strings.h"
#include "launcher/zl_scrn.h"

using namespace dos;

namespace {

// The left-button hit areas in the order they are tested, each over the label it stands for.
constexpr HitArea hitAreas[] = {
    hit(subEditLabel, 'E'), hit(subPictureLabel, 'G'),          hit(subExitLabel, 'X'),
    hit(subSaveLabel, 'S'), hit(subCodesLabel, keycode::enter),
};

// A description or picture field of the box; longer text is cut so it never covers the frame.
void writeField(int row, std::string_view text) {
    writefield(subFieldColumn, row, cart::descriptionWidth, text);
}

bool allDizEmpty(const Session& session) {
    for (const auto& diz : session.current->gameDiz)
        if (!diz.empty()) return false;
    return true;
}

void editDescription(Session& session) {
    Text<60> temp[cart::descriptionLines];
    for (int i = 0; i < cart::descriptionLines; ++i) temp[i] = session.current->gameDiz[i];
    // The placeholder name is not a description: the editor must start on an empty field.
    if (allDizEmpty(session)) {
        textattr(fieldAttr);
        writeField(subDizRow, "");
    }
    for (int i = 0; i < cart::descriptionLines; ++i)
        getinput(temp[i], static_cast<int16_t>(subDizRow + i), subFieldColumn,
                 cart::descriptionWidth);
    if (confirm("Save description"))
        for (int i = 0; i < cart::descriptionLines; ++i) session.current->gameDiz[i] = temp[i];
}

void editBackground(Session& session) {
    Text<60> temp = session.mainset.bground;
    getinput(temp, subPictureRow, subFieldColumn, cart::descriptionWidth);
    if (confirm("Save GIF file name")) {
        upcase(temp);
        session.mainset.bground = temp;
    }
}

void saveGameConfig(Session& session, std::string_view gbCfg) {
    // The question stays under the saved-file message, its top line above the message's box:
    // the message is the answer to it. One save holds both and puts both back.
    SavedRect under(around(questionBox.covered(), savedBox.covered()));
    if (!confirmbox("Save game config")) return;
    // A folder or medium that cannot be written costs the save, never the session.
    if (dos::Result saved = savecfg(session, gbCfg, withoutCodes); !saved) {
        failurebox(writefailure(gbCfg, saved.reason, "The game's options were not saved."));
        return;
    }
    filedone(shownName(newname(session.current->gameName, "DAT")));
}

}  // namespace

void updatesub(Session& session) {
    const std::string name = shownName(session.current->gameName);
    writeat(subNameColumn, subBox.top, titleAttr, name);
    textattr(fieldAttr);
    if (!allDizEmpty(session)) {
        for (int i = 0; i < cart::descriptionLines; ++i)
            writeField(subDizRow + i, session.current->gameDiz[i]);
    } else {
        // Blank first, so no line of another game's description stays behind the name.
        for (int i = 0; i < cart::descriptionLines; ++i) writeField(subDizRow + i, "");
        gotoxy(subFieldColumn, subDizRow);
        cputs(name);
    }
    writeField(subPictureRow, session.mainset.bground);
    park();
}

void submenu(Session& session) {
    const Text<120> gbCfg = gamefile(session, session.current->gameName, "dat");

    SavedRect underBox(subBox);
    drawsub();
    updatesub(session);
    boxloop(
        hitAreas, [&] { updatesub(session); },
        [&](int userinput) {
            switch (userinput) {
                case 'E':
                    editDescription(session);
                    return false;
                case 'G':
                    editBackground(session);
                    return false;
                case 'S':
                    saveGameConfig(session, gbCfg);
                    return false;
                case keycode::enter:
                    // A run from the code menu closes the submenu too.
                    return geniemenu(session) != 0;
                case 'X':
                case keycode::esc:
                    return true;
                default:
                    return false;
            }
        });
    underBox.restore();
}
