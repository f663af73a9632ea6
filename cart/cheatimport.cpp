// The import of cheats into a game's ten slots: a code goes into the first free slot unless a
// slot holds it alone already, and a joined cheat (codes joined with "+" in one cheat) goes in
// whole, its parts side by side and marked " (k/n)" in their descriptions, or not at all.
#include <charconv>
#include <map>
#include <optional>
#include <string>

#include "cart/cheatfile.h"
#include "cart/codes.h"
#include "dos/ascii.h"

namespace cart {
namespace {

constexpr std::string_view alreadyIn = "already in slot ";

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
