/*
 * Converts text between code page 437 bytes and UTF-8, one character at a time. On the way back a
 * character with no byte becomes '?', and names are held to a stricter rule than text: control
 * bytes turn into '?' there as well.
 */
#include "dos/cp437.h"

namespace dos {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 gives C3 A9: 0xE9 >> 6 is 3, and the low six bits are 0x29.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string cp437ToUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (char ch : cp437) appendUtf8(out, cp437Glyphs[static_cast<unsigned char>(ch)]);
    return out;
}

std::string utf8ToCp437(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        int b = cp437FromUnicode(decodeUtf8(utf8, i));
        out += static_cast<char>(b < 0 ? '?' : b);
    }
    return out;
}

std::string cp437FromName(std::string_view name, bool utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < name.size()) {
        int b = -1;
        if (static_cast<unsigned char>(name[i]) < 0x80) {
            b = static_cast<unsigned char>(name[i++]);
        } else if (!utf8) {
            // b stays -1, so each high byte gives one '?' of its own.
            ++i;
        } else if (char32_t c = decodeUtf8(name, i); c >= 0x80) {
            b = cp437FromUnicode(c, false);  // an overlong ASCII form is no character
        }
        // The -1 of an unmapped character is below 0x20 too, so one test covers both.
        out += b < 0x20 || b == 0x7F ? '?' : static_cast<char>(b);
    }
    return out;
}

}  // namespace dos
