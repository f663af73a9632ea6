// The cheat files people have for their games: libretro's .cht (RetroArch and its database)
// and mGBA's .cheats. Reads either kind, told apart by content; merges the codes of a file into
// a game's ten code slots under the launcher file's rules (cart/emulatorcodes.h writes them). Pure
// functions over bytes, except readCheatFile. Texts are CP437 bytes, as in every file of the
// launcher; the foreign files are UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cart/game.h"

namespace cart {

// A file larger than this is no cheat file (the largest of libretro's Game Boy database has a
// few kilobytes) and is refused unread.
constexpr std::size_t largestCheatFile = 1024 * 1024;

// One cheat of a file: what it is called and the codes it takes, each on its own.
struct Cheat {
    std::string description;
    std::vector<std::string> codes;
    bool enabled = false;
};

enum class CheatFormat {
    none,      // neither kind
    libretro,  // cheats = N, cheatK_desc, cheatK_code, cheatK_enable
    mgba,      // sets that start with "# name", a code a line, "!disabled"
};

// What a cheat file holds, or why it could not be read.
struct CheatFile {
    CheatFormat format = CheatFormat::none;
    std::vector<Cheat> cheats;
    std::vector<std::string> notes;  // a line for each cheat of the file that was left out
    std::string why;                 // empty when the file was read

    bool read() const { return why.empty(); }
};

// Reads a cheat file's bytes, of either kind, told apart by content. A file of neither kind
// says "not a libretro .cht or mGBA .cheats file".
CheatFile parseCheatFile(std::string_view bytes);
// Reads and parses a cheat file (a DOS name); one larger than largestCheatFile is refused
// unread.
CheatFile readCheatFile(std::string_view dosName);

struct CodeSlot {
    std::string code;
    std::string description;
};
// A game's code slots as zuxl.cfg keeps them.
using CodeSlots = std::array<CodeSlot, slotCount>;
// A game's slots from its texts, and back into them (each text cut to its width).
CodeSlots slotsOf(const GameTexts& game);
void putslots(GameTexts& game, const CodeSlots& slots);

// A cheat of joined codes lies in slots side by side, each slot's description its cheat's
// with the mark of its place, "Need 5 diamonds to complet (1/2)" and "(2/2)": plain text to the
// launcher file and the code menu, and a cheat again to the export.
struct JoinedCheat {
    int first = 0, count = 0;  // its slots: first to first + count - 1
    std::string description;   // without the marks
};
// The description of part (from 1) of a joined cheat of count codes: its cut so that the mark
// fits in a slot's description, then the mark.
std::string joinedDescription(std::string_view description, int part, int count);
// The joined cheats of a game's slots: each run of filled slots whose descriptions are one
// text with the marks 1 to n of n. A mark outside such a run is plain text.
std::vector<JoinedCheat> joinedCheats(const CodeSlots& slots);

// One code the merge added to a slot or skipped.
struct MergeLine {
    std::string code;         // as stored, or as the file has it when skipped
    std::string description;  // as stored, or as the file has it when skipped
    int slot = -1;            // the slot it went to; -1 when it was skipped
    std::string why;          // why it was skipped
    std::size_t cutFrom = 0;  // the length of the file's description when it had to be cut

    bool added() const { return slot >= 0; }
    // "slot 3: 00A-17B-C49 Infinite lives", "skipped 01FF 12C3 (Max money): holds a blank";
    // a cut description says so: "slot 4: ... [description cut from 42 characters]"
    std::string text() const;
};

struct Merge {
    CodeSlots slots;
    std::vector<MergeLine> lines;  // one for every code of the cheats, in their order
    bool changed = false;          // false: slots are the slots given
};

// Puts the cheats' codes into the free slots, in order: each code in a slot of its own with its
// cheat's description, a usable code in its best spelling. A code already in a slot (in any
// spelling), one that is not usable, one longer than a slot or one that zuxl.cfg could not
// store is skipped, and so is every code once the ten slots are full.
Merge mergeCheats(const CodeSlots& slots, std::span<const Cheat> cheats);

// A merge as the code tool imports a file: as mergeCheats, but a cheat of joined codes goes in
// whole or not at all, as a joined cheat in free slots side by side (a part of it does not do
// what the cheat does), even where one of its codes stands in a slot of another cheat; it is
// skipped only when a joined cheat of the same codes is there. A single code counts as in only
// where a slot holds it alone. An AAAA:VV code goes in as the GameShark code for the same
// write, since the launcher passes no code with ":" to an emulator. notes: a line for each code
// so changed.
struct Import {
    Merge merge;
    std::vector<std::string> notes;
};
Import importCheats(const CodeSlots& slots, std::span<const Cheat> cheats);

// The text rules the readers, the import and the writers (cart/emulatorcodes.h) share: a text
// without its leading and trailing blanks; one with what would break a line of a file as blanks
// (control bytes, and 0xFF, which zuxl.cfg leaves out); whether a slot holds no code; "slots 2
// to 3"; the codes of a text that joins them with "+", each without its blanks.
std::string_view trimmed(std::string_view text);
std::string cleanText(std::string_view text);
bool isFree(const CodeSlot& slot);
std::string slotRange(int first, int count);
std::vector<std::string> splitCodes(std::string_view text);

}  // namespace cart
