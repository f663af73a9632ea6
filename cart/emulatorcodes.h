// What of a game's codes reaches an emulator, in the form each emulator takes it, and the cheat
// files written from a game's slots: mGBA's by one writer for the run and the code tool's
// export, so that the same slots give the same bytes. Texts are CP437 bytes, as in every file
// of the launcher; the emulators' files are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cart/cheatfile.h"
#include "cart/codes.h"

namespace cart {

// Whether a code's text may reach an emulator as it stands: ASCII letters, digits and "-", and
// no "-" first (after "-cheat" it would read as an option of its own). An option file takes
// only such a code; so does mGBA of a text that is no usable code, for a "#" line would start
// a set, a "!" line is a directive and a line end would make a line of its own.
bool emulatorcode(std::string_view code);
// A code as mGBA 0.10 applies it: a usable code in its best spelling (without its dashes a
// Game Genie code is taken for a GameShark code, or dropped), AAAA:VV as the GameShark code of
// the same write (mGBA writes the address's high byte for it), any other text as it stands when
// it is an emulatorcode; empty for a text that may not reach mGBA.
std::string mgbaCode(std::string_view code);
// A code's description as one line of a run's cheat file for mednafen or RetroArch: control
// bytes as blanks, beyond ASCII a "?"; "Code N" for an empty one.
std::string cheatName(std::string_view description, int slot);

// A code as Gambatte reads it: a Game Genie code with its dashes, a RAM code as the GameShark
// code of its write. Empty for a code that is not usable.
std::string gambatteCode(const Code& code);
// One code as a cheat of gb.cht, its line and its (empty) conditions line: a 9-character Game
// Genie code as C with its compare byte, a 6-character one as S, a RAM code as R (a write every
// frame); address and bytes in hexadecimal. Empty for a code that is not usable.
std::string mednafenCheat(const Code& code, std::string_view name);

// A game's slots written as a cheat file: the filled slots only, a joined cheat as one cheat of
// its codes again. A slot whose code the format cannot carry is left out with a note, and with
// it the rest of its joined cheat.
struct CheatExport {
    std::string text;
    std::vector<std::string> notes;
};
// As a libretro .cht, every cheat switched off, as the launcher starts every code off: a usable
// code in its best spelling, AAAA:VV as the GameShark code for the same write; a double quote
// of a description becomes a single one, since RetroArch ends the text at the next double quote.
CheatExport exportCht(const CodeSlots& slots);
// As an mGBA .cheats: a set a cheat, named by its description in UTF-8 or "Code N" (its first
// slot), each code as mgbaCode writes it; every set switched on, or every set off.
enum class Switched { off, on };
CheatExport mgbaCheats(const CodeSlots& slots, Switched sets);
// The export's: every set off.
CheatExport exportMgbaCheats(const CodeSlots& slots);

}  // namespace cart
