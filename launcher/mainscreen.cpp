// The main screen: the static frame (mainmenu) and everything on it that changes with the
// options, the selection and the page (updateMenu).
#include <algorithm>
#include <string_view>

#include "dos/console.h"
#include "dos/cp437.h"
#include "launcher/zl_scrn.h"
#include "launcher/zuxl.h"

using namespace dos;

namespace {

constexpr int markerAttr = 0x19;
constexpr int selectedAttr = 0x04;
constexpr int scrollMarkerAttr = 0x07;

// A label such as D[e]lay: the text before the hotkey, the key, the text after it.
struct Label {
    std::string_view before, key, after;
};

void label(const Label& l) {
    say(frameAttr, l.before);
    hotkey(l.key);
    say(frameAttr, l.after);
}

void topBorder() {
    gotoxy(4, 3);
    say(frameAttr, "┌─┤ "_cp);
    hotkey("C");
    say(titleAttr, "olours ");
    say(frameAttr, "├┬────┤ "_cp);
    say(titleAttr, "Variables ");
    say(frameAttr, "├┬─────┤ "_cp);
    say(titleAttr, "Zuxwell Carts (*.GB) ");
    say(frameAttr, "├────────┐"_cp);
}

// Columns 4–19: the colour panel, its legend and the lines around them.
void colourPart(int row) {
    static constexpr std::string_view numbers = "0123456789AB";
    static constexpr std::string_view groups = "RRRRSSSSWWWW";
    static constexpr std::string_view legend[3] = {"R = regular  ", "S = sprite   ",
                                                   "W = window   "};
    if (row <= 15) {
        say(frameAttr, "│ "_cp);
        say(frameAttr, numbers.substr(row - 4, 1));
        say(frameAttr, " ");
        fill(fieldAttr, 9);
        say(markerAttr, groups.substr(row - 4, 1));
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
    static constexpr Label labels[15] = {
        {"", "B", "right"}, {"", "", ""},       {"", "", ""},       {"C", "R", "C"},
        {"D", "e", "lay"},  {"I", "f", "req"},  {"Sc", "h", "eme"}, {"", "", ""},
        {"", "S", "ound"},  {"S", "t", "ereo"}, {"S", "w", "ap"},   {"", "U", "per"},
        {"V", "i", "deo"},  {"Vo", "l", ""},    {"", "V", "per"},
    };
    static constexpr std::string_view markers = "RSW   RS       ";
    if (row == 20) {
        say(frameAttr, "─────────────────"_cp);
        return;
    }
    if (row == 19) {
        fill(frameAttr, 17);
        return;
    }
    const Label& l = labels[row - 4];
    say(frameAttr, " ");
    if (l.key.empty()) {
        fill(frameAttr, 8);
    } else {
        label(l);
        fill(frameAttr, 8 - static_cast<int>(l.before.size() + l.key.size() + l.after.size() + 2));
    }
    fill(fieldAttr, 7);
    char marker = markers[row - 4];
    if (marker == ' ')
        say(frameAttr, " ");
    else
        say(markerAttr, std::string_view(&marker, 1));
}

// Columns 37–75: the cartridge panel, the scroll bar and the buttons.
void cartridgePart(int row) {
    switch (row) {
        case 4:
            say(frameAttr, "├─────────────────────────────────────┤"_cp);
            break;
        case 15:
            say(frameAttr, "│ "_cp);
            say(fieldAttr, "◄░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░►"_cp);
            say(frameAttr, " │"_cp);
            break;
        case 16:
            say(frameAttr, "├─────────────┬───────────────────────┤"_cp);
            break;
        case 17:
            say(frameAttr, "│ "_cp);
            label({"", "F1", " = help │ "_cp});
            label({"", "F2", " = colour screen  │"_cp});
            break;
        case 18:
            say(frameAttr, "├────────┬────┴──────┬────────────────┤"_cp);
            break;
        case 19:
            say(frameAttr, "│ "_cp);
            label({"E", "x", "it │ "_cp});
            label({"", "D", "efault │ "_cp});
            label({"", "CR", " = submenu │"_cp});
            break;
        case 20:
            say(frameAttr, "┴────────┴───────────┴────────────────┘"_cp);
            break;
        default:
            say(frameAttr, "│ "_cp);
            fill(fieldAttr, 35);
            say(frameAttr, " │"_cp);
            break;
    }
}

// Writes the part of a game's file name before its first dot, padded to the 8-cell slot.
void writeSlot(int slot, std::string_view name, int attr) {
    std::string_view base = name.substr(0, std::min(name.find('.'), std::size_t{8}));
    gotoxy(39 + 9 * (slot / 10), 5 + slot % 10);
    say(attr, base);
    fill(attr, 8 - static_cast<int>(base.size()));
}

void writeValue(int col, int row, int width, std::string_view value) {
    gotoxy(col, row);
    cputs(value);
    for (int i = static_cast<int>(value.size()); i < width; ++i) putch(' ');
}

std::string_view yesNo(int16_t flag) {
    return flag == 1 ? "YES" : "NO ";
}

}  // namespace

void mainmenu() {
    topBorder();
    for (int row = 4; row <= 20; ++row) {
        gotoxy(4, row);
        colourPart(row);
        settingsPart(row);
        cartridgePart(row);
        textattr(shadowAttr);
        shadow(2);
    }
    gotoxy(6, 21);
    textattr(shadowAttr);
    shadow(72);
    park();
}

int16_t updateMenu(int16_t colpos, int16_t gbtotal, int16_t curpos) {
    double offset = 0;
    if (gbtotal > 10) {
        int columns = (gbtotal + 9) / 10;
        offset = static_cast<double>(curpos) / (columns - 1) * 32;
    }
    // Callers keep curpos within the list; the clamp only keeps a stray value on the bar.
    int marker = std::clamp(40 + static_cast<int>(offset), 40, 72);

    textattr(fieldAttr);
    const Text<10>* colours[12] = {&mainset.color0,  &mainset.color1,  &mainset.color2,
                                   &mainset.color3,  &mainset.scolor0, &mainset.scolor1,
                                   &mainset.scolor2, &mainset.scolor3, &mainset.wcolor0,
                                   &mainset.wcolor1, &mainset.wcolor2, &mainset.wcolor3};
    for (int i = 0; i < 12; ++i) writeValue(8, 4 + i, 9, colours[i]->view());

    const std::string_view values[15] = {mainset.bright,     mainset.sbright,      mainset.wbright,
                                         yesNo(mainset.crc), yesNo(mainset.delay), mainset.ifreq,
                                         mainset.scheme,     mainset.sscheme,      mainset.sound,
                                         mainset.stereo,     mainset.swapbuttons,  mainset.uperiod,
                                         mainset.video,      mainset.volume,       mainset.vperiod};
    for (int i = 0; i < 15; ++i) writeValue(29, 4 + i, 6, values[i]);

    gotoxy(40, 15);
    for (int i = 0; i < 33; ++i) cputs("░"_cp);
    gotoxy(marker, 15);
    say(scrollMarkerAttr, "■"_cp);

    const gbfile* game = first->next;
    for (int i = 0; i < colpos * 10 && game; ++i) game = game->next;
    int slot = 0;
    for (; game && slot < 40; game = game->next, ++slot)
        writeSlot(slot, game->gameName,
                  game->gameName.view() == current->gameName.view() ? selectedAttr : fieldAttr);
    if (gbtotal > 10)
        for (; slot < 40; ++slot) writeSlot(slot, "", fieldAttr);

    park();
    return static_cast<int16_t>(marker);
}
