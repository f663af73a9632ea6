#include "cart/emulatorcodes.h"

#include <algorithm>
#include <cstdio>

#include "cart/codes.h"
#include "dos/cp437.h"

namespace cart {
namespace {

// What a slot's code is written as: a usable code in its best spelling (mGBA refuses a Game
// Genie code without its dashes), AAAA:VV as the GameShark code for the same write (mGBA 0.10
// writes the address's high byte for AAAA:VV), any other as it stands.
std::string exportedCode(std::string_view stored) {
    Code code = decodeCode(stored);
    if (!code.usable()) return std::string(trimmed(stored));
    if (mgbaLimit(code) == MgbaLimit::colonValue) return gameSharkCode(code.address, code.value);
    return spelling(code);
}

bool holdsControl(std::string_view text) {
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

std::string leftOut(std::size_t slot, std::string_view code, std::string_view why) {
    return "slot " + std::to_string(slot) + ": " + std::string(code) + " " + std::string(why) +
           ", left out";
}

// One cheat as the export writes it: a single slot, or the slots of a joined cheat.
struct Exported {
    int first = 0, count = 1;
    std::string description;          // without the marks of a joined cheat
    std::vector<std::string> stored;  // the slots' codes, without their blanks
    std::vector<std::string> codes;   // as the format takes them; empty where it cannot
};

// The format's code for a stored one, or empty for one it cannot take.
using Written = std::string (*)(std::string_view stored);

std::vector<Exported> exportedCheats(const CodeSlots& slots, Written written) {
    std::vector<Exported> out;
    const std::vector<JoinedCheat> joined = joinedCheats(slots);
    auto next = joined.begin();
    for (int s = 0; s < slotCount; ++s) {
        if (isFree(slots[s])) continue;
        Exported cheat;
        cheat.first = s;
        if (next != joined.end() && next->first == s) {
            cheat.count = next->count;
            cheat.description = next->description;
            ++next;
        } else {
            cheat.description = slots[s].description;
        }
        for (int k = 0; k < cheat.count; ++k) {
            cheat.stored.emplace_back(trimmed(slots[s + k].code));
            cheat.codes.push_back(written(cheat.stored.back()));
        }
        s += cheat.count - 1;
        out.push_back(std::move(cheat));
    }
    return out;
}

// Whether every code of a cheat can stand in the format; notes say which cannot.
bool standsIn(const Exported& cheat, bool (*stands)(std::string_view), std::string_view format,
              std::vector<std::string>& notes) {
    bool all = true;
    for (int k = 0; k < cheat.count; ++k)
        if (cheat.codes[k].empty() || !stands(cheat.codes[k])) {
            notes.push_back(leftOut(cheat.first + k, cheat.stored[k],
                                    "cannot stand in a " + std::string(format)));
            all = false;
        }
    if (!all && cheat.count > 1)
        notes.push_back(slotRange(cheat.first, cheat.count) + ": one joined cheat, left out whole");
    return all;
}

// Inside quotes a code ends at a double quote; RetroArch's cores split at "+".
bool standsInCht(std::string_view code) {
    return code.find_first_of("\"+ \t") == std::string_view::npos && !holdsControl(code);
}

// A code line that begins with "#" or "!" would be a set or a directive to mGBA.
bool standsInCheats(std::string_view code) {
    return !code.starts_with('#') && !code.starts_with('!') && !holdsControl(code);
}

std::string hex(unsigned value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", width, value);
    return text;
}

}  // namespace

bool emulatorcode(std::string_view code) {
    auto codeChar = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-';
    };
    return !code.empty() && code[0] != '-' && std::all_of(code.begin(), code.end(), codeChar);
}

std::string mgbaCode(std::string_view code) {
    if (decodeCode(code).usable()) return exportedCode(code);
    return emulatorcode(code) ? std::string(code) : std::string();
}

std::string gambatteCode(const Code& code) {
    if (!code.usable()) return {};
    switch (code.kind) {
        case CodeKind::gameGenie:
        case CodeKind::gameShark:
            return spelling(code);
        case CodeKind::codebreaker:
        case CodeKind::addressValue:
            return gameSharkCode(code.address, code.value);
        default:
            return {};
    }
}
std::string mednafenCheat(const Code& code, std::string_view name) {
    if (!code.usable() || code.kind == CodeKind::empty || code.kind == CodeKind::unknown) return {};
    std::string line;
    if (code.kind == CodeKind::gameGenie)
        line = code.hasCompare ? "C" : "S";
    else
        line = "R";
    line += " A 1 L 0 " + hex(code.address, 8) + " " + hex(code.value, 2);
    if (code.kind == CodeKind::gameGenie && code.hasCompare) line += " " + hex(code.compare, 2);
    return line + " " + std::string(name) + "\n\n";
}

std::string cheatName(std::string_view description, int slot) {
    std::string name;
    for (char c : description) {
        const auto b = static_cast<unsigned char>(c);
        name += b < 0x20 || b == 0x7F ? ' ' : b > 0x7F ? '?' : c;
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name.empty() ? "Code " + std::to_string(slot) : name;
}

CheatExport exportCht(const CodeSlots& slots) {
    CheatExport out;
    std::string body;
    int written = 0;
    for (const Exported& cheat : exportedCheats(slots, exportedCode)) {
        if (!standsIn(cheat, standsInCht, ".cht", out.notes)) continue;
        std::string code;
        for (const std::string& part : cheat.codes) code += (code.empty() ? "" : "+") + part;
        std::string description = cleanText(cheat.description);
        for (char& c : description)
            if (c == '"') c = '\'';
        const std::string key = "cheat" + std::to_string(written++) + "_";
        body += key + "desc = \"" + dos::cp437ToUtf8(description) + "\"\n";
        body += key + "code = \"" + dos::cp437ToUtf8(code) + "\"\n";
        body += key + "enable = false\n\n";
    }
    out.text = "cheats = " + std::to_string(written) + "\n\n" + body;
    return out;
}

CheatExport mgbaCheats(const CodeSlots& slots, Switched sets) {
    CheatExport out;
    for (const Exported& cheat : exportedCheats(slots, mgbaCode)) {
        if (!standsIn(cheat, standsInCheats, ".cheats", out.notes)) continue;
        std::string name(trimmed(cleanText(cheat.description)));
        if (name.empty()) name = "Code " + std::to_string(cheat.first);
        if (sets == Switched::off) out.text += "!disabled\n";
        out.text += "# " + dos::cp437ToUtf8(name) + "\n";
        for (const std::string& code : cheat.codes) out.text += dos::cp437ToUtf8(code) + "\n";
    }
    return out;
}

CheatExport exportMgbaCheats(const CodeSlots& slots) {
    return mgbaCheats(slots, Switched::off);
}

}  // namespace cart
