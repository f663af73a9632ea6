// The main screen: where everything on it lies, which the command loop takes its mouse areas
// and the list's paging from; the static frame; and everything on it that changes with the
// options, the selection and the page.
#pragma once

#include <cstdint>

#include "launcher/session.h"
#include "launcher/zl_scrn.h"

inline constexpr Box mainBox{4, 3, 75, 20};

// The page of the game list: four columns of ten games, a slot the first 8 characters of a
// name's base, each column 9 cells right of the one before.
inline constexpr int listRows = 10, listColumns = 4, listPage = listRows * listColumns;
inline constexpr int listLeft = 39, listTop = 5, slotWidth = 8, columnStep = slotWidth + 1;
// The cells of the page's column (0 to 3).
constexpr PixelBox listColumnArea(int column) {
    const int left = listLeft + columnStep * column;
    return cells(left, left + slotWidth - 1, listTop, listTop + listRows - 1);
}
// The scroll bar under the list: "◄" and "►" at its ends, the marker on the track between.
inline constexpr int scrollRow = listTop + listRows;
inline constexpr int scrollLeft = listLeft, scrollRight = listLeft + 34;

// The labels that are no option's, each over the command it stands for: the colour panel's
// title, and the buttons under the list, in two rows parted by bars.
inline constexpr Label coloursLabel{mainBox.left + 4, mainBox.top, "", "C", ""};
inline constexpr Label helpLabel{listLeft, 17, "", "F1", " = help"};
inline constexpr Label colourScreenLabel{helpLabel.end() + 3, 17, "", "F2", " = colour screen"};
inline constexpr Label exitLabel{listLeft, 19, "E", "x", "it"};
inline constexpr Label defaultLabel{exitLabel.end() + 3, 19, "", "D", "efault"};
inline constexpr Label submenuLabel{defaultLabel.end() + 3, 19, "", "CR", " = submenu"};

// Draws the frame, its labels and empty fields.
void mainmenu();
// Writes the option values, the scroll bar for the list column colpos of a list of gbtotal
// games, and the page of games that starts at list column colpos, the current one highlighted.
// curgame is the current game's place in the list (from 1): the page is found from the current
// game, so a redraw costs the same anywhere in a long list. Returns the scroll marker's column.
int16_t updateMenu(Session& session, int16_t colpos, int16_t gbtotal, int16_t curpos,
                   int16_t curgame);
