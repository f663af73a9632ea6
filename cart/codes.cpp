// The Game Genie for the Game Boy takes nine hex digits ABC-DEF-GHI: AB the new byte, FCDE the
// address with F inverted, GI the compare byte XORed with BA and rotated left by two, H a check
// digit that the device refuses when H XOR G is 1 to 7. The six-digit form ABC-DEF has no
// compare byte and changes the address in every bank. The other kinds write RAM.
#include "cart/codes.h"

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <utility>

#include "dos/ascii.h"

namespace cart {
namespace {

bool isHex(char c) {
    return dos::hexdigit(c) >= 0;
}

int hexValue(std::string_view digits) {
    int value = 0;
    for (char c : digits) value = value * 16 + dos::hexdigit(c);
    return value;
}

std::string hex(unsigned value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", width, value);
    return text;
}

std::uint8_t rotateLeft2(unsigned b) {
    return static_cast<std::uint8_t>((b << 2 | b >> 6) & 0xFF);
}

std::uint8_t rotateRight2(unsigned b) {
    return static_cast<std::uint8_t>((b >> 2 | b << 6) & 0xFF);
}

// The device refuses a code whose check digit XOR the digit before it is 1 to 7.
bool checkPasses(int g, int h) {
    int x = g ^ h;
    return x == 0 || x >= 8;
}

std::string noHexDigit(char c) {
    auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7F) return std::string(1, c) + " is no hex digit";
    return "byte " + hex(byte, 2) + " is no hex digit";
}

Code refused(CodeKind kind, std::string why) {
    Code code;
    code.kind = kind;
    code.why = std::move(why);
    return code;
}

std::string_view withoutBlanks(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The first character of text that is not a hex digit, or nothing.
std::size_t firstNonHex(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!isHex(text[i])) return i;
    return std::string_view::npos;
}

// AAAA:VV.
Code addressValueCode(std::string_view text) {
    std::size_t colon = text.find(':');
    std::string_view address = text.substr(0, colon), value = text.substr(colon + 1);
    for (std::string_view part : {address, value})
        if (std::size_t bad = firstNonHex(part); bad != std::string_view::npos)
            return refused(CodeKind::addressValue, noHexDigit(part[bad]));
    if (address.size() != 4 || value.size() != 2)
        return refused(CodeKind::addressValue, "AAAA:VV expected");
    Code code;
    code.kind = CodeKind::addressValue;
    code.address = static_cast<std::uint16_t>(hexValue(address));
    code.value = static_cast<std::uint8_t>(hexValue(value));
    return code;
}

// BBAAAA-VV.
Code codebreakerCode(std::string_view text) {
    std::string_view digits[2] = {text.substr(0, 6), text.substr(7)};
    for (std::string_view part : digits)
        if (std::size_t bad = firstNonHex(part); bad != std::string_view::npos)
            return refused(CodeKind::codebreaker, noHexDigit(part[bad]));
    Code code;
    code.kind = CodeKind::codebreaker;
    code.bank = static_cast<std::uint8_t>(hexValue(digits[0].substr(0, 2)));
    code.address = static_cast<std::uint16_t>(hexValue(digits[0].substr(2)));
    code.value = static_cast<std::uint8_t>(hexValue(digits[1]));
    return code;
}

// 01VVLLHH.
Code sharkFromDigits(std::string_view digits) {
    Code code;
    code.kind = CodeKind::gameShark;
    code.bank = static_cast<std::uint8_t>(hexValue(digits.substr(0, 2)));
    code.value = static_cast<std::uint8_t>(hexValue(digits.substr(2, 2)));
    code.address = static_cast<std::uint16_t>(hexValue(digits.substr(6, 2)) << 8 |
                                              hexValue(digits.substr(4, 2)));
    return code;
}

// Six or nine hex digits, known to be hex.
Code genieFromDigits(std::string_view digits, bool dashed) {
    int d[9] = {};
    for (std::size_t i = 0; i < digits.size(); ++i) d[i] = dos::hexdigit(digits[i]);
    Code code;
    code.kind = CodeKind::gameGenie;
    code.dashed = dashed;
    code.value = static_cast<std::uint8_t>(d[0] << 4 | d[1]);
    code.address = static_cast<std::uint16_t>((d[5] ^ 0xF) << 12 | d[2] << 8 | d[3] << 4 | d[4]);
    if (code.address > 0x7FFF) {
        code.why = "address " + hex(code.address, 4) + " is not in 0000-7FFF";
        return code;
    }
    if (digits.size() == 9) {
        code.hasCompare = true;
        code.compare = static_cast<std::uint8_t>(rotateRight2(d[6] << 4 | d[8]) ^ 0xBA);
        code.check = static_cast<std::uint8_t>(d[7]);
        if (!checkPasses(d[6], d[7])) code.why = "check character wrong";
    }
    return code;
}

// Hex digits with the dashes a Game Genie code has after its third and sixth digit, or eight
// digits of a GameShark code.
Code genieOrSharkCode(std::string_view text) {
    std::string digits;
    bool first = false, second = false;
    for (char c : text) {
        if (c == '-' && digits.size() == 3 && !first) {
            first = true;
        } else if (c == '-' && digits.size() == 6 && !second) {
            second = true;
        } else {
            digits += c;
        }
    }
    const std::size_t n = digits.size();
    if (digits.find('-') != std::string::npos) return refused(CodeKind::unknown, "");
    const bool anyDash = first || second;
    const CodeKind kind = n == 8 && !anyDash ? CodeKind::gameShark : CodeKind::gameGenie;
    std::size_t nonHex = 0;
    for (char c : digits) nonHex += isHex(c) ? 0 : 1;
    // One character wrong is a typing slip; a word is not meant as a code at all.
    if (nonHex > 1 && !anyDash) return refused(CodeKind::unknown, "");
    if (nonHex > 0) return refused(kind, noHexDigit(digits[firstNonHex(digits)]));
    if (kind == CodeKind::gameShark) return sharkFromDigits(digits);
    const std::size_t expected = n > 6 || second ? 9 : 6;
    if (n != expected)
        return refused(kind,
                       std::to_string(expected) + " characters expected, got " + std::to_string(n));
    return genieFromDigits(digits, n == 6 ? first : first && second);
}

std::string genieDigits(std::uint16_t address, std::uint8_t value) {
    std::string digits = hex(value, 2) + hex(address & 0x0FFFu, 3) + hex((address >> 12) ^ 0xFu, 1);
    return digits.substr(0, 3) + "-" + digits.substr(3);
}

std::string genieDigits(std::uint16_t address, std::uint8_t value, std::uint8_t compare,
                        unsigned check) {
    std::uint8_t encoded = rotateLeft2(compare ^ 0xBAu);
    return genieDigits(address, value) + "-" + hex(encoded >> 4, 1) + hex(check, 1) +
           hex(encoded & 0xFu, 1);
}

const char* kindName(CodeKind kind) {
    switch (kind) {
        case CodeKind::gameGenie:
            return "Game Genie";
        case CodeKind::gameShark:
            return "GameShark";
        case CodeKind::codebreaker:
            return "Codebreaker";
        case CodeKind::addressValue:
            return "VBA";
        default:
            return "";
    }
}

// A code of a kind this launcher knows, upper case, without its blanks.
Code knownCode(const std::string& code) {
    if (code.find(':') != std::string::npos) return addressValueCode(code);
    if (code.size() == 9 && code[6] == '-' && code[3] != '-') return codebreakerCode(code);
    return genieOrSharkCode(code);
}

// An Xploder (GameShark Pro) code: "$" and eight hex digits.
bool isXploder(std::string_view code) {
    return code.size() == 9 && code[0] == '$' && firstNonHex(code.substr(1)) == std::string::npos;
}

// The cheat databases write "XX" where the player is to fill in a value of his choice: a code
// that is well formed once its Xs are digits (0 or F: a Game Genie code's sixth digit must be
// 8 to F). Such a code, of the kind it is meant as, or nothing.
std::optional<Code> placeholder(const std::string& code) {
    const std::size_t x = code.find('X');
    if (x == std::string::npos) return std::nullopt;
    for (char digit : {'0', 'F'}) {
        std::string filled = code;
        for (char& c : filled)
            if (c == 'X') c = digit;
        Code decoded = knownCode(filled);
        if (decoded.kind == CodeKind::unknown || decoded.kind == CodeKind::empty) continue;
        if (decoded.usable() || decoded.why == "check character wrong")
            return refused(decoded.kind, code.compare(x, 2, "XX") == 0
                                             ? "a placeholder: fill in XX"
                                             : "a placeholder: fill in X");
    }
    return std::nullopt;
}

}  // namespace

Code decodeCode(std::string_view text) {
    const std::string code = dos::upcased(withoutBlanks(text));
    Code decoded;
    if (code.empty()) {
        decoded = refused(CodeKind::empty, "no code");
    } else if (isXploder(code)) {
        decoded = refused(CodeKind::unknown, "an Xploder code: no emulator here reads it");
    } else if (std::optional<Code> meant = placeholder(code)) {
        decoded = *meant;
    } else {
        decoded = knownCode(code);
    }
    if (decoded.kind == CodeKind::unknown && decoded.why.empty())
        decoded.why = "not a code this launcher knows";
    return decoded;
}

std::string genieCode(std::uint16_t address, std::uint8_t value) {
    return address > 0x7FFF ? std::string() : genieDigits(address, value);
}

std::string genieCode(std::uint16_t address, std::uint8_t value, std::uint8_t compare) {
    if (address > 0x7FFF) return {};
    // The check digit the published codes carry: the one before it with its top bit turned.
    unsigned check = (rotateLeft2(compare ^ 0xBAu) >> 4) ^ 0x8u;
    return genieDigits(address, value, compare, check);
}

std::string gameSharkCode(std::uint16_t address, std::uint8_t value, std::uint8_t bank) {
    return hex(bank, 2) + hex(value, 2) + hex(address & 0xFFu, 2) + hex(address >> 8, 2);
}

std::string spelling(const Code& code) {
    if (!code.usable()) return {};
    switch (code.kind) {
        case CodeKind::gameGenie:
            return code.hasCompare ? genieDigits(code.address, code.value, code.compare, code.check)
                                   : genieDigits(code.address, code.value);
        case CodeKind::gameShark:
            return gameSharkCode(code.address, code.value, code.bank);
        case CodeKind::codebreaker:
            return hex(code.bank, 2) + hex(code.address, 4) + "-" + hex(code.value, 2);
        case CodeKind::addressValue:
            return hex(code.address, 4) + ":" + hex(code.value, 2);
        default:
            return {};
    }
}

std::string describeCode(const Code& code) {
    const std::string kind = kindName(code.kind);
    if (!code.usable()) return kind.empty() ? code.why : kind + ": " + code.why;
    const std::string address = hex(code.address, 4), value = hex(code.value, 2);
    if (code.kind == CodeKind::gameGenie)
        return code.hasCompare
                   ? kind + ": " + hex(code.compare, 2) + " at ROM " + address + " becomes " + value
                   : kind + ": ROM " + address + " becomes " + value + " in every bank";
    std::string text = kind + ": write " + value + " to " + address;
    if (code.kind == CodeKind::gameShark) text += " (RAM bank " + hex(code.bank, 1) + ")";
    return text;
}

std::string codeSummary(const Code& code) {
    std::string text;
    if (!code.usable()) {
        text = code.why;
    } else if (code.kind == CodeKind::gameGenie) {
        text = "ROM " + hex(code.address, 4) + ": " +
               (code.hasCompare ? hex(code.compare, 2) : std::string("any")) + " -> " +
               hex(code.value, 2);
    } else {
        text = "RAM " + hex(code.address, 4) + " = " + hex(code.value, 2);
        if (code.kind == CodeKind::gameShark) text += " (bank " + hex(code.bank, 1) + ")";
    }
    return text.substr(0, codeSummaryWidth);
}

MgbaLimit mgbaLimit(const Code& code) {
    if (!code.usable()) return MgbaLimit::none;
    if (code.kind == CodeKind::gameGenie && !code.dashed) return MgbaLimit::dashes;
    if (code.kind == CodeKind::addressValue) return MgbaLimit::colonValue;
    return MgbaLimit::none;
}

bool isMgbaProgram(std::string_view program) {
    return emulatorOf(program) == Emulator::mgba;
}

Emulator emulatorOf(std::string_view program) {
    std::size_t slash = program.find_last_of("/\\");
    std::string_view base = slash == std::string_view::npos ? program : program.substr(slash + 1);
    if (dos::sameLetters(base, "mgba") || dos::sameLetters(base, "mgba-qt")) return Emulator::mgba;
    if (dos::sameLetters(base, "mednafen")) return Emulator::mednafen;
    if (dos::sameLetters(base, "retroarch")) return Emulator::gambatte;
    return Emulator::other;
}

}  // namespace cart
