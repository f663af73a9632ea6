// Screens, boxes and dialogs. Every routine leaves attribute 7 and the cursor at column 80,
// row 24. None saves what it covers: the caller saves and restores the rectangle.
#pragma once

#include <cstdint>
#include <string_view>

// One drawing step: set the attribute, place the cursor, write CP437 text.
void writeat(int col, int row, int attr, std::string_view text);
// A hotkey label at the cursor: "[" and "]" in cyan on blue, the key in white on blue.
void hotkey(std::string_view key);
// The input wait: with a mouse, first (when releaseFirst) until every button is up, then until
// a key is waiting or a button that counts is down (left and right always; centre when
// centreCounts); without a mouse, until a key is waiting. A waiting key is then read and
// dropped, an extended key whole. Callers flush the keyboard where they need it.
void waitinput(bool releaseFirst, bool centreCounts);

void bkscreen();
void title();
void byebye();
// Recolours length cells from the cursor in the current attribute, keeping their characters.
void shadow(int16_t length);

// Status box with a message; returns at once.
void abox(std::string_view astring);
// Yes/no box; 1 for yes, 0 for no.
int16_t confirm(std::string_view astring);
// Digit box: a value begin..end (0–15), or 99 when cancelled.
int16_t getnumber(int16_t begin, int16_t end, std::string_view astring);

// Game screens' frames and the saved-file message.
void drawsub();
void filedone(std::string_view astring);
void drawgenie();

// Reference screens: draw, then wait for a key or a new click.
void drawhelp();
void drawcolor();
