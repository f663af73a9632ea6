// A Game Genie code patches what the game reads at an address from 0000 to 7FFF: below 4000 bank
// 0, from 4000 on whichever bank is switched in, so there the compare byte is looked for in
// banks 1 to n (file offset bank * 4000 + address - 4000).
#include "cart/codecheck.h"

#include <cstdio>
#include <optional>

#include "cart/emulatorcodes.h"
#include "cart/header.h"
#include "cart/wholefile.h"
#include "dos/files.h"

namespace cart {
namespace {

std::string hex(unsigned value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", width, value);
    return text;
}

std::size_t bankCount(std::size_t size) {
    return (size + bankSize - 1) / bankSize;
}

bool compareFound(const Code& code, std::span<const std::uint8_t> image) {
    if (code.address < bankSize) return image[code.address] == code.compare;
    for (std::size_t at = code.address; at < image.size(); at += bankSize)
        if (image[at] == code.compare) return true;
    return false;
}

// The bank in which mGBA 0.10 finds the compare byte. It looks at the address's offset in
// banks 0 to n - 2: never in the last bank, and in bank 0 too, which it then changes.
std::optional<std::size_t> mgbaBank(const Code& code, std::span<const std::uint8_t> image) {
    const std::size_t offset = code.address % bankSize, banks = bankCount(image.size());
    for (std::size_t bank = 0; bank + 1 < banks; ++bank) {
        std::size_t at = bank * bankSize + offset;
        if (at < image.size() && image[at] == code.compare) return bank;
    }
    return std::nullopt;
}

// What mGBA 0.10 makes of a 9-character code that fits at 4000-7FFF. Only in a cartridge of
// two banks does the 6-character code put the byte where the Game Genie would: mGBA changes
// bank 1 with it.
void mgbaBanks(CodeCheck& check, std::span<const std::uint8_t> image) {
    const Code& code = check.code;
    std::optional<std::size_t> bank = mgbaBank(code, image);
    if (bank && *bank > 0) return;
    check.mgba = bank ? MgbaLimit::bankZero : MgbaLimit::lastBank;
    if (bankCount(image.size()) == 2) check.instead = genieCode(code.address, code.value);
    check.message = bank ? "fits, but mGBA 0.10 changes " + hex(code.address % bankSize, 4) +
                               " in bank 0 instead"
                         : "fits, but mGBA 0.10 does not apply it";
    check.message += check.instead.empty() ? std::string(" (it never looks in the last bank)")
                                           : "; use the 6-character code " + check.instead;
}

void checkGenie(CodeCheck& check, std::span<const std::uint8_t> image) {
    const Code& code = check.code;
    if (code.address >= image.size()) {
        check.fit = CodeFit::outside;
        check.message = "address " + hex(code.address, 4) + " outside the cartridge (" +
                        std::to_string(image.size()) + " bytes)";
        return;
    }
    if (code.hasCompare && !compareFound(code, image)) {
        check.fit = CodeFit::notFound;
        check.message = "compare byte " + hex(code.compare, 2) + " not found at " +
                        hex(code.address, 4) + " (another revision?)";
        return;
    }
    check.fit = CodeFit::fits;
    check.message = "fits";
    if (code.hasCompare && code.address >= bankSize) mgbaBanks(check, image);
    if (check.mgba == MgbaLimit::none && mgbaLimit(code) == MgbaLimit::dashes) {
        check.mgba = MgbaLimit::dashes;
        check.instead = spelling(code);
        check.message = "fits, but mGBA 0.10 reads it only as " + check.instead;
    }
}

}  // namespace

CartImage readCartridge(std::string_view dosName) {
    CartImage cart;
    // A cartridge that cannot be read is an empty image that says why.
    readwhole(dosName, largestCartridge, "larger than 8 MB: no Game Boy cartridge", cart.bytes,
              cart.why);
    return cart;
}

bool colourOnly(std::span<const std::uint8_t> image) {
    return isColourOnly(image.data(), image.size());
}

bool colourOnly(std::string_view dosName) {
    unsigned char head[headerSize];
    const std::string path = dos::hostPath(dosName);
    const dos::HeadRead got = dos::readHead(path.c_str(), head, sizeof head);
    return got.failed == dos::HeadRead::Failed::none && isColourOnly(head, got.got);
}

CodeCheck checkCode(const Code& code, std::span<const std::uint8_t> image) {
    CodeCheck check;
    check.code = code;
    if (!code.usable()) {
        check.fit = code.kind == CodeKind::unknown ? CodeFit::unknown : CodeFit::malformed;
        check.message = code.why;
    } else if (code.kind != CodeKind::gameGenie) {
        check.fit = CodeFit::notGenie;
        check.message = "not checked against the cartridge";
        if (mgbaLimit(code) == MgbaLimit::colonValue) {
            check.mgba = MgbaLimit::colonValue;
            check.instead = gameSharkCode(code.address, code.value);
            check.message += "; mGBA 0.10 writes " + hex(code.address >> 8, 2) + " instead of " +
                             hex(code.value, 2) + ": use the GameShark code " + check.instead;
        }
    } else {
        checkGenie(check, image);
    }
    return check;
}

CodeCheck checkCode(std::string_view text, std::span<const std::uint8_t> image) {
    return checkCode(decodeCode(text), image);
}

std::string runproblem(const CodeCheck& check, Emulator emulator) {
    switch (check.fit) {
        case CodeFit::notFound:
        case CodeFit::outside:
            return check.message;
        case CodeFit::malformed:
        case CodeFit::unknown:
            return describeCode(check.code);
        default:
            break;
    }
    switch (emulator) {
        // mGBA gets every code as it applies it (a Game Genie code with its dashes, AAAA:VV as
        // the GameShark code of the same write): only what it does with the cartridge's banks
        // is left.
        case Emulator::mgba:
            return check.mgba == MgbaLimit::lastBank || check.mgba == MgbaLimit::bankZero
                       ? check.message
                       : std::string();
        // Both get every code decoded or spelt as they read it, and patch every bank that holds
        // the compare byte.
        case Emulator::mednafen:
        case Emulator::gambatte:
            return {};
        case Emulator::other:
            break;
    }
    // An option file takes a code only as emulatorcode has it, which AAAA:VV is not.
    if (check.code.usable() && !emulatorcode(spelling(check.code)))
        return "the launcher passes no code with \":\" to an emulator; use the GameShark code " +
               gameSharkCode(check.code.address, check.code.value);
    return {};
}

std::string runproblem(const Code& code, const CartImage& cart, Emulator emulator) {
    // Only a usable Game Genie code is held against the cartridge's bytes: without them it is
    // judged by its text alone.
    if (cart.read() || code.kind != CodeKind::gameGenie || !code.usable())
        return runproblem(checkCode(code, cart.bytes), emulator);
    return {};
}

std::string runnote(const CodeCheck& check, Emulator emulator) {
    // Gambatte writes its RAM codes when it serves the vertical blank interrupt; a game that
    // polls the screen instead never sees them.
    if (emulator == Emulator::gambatte && check.code.usable() &&
        check.code.kind != CodeKind::gameGenie && check.code.kind != CodeKind::empty &&
        check.code.kind != CodeKind::unknown)
        return "Gambatte writes it only while the game takes the vertical blank interrupt";
    return {};
}

std::string verdict(const CodeCheck& check, Emulator emulator) {
    const bool other = emulator == Emulator::mednafen || emulator == Emulator::gambatte;
    if (check.mgba == MgbaLimit::none || !other) return check.message;
    return check.fit == CodeFit::fits ? "fits" : "not checked against the cartridge";
}

}  // namespace cart
