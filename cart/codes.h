// The Game Boy cheat-code formats in one place: what the text in a code slot means, whether it
// is well formed, how it reads for the user, and how a Game Genie code is spelt for an address
// and a value. Pure functions: no file, no screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cart/game.h"

namespace cart {

enum class CodeKind {
    empty,         // nothing but blanks
    gameGenie,     // a ROM patch: ABC-DEF, or ABC-DEF-GHI with a compare byte
    gameShark,     // a RAM write held every frame: 01VVLLHH (bank, value, address low, high)
    codebreaker,   // a RAM write: BBAAAA-VV (bank, address, value)
    addressValue,  // a RAM write in the raw form AAAA:VV
    unknown,       // not a code this launcher knows
};

// What a code says. A malformed code keeps the kind it was meant as and says why; its fields
// are then not to be trusted. Empty and unknown texts say why too, so a code is usable exactly
// when why is empty.
struct Code {
    CodeKind kind = CodeKind::empty;
    std::uint16_t address = 0;
    std::uint8_t value = 0;    // the new byte
    bool hasCompare = false;   // a 9-character Game Genie code
    std::uint8_t compare = 0;  // the byte the Game Genie expects at address
    std::uint8_t check = 0;    // the check digit of a 9-character code, as written
    std::uint8_t bank = 0;     // a GameShark or Codebreaker code's first byte
    bool dashed = true;        // a Game Genie code written with its dashes
    std::string why;           // empty when the code is usable

    bool usable() const { return why.empty(); }
};

// Decodes the text of a code slot: surrounding blanks are ignored, letter case does not matter,
// a Game Genie code may leave out its dashes. A 9-character Game Genie code must pass the
// device's own rules (address 0000-7FFF, the check character).
Code decodeCode(std::string_view text);

// The 6-character Game Genie code "ABC-DEF" that puts value at address in every bank; empty
// for an address past 7FFF, which no Game Genie code reaches.
std::string genieCode(std::uint16_t address, std::uint8_t value);
// The 9-character Game Genie code "ABC-DEF-GHI" that puts value at address where compare
// stands; empty for an address past 7FFF.
std::string genieCode(std::uint16_t address, std::uint8_t value, std::uint8_t compare);
// The GameShark code "BBVVLLHH" that writes value to address.
std::string gameSharkCode(std::uint16_t address, std::uint8_t value, std::uint8_t bank = 1);

// A usable code as it is best written: upper case, a Game Genie code with its dashes. Empty
// for a code that is not usable.
std::string spelling(const Code& code);

// A sentence for the user: "GameShark: write 63 to C0A5 (RAM bank 1)", or for a code that is
// not usable why ("Game Genie: check character wrong").
std::string describeCode(const Code& code);
// The same in at most codeSummaryWidth characters, to stand beside a code in the code menu in
// the place of its description: "ROM 4A5C: 3A -> 00".
inline constexpr int codeSummaryWidth = slotDescriptionWidth;
std::string codeSummary(const Code& code);

// Where mGBA 0.10 does not do what a usable code says (seen with mGBA 0.10.1).
enum class MgbaLimit {
    none,
    dashes,      // a Game Genie code without its dashes is taken for another kind, or refused
    colonValue,  // AAAA:VV writes the address's high byte instead of VV
    lastBank,    // the compare byte stands only in the last bank, which mGBA never searches
    bankZero,    // mGBA finds the compare byte in bank 0 first and changes bank 0 instead
};
// The limits that the text alone shows (dashes, colonValue); the cartridge check adds the rest.
MgbaLimit mgbaLimit(const Code& code);
// True when an emulator program is mGBA: its base name is mgba or mgba-qt, in any case,
// whatever its folder.
bool isMgbaProgram(std::string_view program);

// The emulators whose way with codes the launcher knows.
enum class Emulator {
    other,     // any other program: a code reaches it as its text stands
    mgba,      // mGBA 0.10: every usable code, in the form it applies, with its bank limits
    mednafen,  // mednafen: every usable code, decoded; the compare byte looked for in every bank
    gambatte,  // RetroArch with its Gambatte core: every usable code, as Gambatte reads it
};
// The emulator that a program is, by its base name in any case, whatever its folder: mgba or
// mgba-qt, mednafen, retroarch.
Emulator emulatorOf(std::string_view program);

}  // namespace cart
