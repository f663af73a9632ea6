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
constexpr std::string_view alreadyIn = "already in slot ";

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

// The codes of a text that joins them with "+", each without its blanks.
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

// A cheat's description as a slot holds it in width characters; cutFrom set to the length of
// the whole text when it had to be cut.
std::string slotDescription(std::string_view description, std::size_t width,
                            std::size_t* cutFrom = nullptr) {
    const std::string clean = cleanText(description);
    const std::string_view whole = trimmed(clean);
    if (cutFrom != nullptr) *cutFrom = whole.size() > width ? whole.size() : 0;
    return std::string(trimmed(whole.substr(0, width)));
}

std::string joinMark(int part, int count) {
    return " (" + std::to_string(part) + "/" + std::to_string(count) + ")";
}

// The width a joined cheat's description keeps beside its marks, the same for every part.
std::size_t joinedWidth(int count) {
    return slotDescriptionWidth - joinMark(count, count).size();
}

// part and count of a description that ends in a mark, and the text before it; nothing for
// another description.
struct Marked {
    int part = 0, count = 0;
    std::string_view text;
};
std::optional<Marked> markOf(std::string_view description) {
    if (!description.ends_with(')')) return std::nullopt;
    const std::size_t open = description.rfind('(');
    if (open == std::string_view::npos) return std::nullopt;
    std::string_view inside = description.substr(open + 1);
    inside.remove_suffix(1);
    const std::size_t slash = inside.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    Marked m;
    const char* end = inside.data() + inside.size();
    auto [partEnd, e1] = std::from_chars(inside.data(), inside.data() + slash, m.part);
    auto [countEnd, e2] = std::from_chars(inside.data() + slash + 1, end, m.count);
    if (e1 != std::errc() || e2 != std::errc() || partEnd != inside.data() + slash ||
        countEnd != end || m.count < 2 || m.count > slotCount || m.part < 1 || m.part > m.count)
        return std::nullopt;
    m.text = description.substr(0, open > 0 ? open - 1 : 0);
    // Written as joinedDescription writes it, so that one text has one meaning.
    if (description != joinedDescription(m.text, m.part, m.count)) return std::nullopt;
    return m;
}

// Why zuxl.cfg cannot keep a text as a code, or nothing: it splits a code line at the first
// blank, reads a line that begins with "*" as a section, drops or breaks at control bytes.
std::string unstorable(std::string_view code) {
    for (char c : code) {
        auto byte = static_cast<unsigned char>(c);
        if (c == ' ' || c == '\t' || byte == 0xFF)
            return "holds a blank, and zuxl.cfg ends a code at its first blank";
        if (byte < 0x20 || byte == 0x7F) return "holds a control byte";
    }
    if (code.starts_with('*')) return "begins with *, which zuxl.cfg reads as a section line";
    if (code.size() > slotCodeWidth) return "longer than 11 characters";
    return {};
}

// A usable code in its best spelling, any other text upper-cased: one text for one code.
std::string canonical(std::string_view text) {
    Code code = decodeCode(text);
    if (code.usable()) return spelling(code);
    return dos::upcased(trimmed(text));
}

int freeSlot(const CodeSlots& slots) {
    for (std::size_t s = 0; s < slots.size(); ++s)
        if (isFree(slots[s])) return static_cast<int>(s);
    return -1;
}

// Puts one code of a cheat into a slot, or says why not.
void mergeCode(Merge& merge, std::map<std::string, int>& taken, MergeLine& line) {
    line.why = unstorable(line.code);
    if (!line.why.empty()) return;
    Code code = decodeCode(line.code);
    if (!code.usable()) {
        line.why = describeCode(code);
        return;
    }
    std::string spelt = spelling(code);
    if (auto it = taken.find(spelt); it != taken.end()) {
        line.why = std::string(alreadyIn) + std::to_string(it->second);
        return;
    }
    int slot = freeSlot(merge.slots);
    if (slot < 0) {
        line.why = "all ten slots are taken";
        return;
    }
    merge.slots[slot] = {spelt, line.description};
    taken.emplace(spelt, slot);
    line.code = spelt;
    line.slot = slot;
    merge.changed = true;
}

// A cheat with every AAAA:VV code as the GameShark code for the same write, noted.
Cheat withoutColons(const Cheat& cheat, std::vector<std::string>& notes) {
    Cheat plain = cheat;
    plain.codes.clear();
    for (const std::string& joined : cheat.codes)
        for (std::string& text : splitCodes(joined)) {
            Code code = decodeCode(text);
            if (code.usable() && code.kind == CodeKind::addressValue) {
                std::string shark = gameSharkCode(code.address, code.value);
                notes.push_back(text + " taken as the GameShark code " + shark +
                                ": the launcher passes no code with \":\" to an emulator");
                text = shark;
            }
            plain.codes.push_back(std::move(text));
        }
    return plain;
}

// The codes that stand alone in a slot, in their best spelling, with their slots: what a single
// code of a file is already in. A slot of a joined cheat holds a part of that cheat, not the
// code alone.
std::map<std::string, int> singleCodes(const CodeSlots& slots) {
    std::array<bool, slotCount> joined{};
    for (const JoinedCheat& cheat : joinedCheats(slots))
        for (int s = cheat.first; s < cheat.first + cheat.count; ++s) joined[s] = true;
    std::map<std::string, int> taken;
    for (std::size_t s = 0; s < slots.size(); ++s)
        if (!isFree(slots[s]) && !joined[s])
            taken.emplace(canonical(slots[s].code), static_cast<int>(s));
    return taken;
}

// Each code of a cheat in a slot of its own, where mergeCode finds room.
void mergeEach(Merge& merge, std::map<std::string, int>& taken, const Cheat& cheat) {
    std::vector<std::string> codes;
    for (const std::string& joined : cheat.codes)
        for (std::string& code : splitCodes(joined)) codes.push_back(std::move(code));
    std::size_t cutFrom = 0;
    std::string description = slotDescription(cheat.description, slotDescriptionWidth, &cutFrom);
    // A description that ends in the mark of a part ("Jump (1/2)") keeps it in brackets: these
    // codes are no joined cheat, and must not join the slots beside them.
    if (markOf(description)) {
        description[description.rfind('(')] = '[';
        description.back() = ']';
    }
    if (codes.empty()) merge.lines.push_back({"", description, -1, "no code"});
    for (std::string& code : codes) {
        MergeLine line;
        line.code = std::move(code);
        line.description = description;
        line.cutFrom = cutFrom;
        mergeCode(merge, taken, line);
        merge.lines.push_back(std::move(line));
    }
}

int freeCount(const CodeSlots& slots) {
    int n = 0;
    for (const CodeSlot& slot : slots) n += isFree(slot) ? 1 : 0;
    return n;
}

// The first of count free slots side by side, or -1.
int freeRun(const CodeSlots& slots, int count) {
    int run = 0;
    for (int s = 0; s < slotCount; ++s) {
        run = isFree(slots[s]) ? run + 1 : 0;
        if (run == count) return s - count + 1;
    }
    return -1;
}

// The first slot of a joined cheat of exactly these codes (in their best spelling), or -1.
int sameJoined(const CodeSlots& slots, const std::vector<std::string>& codes) {
    for (const JoinedCheat& cheat : joinedCheats(slots)) {
        if (static_cast<std::size_t>(cheat.count) != codes.size()) continue;
        bool same = true;
        for (int k = 0; k < cheat.count; ++k)
            same = same && canonical(slots[cheat.first + k].code) == codes[k];
        if (same) return cheat.first;
    }
    return -1;
}

// Puts a cheat of joined codes into free slots side by side, whole or not at all.
void mergeJoined(Merge& merge, const std::vector<std::string>& codes,
                 std::string_view description) {
    const int n = static_cast<int>(codes.size());
    std::vector<MergeLine> lines(codes.size());
    std::vector<std::string> spelt;
    std::size_t cutFrom = 0;
    slotDescription(description, joinedWidth(n), &cutFrom);  // for the length it had
    for (int k = 0; k < n; ++k) {
        MergeLine& line = lines[k];
        line.code = codes[k];
        line.description = joinedDescription(description, k + 1, n);
        line.cutFrom = cutFrom;
        line.why = unstorable(line.code);
        if (!line.why.empty()) continue;
        Code code = decodeCode(line.code);
        if (code.usable())
            spelt.push_back(spelling(code));
        else
            line.why = describeCode(code);
    }
    const std::string part = "one of " + std::to_string(n) + " joined codes";
    std::string why;
    int first = -1;
    if (spelt.size() != codes.size()) {
        why = part + ", and not all of them can go in";
    } else if (int there = sameJoined(merge.slots, spelt); there >= 0) {
        why = "already in " + slotRange(there, n) + " as one cheat";
    } else if (first = freeRun(merge.slots, n); first < 0) {
        why = part + (freeCount(merge.slots) < n ? ", and fewer than " : ", and no ") +
              std::to_string(n) + " free slots" +
              (freeCount(merge.slots) < n ? " are left" : " lie side by side");
    }
    for (int k = 0; k < n; ++k) {
        MergeLine& line = lines[k];
        if (!why.empty()) {
            // A skipped part is named by its cheat's description, as a single code is.
            line.description = slotDescription(description, slotDescriptionWidth);
            line.cutFrom = 0;
            if (line.why.empty()) line.why = why;
        } else {
            line.code = spelt[k];
            line.slot = first + k;
            merge.slots[line.slot] = {line.code, line.description};
            merge.changed = true;
        }
        merge.lines.push_back(std::move(line));
    }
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

CodeSlots slotsOf(const GameTexts& game) {
    CodeSlots slots;
    for (int s = 0; s < slotCount; ++s)
        slots[s] = {game.genieCode[s].str(), game.genieDiz[s].str()};
    return slots;
}

void putslots(GameTexts& game, const CodeSlots& slots) {
    for (int s = 0; s < slotCount; ++s) {
        game.genieCode[s] = std::string_view(slots[s].code).substr(0, slotCodeWidth);
        game.genieDiz[s] = std::string_view(slots[s].description).substr(0, slotDescriptionWidth);
    }
}

std::string joinedDescription(std::string_view description, int part, int count) {
    const std::string text = slotDescription(description, joinedWidth(count));
    return text.empty() ? joinMark(part, count).substr(1) : text + joinMark(part, count);
}

std::vector<JoinedCheat> joinedCheats(const CodeSlots& slots) {
    std::vector<JoinedCheat> cheats;
    for (int s = 0; s < slotCount; ++s) {
        std::optional<Marked> head = markOf(slots[s].description);
        if (!head || head->part != 1 || head->count > slotCount - s) continue;
        bool whole = true;
        for (int k = 0; k < head->count && whole; ++k) {
            std::optional<Marked> m = markOf(slots[s + k].description);
            whole = !isFree(slots[s + k]) && m && m->part == k + 1 && m->count == head->count &&
                    m->text == head->text;
        }
        if (!whole) continue;
        cheats.push_back({s, head->count, std::string(head->text)});
        s += head->count - 1;
    }
    return cheats;
}

std::string MergeLine::text() const {
    if (added()) {
        std::string text = "slot " + std::to_string(slot) + ": " + code;
        if (!description.empty()) text += " " + description;
        if (cutFrom > 0)
            text += " [description cut from " + std::to_string(cutFrom) + " characters]";
        return text;
    }
    std::string text = "skipped";
    if (!code.empty()) text += " " + code;
    if (!description.empty()) text += " (" + description + ")";
    return text + ": " + why;
}

Merge mergeCheats(const CodeSlots& slots, std::span<const Cheat> cheats) {
    Merge merge;
    merge.slots = slots;
    // The slots' codes in their best spelling, so that 00a17bc49 finds 00A-17B-C49.
    std::map<std::string, int> taken;
    for (std::size_t s = 0; s < slots.size(); ++s)
        if (!isFree(slots[s])) taken.emplace(canonical(slots[s].code), static_cast<int>(s));
    for (const Cheat& cheat : cheats) mergeEach(merge, taken, cheat);
    return merge;
}

Import importCheats(const CodeSlots& slots, std::span<const Cheat> cheats) {
    Import in;
    in.merge.slots = slots;
    for (const Cheat& cheat : cheats) {
        const Cheat plain = withoutColons(cheat, in.notes);
        if (plain.codes.size() > 1) {
            mergeJoined(in.merge, plain.codes, plain.description);
        } else {
            std::map<std::string, int> taken = singleCodes(in.merge.slots);
            mergeEach(in.merge, taken, plain);
        }
    }
    return in;
}

}  // namespace cart
