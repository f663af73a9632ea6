// Finding a game on the main screen by a text in its name or its description: the search
// itself, the box that asks for the text, and the box that says no game holds it.
#pragma once

#include <cstdint>
#include <string_view>

#include "cart/text.h"
#include "launcher/session.h"
#include "launcher/zl_scrn.h"

// The find box: a question box of the dialogs' look, wide enough for a text field of
// findLength characters.
inline constexpr Box findBox{17, 7, 63, 10};
inline constexpr int findColumn = findBox.left + 3, findRow = findBox.top + 2;
inline constexpr int findLength = findBox.right - 3 - findColumn;
using FindText = Text<findLength + 1>;

// The list position (1 for the first game) of the first game after current, at list position
// curgame, whose name or one of whose description lines holds text, letters alike in either
// ASCII case. The search goes on from the first game after the last and ends with current
// itself. 0 when no game holds it, or text is empty.
int16_t findgame(const Session& session, std::string_view text, int16_t curgame);
// Asks for a search text in the find box with the line editor, and puts back what the box
// covered: text is what Enter took, empty when Esc cancelled.
void findbox(FindText& text);
// Tells in a message box that no game holds text. Keys typed ahead are not taken for the box:
// when one is waiting, the box goes at once and the key acts where it was meant to.
void notfound(std::string_view text);
// Tells in the same way that there is no search yet to repeat.
void nosearch();
