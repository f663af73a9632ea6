// The fuzz targets' entry points for the readers of outside text that need no folder: the cheat
// files, the code decoder and zuxalias's naming. Shared with the unit test that replays the
// inputs kept in tests/fuzz-regressions/; each returns what went wrong, or an empty string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "cart/cheatfile.h"
#include "cart/codecheck.h"
#include "cart/codes.h"
#include "cart/emulatorcodes.h"
#include "cart/game.h"
#include "cart/shortname.h"
#include "cart/text.h"
#include "dos/files.h"

namespace zuxfuzz {

// What zuxl.cfg can keep of a slot and the code menu can show: a usable code in its best
// spelling, a description of printable bytes within its width.
inline std::string unkeepable(const cart::CodeSlots& slots) {
    for (std::size_t s = 0; s < slots.size(); ++s) {
        const cart::CodeSlot& slot = slots[s];
        const std::string where = " in slot " + std::to_string(s);
        if (slot.code.empty()) {
            if (!slot.description.empty()) return "a description without a code" + where;
            continue;
        }
        if (cart::spelling(cart::decodeCode(slot.code)) != slot.code)
            return "a code not in its best spelling" + where;
        if (slot.description.size() > cart::slotDescriptionWidth)
            return "a description over 33 characters" + where;
        for (char c : slot.description) {
            auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F || byte == 0xFF) return "a control byte" + where;
        }
        if (slot.description != std::string(Text<35>(slot.description).view()))
            return "a description the launcher's field changes" + where;
    }
    return {};
}

// The import's promises: slots that were filled stay as they were, each added line's code is
// in its slot, and a cheat of joined codes is in slots side by side or not at all.
inline std::string brokenImport(const cart::CodeSlots& start, const cart::Import& in) {
    for (std::size_t s = 0; s < start.size(); ++s)
        if (!start[s].code.empty() && (in.merge.slots[s].code != start[s].code ||
                                       in.merge.slots[s].description != start[s].description))
            return "a filled slot changed: " + std::to_string(s);
    int added = 0;
    for (const cart::MergeLine& line : in.merge.lines) {
        if (!line.added()) continue;
        ++added;
        if (in.merge.slots[line.slot].code != line.code || !start[line.slot].code.empty())
            return "an added line that is not in its free slot " + std::to_string(line.slot);
    }
    int filled = 0;
    for (std::size_t s = 0; s < start.size(); ++s)
        filled += !in.merge.slots[s].code.empty() && start[s].code.empty() ? 1 : 0;
    if (filled != added) return "slots filled that no line names";
    if (in.merge.changed != (added > 0)) return "changed does not say whether a code was added";
    return unkeepable(in.merge.slots);
}

// A cheat's lines run one after the other in merge.lines: a joined cheat went in whole, in slots
// side by side, or not at all.
inline std::string partlyJoined(std::span<const cart::Cheat> cheats, const cart::Import& in) {
    std::size_t at = 0;
    for (const cart::Cheat& cheat : cheats) {
        std::size_t codes = 0;
        for (const std::string& joined : cheat.codes) {
            std::size_t start = 0;
            for (std::size_t plus; (plus = joined.find('+', start)) != std::string::npos;
                 start = plus + 1)
                codes += joined.find_first_not_of(" \t\r\v\f", start) < plus ? 1 : 0;
            codes += joined.find_first_not_of(" \t\r\v\f", start) != std::string::npos ? 1 : 0;
        }
        const std::size_t n = codes == 0 ? 1 : codes;
        if (at + n > in.merge.lines.size()) return "fewer lines than codes";
        if (codes > 1) {
            int in0 = in.merge.lines[at].slot;
            for (std::size_t k = 0; k < n; ++k) {
                const cart::MergeLine& line = in.merge.lines[at + k];
                if (line.added() != (in0 >= 0) ||
                    (line.added() && line.slot != in0 + static_cast<int>(k)))
                    return "a joined cheat went in only in part, or apart";
            }
        }
        at += n;
    }
    return at == in.merge.lines.size() ? std::string() : "more lines than codes";
}

// The slots as the export's file gives them back: the .cht turns a double quote into a single.
inline cart::CodeSlots asChtKeepsThem(cart::CodeSlots slots) {
    for (cart::CodeSlot& slot : slots)
        for (char& c : slot.description)
            if (c == '"') c = '\'';
    return slots;
}

inline bool sameSlots(const cart::CodeSlots& a, const cart::CodeSlots& b, bool descriptions) {
    for (std::size_t s = 0; s < a.size(); ++s)
        if (a[s].code != b[s].code || (descriptions && a[s].description != b[s].description))
            return false;
    return true;
}

// The cheat file readers: the input is a cheat file. It is read or refused; its cheats are
// imported into a game without codes and into one with codes, single and joined, and what the
// first import gives is exported in both formats and imported again, which must give the same
// slots.
inline std::string cheatFile(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const cart::CheatFile file = cart::parseCheatFile(bytes);
    if (file.format == cart::CheatFormat::none && file.read()) return "read as neither kind";
    if (!file.read() && !file.cheats.empty()) return "refused, yet with cheats";
    cart::CodeSlots some;
    some[1] = {"3EC-9AA-80E", "Need only 1 diamond"};
    some[4] = {"3EC-9AA-80E", "Need 5 diamonds (1/2)"};
    some[5] = {"05C-9BA-193", "Need 5 diamonds (2/2)"};
    some[7] = {"01FF12C3", "Money"};
    cart::Import into[2];
    for (int i = 0; i < 2; ++i) {
        const cart::CodeSlots start = i == 0 ? cart::CodeSlots{} : some;
        into[i] = cart::importCheats(start, file.cheats);
        if (std::string fault = brokenImport(start, into[i]); !fault.empty()) return fault;
        if (std::string fault = partlyJoined(file.cheats, into[i]); !fault.empty()) return fault;
    }
    const cart::CodeSlots& slots = into[0].merge.slots;
    // A .cheats of no cheat is an empty file, which is no cheat file.
    if (!into[0].merge.changed) return {};
    for (bool cht : {true, false}) {
        const cart::CheatExport out = cht ? cart::exportCht(slots) : cart::exportMgbaCheats(slots);
        if (!out.notes.empty()) return "an imported code the export leaves out: " + out.notes[0];
        const cart::CheatFile back = cart::parseCheatFile(out.text);
        if (!back.read() || !back.notes.empty()) return "the export does not read back";
        const cart::Import again = cart::importCheats(cart::CodeSlots{}, back.cheats);
        // mGBA names a set without a name after its slot: only the codes are compared.
        if (!sameSlots(cht ? asChtKeepsThem(slots) : slots, again.merge.slots, cht))
            return std::string("the slots change through the ") + (cht ? ".cht" : ".cheats") +
                   " export and its import";
    }
    return {};
}

inline bool sameCode(const cart::Code& a, const cart::Code& b) {
    return a.kind == b.kind && a.address == b.address && a.value == b.value &&
           a.hasCompare == b.hasCompare && a.compare == b.compare && a.bank == b.bank &&
           a.usable() == b.usable();
}

// The code decoder: the input is a slot's text and, whole, a cartridge image. A usable code
// reads back from its spelling as the same code, which spelling gives again; a Game Genie
// code made for its address and bytes reads back as them; every sentence about a code and its
// check against the image can be made.
inline std::string codeText(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const cart::Code code = cart::decodeCode(text);
    if (cart::codeSummary(code).size() > cart::codeSummaryWidth) return "a summary too wide";
    if (cart::describeCode(code).empty()) return "a code described by nothing";
    const std::string spelt = cart::spelling(code);
    if (code.usable() == spelt.empty()) return "a spelling for a code not usable, or none";
    if (code.usable()) {
        const cart::Code again = cart::decodeCode(spelt);
        if (!sameCode(code, again) || cart::spelling(again) != spelt)
            return "the spelling " + spelt + " reads as another code";
        if (code.kind == cart::CodeKind::gameGenie) {
            const std::string made = code.hasCompare
                                         ? cart::genieCode(code.address, code.value, code.compare)
                                         : cart::genieCode(code.address, code.value);
            cart::Code back = cart::decodeCode(made);
            back.check = code.check;
            if (!sameCode(code, back)) return "the Game Genie code " + made + " for it differs";
        }
    } else if (code.kind == cart::CodeKind::unknown && code.why.empty()) {
        return "an unknown code without a reason";
    }
    std::span<const std::uint8_t> image(data, size);
    const cart::CodeCheck check = cart::checkCode(code, image);
    if (check.message.empty()) return "a check without a message";
    for (cart::Emulator emulator : {cart::Emulator::other, cart::Emulator::mgba,
                                    cart::Emulator::mednafen, cart::Emulator::gambatte})
        (void)cart::runproblem(check, emulator);
    return {};
}

// zuxalias's naming: the input is a header title (its first 16 bytes), then a long name up to
// a line feed, then names already taken, a line each. Each name given is a free DOS 8.3 name
// ending in .GB that is no device, the same with or without the kept tail starts; the
// description line fits a description and holds no control byte.
inline std::string shortName(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view title = input.substr(0, 16);
    input.remove_prefix(title.size());
    const std::string_view longName = input.substr(0, input.find('\n'));
    input.remove_prefix(longName.size() < input.size() ? longName.size() + 1 : input.size());
    std::set<std::string> taken;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        taken.emplace(input.substr(0, end));
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
    cart::TailStarts starts;
    for (int round = 0; round < 4; ++round) {
        const std::string name = cart::shortname(longName, title, taken, &starts);
        if (name != cart::shortname(longName, title, taken))
            return "the kept tail starts give another name than a fresh search";
        if (name.empty()) break;
        if (!dos::isDosName(name) || !name.ends_with(".GB") || taken.count(name) > 0 ||
            dos::isDeviceName(name))
            return "the name " + name + " is no free DOS name of a cartridge";
        for (char c : name.substr(0, name.size() - 3))
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                  c == '~'))
                return "the name " + name + " holds a character a command line may read";
        taken.insert(name);
    }
    const std::string line = cart::descriptionLine(longName);
    if (line.size() > static_cast<std::size_t>(cart::descriptionWidth))
        return "a description line over 57 characters";
    for (char c : line) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || byte == 0xFF) return "a control byte in the line";
    }
    return {};
}

}  // namespace zuxfuzz
