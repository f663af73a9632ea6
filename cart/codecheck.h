// Game Genie codes held against a cartridge file: does the address lie inside it, and does the
// compare byte stand there in some bank (a code for another revision of the game does not find
// it). The file is read once; any number of codes are then checked against that image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cart/codes.h"

namespace cart {

// The largest Game Boy cartridge: 512 banks of 16 KB.
constexpr std::size_t largestCartridge = 8 * 1024 * 1024;
constexpr std::size_t bankSize = 0x4000;

// A cartridge file's bytes, or why they could not be read.
struct CartImage {
    std::vector<std::uint8_t> bytes;
    std::string why;  // empty when the file was read

    bool read() const { return why.empty(); }
};

// Reads a cartridge file (a DOS name) whole, with one read. A file larger than the largest
// cartridge is refused unread.
CartImage readCartridge(std::string_view dosName);

// Whether a cartridge's header says it runs on a Game Boy Color only: from its bytes as
// readCartridge gave them, or from the header of the file of that DOS name, read alone. A
// file that cannot be read says nothing.
bool colourOnly(std::span<const std::uint8_t> image);
bool colourOnly(std::string_view dosName);
// How the programs say it of a cartridge: "TETRIS.GB runs on a Game Boy Color only".
inline constexpr std::string_view colourOnlyText = "runs on a Game Boy Color only";

enum class CodeFit {
    fits,       // the address lies in the cartridge and, for 9 characters, the compare byte too
    notFound,   // the compare byte stands in no bank at that address: another revision?
    outside,    // the address lies past the end of the cartridge file
    malformed,  // not a usable code
    notGenie,   // a RAM code: nothing in the cartridge to check it against
    unknown,    // not a code this launcher knows
};

struct CodeCheck {
    CodeFit fit = CodeFit::unknown;
    Code code;
    MgbaLimit mgba = MgbaLimit::none;
    std::string instead;  // a code for the same change that mGBA 0.10 does apply, if any
    std::string message;  // for the user: "compare byte 3A not found at 4A5C (another revision?)"
};

// Checks one code against a cartridge image (the bytes of the file as they are).
CodeCheck checkCode(const Code& code, std::span<const std::uint8_t> image);
CodeCheck checkCode(std::string_view text, std::span<const std::uint8_t> image);

// What keeps a code that is switched on from doing what it says in a run on emulator, for the
// user: it is malformed or unknown, or it does not fit the cartridge; for mGBA also what mGBA
// 0.10 would not apply; for any other program an AAAA:VV code, which the launcher passes to it
// as no code. mednafen and Gambatte get every usable code and look for the compare byte in
// every bank. Empty when nothing does; a RAM code, which no cartridge can confirm, included.
std::string runproblem(const CodeCheck& check, Emulator emulator);
// The same for a code and its cartridge as readCartridge gave it. When the file could not be
// read, only what the code's text shows counts.
std::string runproblem(const Code& code, const CartImage& cart, Emulator emulator);
// What the user should know of a code that works on emulator as it stands: Gambatte applies a
// RAM code only when the game takes the vertical blank interrupt. Empty when nothing.
std::string runnote(const CodeCheck& check, Emulator emulator);
// The check's verdict for emulator: its message, without what it says of mGBA for mednafen and
// Gambatte.
std::string verdict(const CodeCheck& check, Emulator emulator);

}  // namespace cart
