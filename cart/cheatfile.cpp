// libretro's .cht has RetroArch's configuration syntax: a line "key = value", a value in double
// quotes running to the next double quote (there is no escape), an unquoted one to the next
// blank or "#"; a line that starts with "#" is a comment, and of two equal keys the first
// counts. RetroArch takes cheats 0 to N - 1 of "cheats = N" and hands a code field to the core
// whole, its codes joined with "+"; a cheat whose handler is not 0 is RetroArch's own memory
// write (an address and a value), not a code. mGBA's .cheats: a line "# name" starts a set,
// "!disabled" switches the next set off, other "!" lines are directives (none that a Game Boy
// set uses), any other line is a code of the set; lines are taken without their blanks.
#include "cart/cheatfile.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <optional>

#include "cart/codes.h"
#include "cart/wholefile.h"
#include "dos/ascii.h"
#include "dos/cp437.h"
#include "dos/files.h"

namespace cart {
namespace {

constexpr std::string_view neitherKind = "not a libretro .cht or mGBA .cheats file";

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A character of a word to RetroArch: anything but blanks and control bytes (UTF-8 included).
bool isWordChar(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte != 0x7F;
}

// The lines of a file without their line ends and without a UTF-8 byte order mark. A line
// ends at LF, CR LF or a lone CR: files saved by old Macintosh editors have only CRs.
std::vector<std::string_view> linesOf(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
    }
    return lines;
}

struct Assignment {
    std::string_view key, value;
};

// A line "key = value" as RetroArch reads it; nothing for a comment or a line without "=".
std::optional<Assignment> assignment(std::string_view line) {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && isSpace(line[i])) ++i;
    };
    skipBlanks();
    if (i == line.size() || line[i] == '#') return std::nullopt;
    const std::size_t keyStart = i;
    while (i < line.size() && isWordChar(line[i]) && line[i] != '=') ++i;
    Assignment a;
    a.key = line.substr(keyStart, i - keyStart);
    skipBlanks();
    if (a.key.empty() || i == line.size() || line[i] != '=') return std::nullopt;
    ++i;
    skipBlanks();
    if (i < line.size() && line[i] == '"') {
        std::size_t close = line.find('"', i + 1);
        a.value = line.substr(i + 1, close == std::string_view::npos ? close : close - i - 1);
    } else {
        const std::size_t start = i;
        while (i < line.size() && isWordChar(line[i]) && line[i] != '#') ++i;
        a.value = line.substr(start, i - start);
    }
    return a;
}

struct CheatKey {
    unsigned long index;
    std::string_view field;
};

// "cheat12_desc" gives 12 and "desc".
std::optional<CheatKey> cheatKey(std::string_view key) {
    if (!key.starts_with("cheat")) return std::nullopt;
    key.remove_prefix(5);
    std::size_t underscore = key.find('_');
    if (underscore == 0 || underscore == std::string_view::npos) return std::nullopt;
    CheatKey k{};
    const char* end = key.data() + underscore;
    auto [stop, failed] = std::from_chars(key.data(), end, k.index);
    if (failed != std::errc() || stop != end) return std::nullopt;
    k.field = key.substr(underscore + 1);
    return k;
}

bool isChtKey(std::string_view key) {
    return key == "cheats" || cheatKey(key).has_value();
}

// A line that is a code of a kind this launcher knows, usable or mistyped; a line of words
// with a colon in it ("My codes:") is none, though a colon makes it an AAAA:VV code.
bool looksLikeCode(std::string_view text) {
    Code code = decodeCode(text);
    if (code.usable()) return true;
    return code.kind != CodeKind::unknown && text.find_first_of(" \t") == std::string_view::npos;
}

// A .cht file begins, past blank and comment lines, with one of its own keys. An mGBA file has
// sets, and among its other lines at least one code of a kind this launcher knows (a text file
// that begins with "#" has none).
CheatFormat formatOf(std::string_view bytes, const std::vector<std::string_view>& lines) {
    if (bytes.find('\0') != std::string_view::npos) return CheatFormat::none;
    for (std::string_view line : lines) {
        std::string_view text = trimmed(line);
        if (text.empty() || text[0] == '#') continue;
        std::optional<Assignment> a = assignment(text);
        if (a && isChtKey(a->key)) return CheatFormat::libretro;
        break;
    }
    bool sets = false, codeLines = false, knownCode = false;
    for (std::string_view line : lines) {
        std::string_view text = trimmed(line);
        if (text.empty() || text[0] == '!') continue;
        if (text[0] == '#') {
            sets = true;
        } else {
            codeLines = true;
            knownCode = knownCode || looksLikeCode(text);
        }
    }
    return (codeLines ? knownCode : sets) ? CheatFormat::mgba : CheatFormat::none;
}

// The text fields of one cheat of a .cht, the first of each as the file has it.
struct ChtEntry {
    std::optional<std::string_view> desc, code, enable, handler;
};

// RetroArch reads a number with strtoul: its leading digits, 0 when there are none.
bool nonZero(std::string_view number) {
    unsigned long value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value != 0;
}

CheatFile parseCht(const std::vector<std::string_view>& lines) {
    CheatFile file;
    file.format = CheatFormat::libretro;
    std::optional<std::string_view> count;
    std::map<unsigned long, ChtEntry> entries;
    for (std::string_view line : lines) {
        std::optional<Assignment> a = assignment(line);
        if (!a) continue;
        if (a->key == "cheats") {
            if (!count) count = a->value;
            continue;
        }
        std::optional<CheatKey> key = cheatKey(a->key);
        if (!key) continue;
        ChtEntry& entry = entries[key->index];
        std::optional<std::string_view>* field = key->field == "desc"      ? &entry.desc
                                                 : key->field == "code"    ? &entry.code
                                                 : key->field == "enable"  ? &entry.enable
                                                 : key->field == "handler" ? &entry.handler
                                                                           : nullptr;
        if (field && !*field) *field = a->value;
    }
    std::uint64_t limit = UINT64_MAX;
    if (count) {
        const char* end = count->data() + count->size();
        auto [stop, failed] = std::from_chars(count->data(), end, limit);
        if (count->empty() || failed != std::errc() || stop != end) {
            file.why = "the count \"cheats = " + dos::utf8ToCp437(*count) + "\" is not a number";
            return file;
        }
    }
    for (const auto& [index, entry] : entries) {
        Cheat cheat;
        cheat.description = dos::utf8ToCp437(entry.desc.value_or(""));
        std::string name = "cheat" + std::to_string(index);
        if (!cheat.description.empty()) name += " (" + cheat.description + ")";
        if (index >= limit) {
            file.notes.push_back(name + ": past the count of " + std::to_string(limit) +
                                 " cheats, left out");
        } else if (entry.handler && nonZero(*entry.handler)) {
            file.notes.push_back(name + ": a RetroArch memory cheat, not a code: left out");
        } else {
            cheat.codes = splitCodes(dos::utf8ToCp437(entry.code.value_or("")));
            cheat.enabled = entry.enable == "true" || entry.enable == "1";
            if (cheat.codes.empty())
                file.notes.push_back(name + ": no code, left out");
            else
                file.cheats.push_back(std::move(cheat));
        }
    }
    return file;
}

CheatFile parseMgba(const std::vector<std::string_view>& lines) {
    CheatFile file;
    file.format = CheatFormat::mgba;
    std::vector<Cheat> sets;
    bool nextDisabled = false;
    auto startSet = [&](std::string_view name) {
        sets.push_back({dos::utf8ToCp437(name), {}, !nextDisabled});
        nextDisabled = false;
    };
    for (std::string_view line : lines) {
        std::string_view text = trimmed(line);
        if (text.empty()) continue;
        if (text[0] == '#') {
            startSet(trimmed(text.substr(1)));
        } else if (text[0] == '!') {
            if (dos::sameLetters(trimmed(text.substr(1)), "disabled")) nextDisabled = true;
        } else {
            // Codes before the first set make a set without a name.
            if (sets.empty()) startSet("");
            sets.back().codes.push_back(dos::utf8ToCp437(text));
        }
    }
    for (Cheat& set : sets) {
        if (set.codes.empty())
            file.notes.push_back("set \"" + set.description + "\": no code, left out");
        else
            file.cheats.push_back(std::move(set));
    }
    return file;
}

}  // namespace

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Text with what would break a line of a file as blanks: control bytes, and 0xFF, which
// zuxl.cfg leaves out.
std::string cleanText(std::string_view text) {
    std::string clean(text);
    for (char& c : clean) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || byte == 0xFF) c = ' ';
    }
    return clean;
}

bool isFree(const CodeSlot& slot) {
    return trimmed(slot.code).empty();
}

std::string slotRange(int first, int count) {
    return "slots " + std::to_string(first) + " to " + std::to_string(first + count - 1);
}

std::vector<std::string> splitCodes(std::string_view text) {
    std::vector<std::string> codes;
    while (true) {
        std::size_t plus = text.find('+');
        std::string_view code = trimmed(text.substr(0, plus));
        if (!code.empty()) codes.emplace_back(code);
        if (plus == std::string_view::npos) return codes;
        text.remove_prefix(plus + 1);
    }
}

CheatFile parseCheatFile(std::string_view bytes) {
    if (bytes.size() > largestCheatFile) {
        CheatFile file;
        file.why = "larger than 1 MB: no cheat file";
        return file;
    }
    std::vector<std::string_view> lines = linesOf(bytes);
    switch (formatOf(bytes, lines)) {
        case CheatFormat::libretro:
            return parseCht(lines);
        case CheatFormat::mgba:
            return parseMgba(lines);
        default: {
            CheatFile file;
            file.why = neitherKind;
            return file;
        }
    }
}

CheatFile readCheatFile(std::string_view dosName) {
    CheatFile file;
    std::string bytes;
    if (!readwhole(dosName, largestCheatFile, "larger than 1 MB: no cheat file", bytes, file.why))
        return file;
    return parseCheatFile(bytes);
}

}  // namespace cart
