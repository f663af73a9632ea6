// The main screen: the static frame (mainmenu) and everything on it that changes with the
// options, the selection and the page (updateMenu).
#include "launcher/mainscreen.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "dos/console.h"
#include "dos/cp437.h"
#include "launcher/options.h"
#include "launcher/zl_scrn.h"

using namespace dos;

namespace {

constexpr int selectedAttr = 0x04;
constexpr int scrollMarkerAttr = 0x07;

// An option's label at the cursor.
void labelhere(const LabelParts& l) {
    say(frameAttr, l.before);
    hotkey(l.key);
    say(frameAttr, l.after);
}

void topBorder() {
    gotoxy(mainBox.left, mainBox.top);
    say(frameAttr, "┌─┤ "_cp);
    label(coloursLabel);
    say(titleAttr, "olours ");
    say(frameAttr, "├┬────┤ "_cp);
    say(titleAttr, "Variables ");
    say(frameAttr, "├┬─────┤ "_cp);
    say(titleAttr, "Zuxwell Carts (*.GB) ");
    say(frameAttr, "├────────┐"_cp);
}

std::string_view oneChar(const char& c) {
    return std::string_view(&c, 1);
}

// Columns 4–19: the colour panel, its legend and the lines around them. A colour's number, as
// the colour choice asks for it, is its place in the panel.
void colourPart(int row) {
    static constexpr std::string_view numbers = "0123456789ABCDEF";
    static constexpr std::string_view legend[3] = {"R = regular  ", "S = sprite   ",
                                                   "W = window   "};
    if (row <= 15) {
        const OptionRow* colour = optionAt(row, true);
        say(frameAttr, "│ "_cp);
        say(frameAttr, numbers.substr(row - firstOptionRow, 1));
        say(frameAttr, " ");
        fill(fieldAttr, colourWidth);
        say(markerAttr, colour != nullptr ? oneChar(colour->group) : " ");
        say(frameAttr, " │"_cp);
    } else if (row == 16) {
        say(frameAttr, "├──────────────┤"_cp);
    } else if (row <= 19) {
        std::string_view text = legend[row - 17];
        say(frameAttr, "│ "_cp);
        say(markerAttr, text.substr(0, 2));
        say(frameAttr, text.substr(2));
        say(frameAttr, "│"_cp);
    } else {
        say(frameAttr, "└──────────────┴"_cp);
    }
}

// Columns 20–36: the settings labels, their value fields and group markers.
void settingsPart(int row) {
    if (row == 20) {
        say(frameAttr, "─────────────────"_cp);
        return;
    }
    if (row == 19) {
        fill(frameAttr, 17);
        return;
    }
    const OptionRow* option = optionAt(row, false);
    const LabelParts l = splitLabel(option != nullptr ? option->label : "");
    say(frameAttr, " ");
    if (l.key.empty()) {
        fill(frameAttr, valueColumn - labelColumn);
    } else {
        labelhere(l);
        fill(frameAttr, valueColumn - labelColumn -
                            static_cast<int>(l.before.size() + l.key.size() + l.after.size() + 2));
    }
    fill(fieldAttr, valueWidth + 1);
    char marker = option != nullptr ? option->group : ' ';
    if (marker == ' ')
        say(frameAttr, " ");
    else
        say(markerAttr, oneChar(marker));
}

// Columns 37–75: the cartridge panel, the scroll bar and the buttons.
void cartridgePart(int row) {
    switch (row) {
        case 4:
            say(frameAttr, "├─────────────────────────────────────┤"_cp);
            break;
        case scrollRow:
            say(frameAttr, "│ "_cp);
            say(fieldAttr, "◄"_cp);
            fill(fieldAttr, scrollRight - scrollLeft - 1, "░"_cp);
            say(fieldAttr, "►"_cp);
            say(frameAttr, " │"_cp);
            break;
        case 16:
            say(frameAttr, "├─────────────┬───────────────────────┤"_cp);
            break;
        case helpLabel.row:
            say(frameAttr, "│ "_cp);
            label(helpLabel);
            say(frameAttr, " │ "_cp);
            label(colourScreenLabel);
            say(frameAttr, "  │"_cp);
            break;
        case 18:
            say(frameAttr, "├────────┬────┴──────┬────────────────┤"_cp);
            break;
        case exitLabel.row:
            say(frameAttr, "│ "_cp);
            label(exitLabel);
            say(frameAttr, " │ "_cp);
            label(defaultLabel);
            say(frameAttr, " │ "_cp);
            label(submenuLabel);
            say(frameAttr, " │"_cp);
            break;
        case 20:
            say(frameAttr, "┴────────┴───────────┴────────────────┘"_cp);
            break;
        default:
            say(frameAttr, "│ "_cp);
            fill(fieldAttr, scrollRight - scrollLeft + 1);
            say(frameAttr, " │"_cp);
            break;
    }
}

// Writes the part of a game's file name before its first dot, padded to the slot's cells.
void writeSlot(int slot, std::string_view name, int attr) {
    const std::string shown = shownName(name);
    std::string_view base = shown;
    base = base.substr(0, std::min(base.find('.'), static_cast<std::size_t>(slotWidth)));
    gotoxy(listLeft + columnStep * (slot / listRows), listTop + slot % listRows);
    say(attr, base);
    fill(attr, slotWidth - static_cast<int>(base.size()));
}

void writeValue(int col, int row, int width, std::string_view value) {
    gotoxy(col, row);
    cputs(value);
    for (int i = static_cast<int>(value.size()); i < width; ++i) putch(' ');
}

// What the main screen shows of an option: a flag as YES or NO, a value as its text.
std::string_view valueText(Session& session, const OptionRow& option) {
    if (option.field.flag != nullptr)
        return session.mainset.*option.field.flag == 1 ? "YES" : "NO ";
    return option.field.text(session.mainset).view();
}

// The first game of the page that starts at list column colpos: a walk back from the current
// game, which is on that page, never one from the head of the list.
const gbfile* pageStart(const Session& session, int colpos, int curgame) {
    if (session.current == nullptr || session.current->gameName.empty()) return session.first->next;
    const gbfile* game = session.current;
    for (int i = curgame - 1 - colpos * listRows; i > 0 && game->prev; --i) game = game->prev;
    return game;
}

}  // namespace

void mainmenu() {
    box(mainBox);
    topBorder();
    for (int row = mainBox.top + 1; row <= mainBox.bottom; ++row) {
        gotoxy(mainBox.left, row);
        colourPart(row);
        settingsPart(row);
        cartridgePart(row);
    }
    park();
}

int16_t updateMenu(Session& session, int16_t colpos, int16_t gbtotal, int16_t curpos,
                   int16_t curgame) {
    // The marker's place on the track, between "◄" and "►".
    constexpr int trackFrom = scrollLeft + 1, trackTo = scrollRight - 1;
    double offset = 0;
    if (gbtotal > listRows) {
        int columns = (gbtotal + listRows - 1) / listRows;
        offset = static_cast<double>(curpos) / (columns - 1) * (trackTo - trackFrom);
    }
    // Callers keep curpos within the list; the clamp only keeps a stray value on the bar.
    int marker = std::clamp(trackFrom + static_cast<int>(offset), trackFrom, trackTo);

    textattr(fieldAttr);
    for (int row = firstOptionRow; row <= lastOptionRow; ++row)
        if (const OptionRow* colour = optionAt(row, true))
            writeValue(colourColumn, row, colourWidth, colour->field.text(session.mainset).view());
    for (int row = firstOptionRow; row <= lastOptionRow; ++row)
        if (const OptionRow* option = optionAt(row, false))
            writeValue(valueColumn, row, valueWidth, valueText(session, *option));

    gotoxy(trackFrom, scrollRow);
    for (int i = trackFrom; i <= trackTo; ++i) cputs("░"_cp);
    gotoxy(marker, scrollRow);
    say(scrollMarkerAttr, "■"_cp);

    const gbfile* game = pageStart(session, colpos, curgame);
    int slot = 0;
    for (; game && slot < listPage; game = game->next, ++slot)
        writeSlot(
            slot, game->gameName,
            game->gameName.view() == session.current->gameName.view() ? selectedAttr : fieldAttr);
    if (gbtotal > listRows)
        for (; slot < listPage; ++slot) writeSlot(slot, "", fieldAttr);

    park();
    return static_cast<int16_t>(marker);
}
