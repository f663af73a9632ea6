/*
 * Turns the text of a choice or of a slot into numbers, and uses such numbers to narrow a list of
 * cheats or to empty slots of a game. Cheats count from 1 and slots from 0, so 0 can mean "no
 * number" while a choice is read, but not for a slot. The listing prints a cheat's place in the
 * file plus one, which is the number the choice selects by. The removal alone changes zuxl.cfg: it
 * settles the full set of slots first, empties them in its own copy of the game's texts, and
 * writes last.
 */
#include "codes/slots.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "cart/game.h"
#include "codes/cfgchange.h"
#include "codes/cfgfolder.h"
#include "codes/say.h"

namespace {

// A number of at most six digits and nothing else; 0 when it is none.
long number(std::string_view text) {
    long n = 0;
    // Six characters stay far below the smallest range a long can have, so the parse cannot
    // overflow.
    if (text.empty() || text.size() > 6) return 0;
    // from_chars stops at the first character it cannot use, so end must reach the end of the
    // text: "12x" parses as 12 but gives 0. It accepts a minus sign: "1--5" yields -5 as its
    // second number, which parseChoice refuses as a range that runs backwards.
    auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), n);
    return failed == std::errc() && end == text.data() + text.size() ? n : 0;
}

// Ranges may overlap or come in any order; a cheat held by two of them is still one match.
bool chosen(const CheatChoice& choice, long n) {
    return std::any_of(choice.begin(), choice.end(),
                       [n](const auto& range) { return range.first <= n && n <= range.second; });
}

}  // namespace

bool parseChoice(std::string_view text, CheatChoice& choice) {
    // A second --only therefore replaces the first instead of adding to it. After a false return,
    // choice holds the ranges read before the bad item.
    choice.clear();
    while (true) {
        const std::size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        const std::size_t dash = item.find('-');
        const long from = number(item.substr(0, dash));
        const long to = dash == std::string_view::npos ? from : number(item.substr(dash + 1));
        // "1,3,5-7" gives (1,1), (3,3), (5,7). An open range such as "5-" has 0 as its end and
        // fails here, and so does the empty item after the comma in "3,".
        if (from == 0 || to < from) return false;
        choice.emplace_back(from, to);
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

bool chooseCheats(const CheatChoice& choice, std::vector<cart::Cheat>& cheats, std::string& why) {
    const long count = static_cast<long>(cheats.size());
    for (const auto& range : choice)
        if (range.second > count) {
            // Names the first number that is missing: with 5 cheats, "7-9" reports cheat 7, and
            // "3-9" reports cheat 6.
            why = counted(count, "cheat", "cheats") + ", so there is no cheat " +
                  std::to_string(std::max(range.first, count + 1));
            return false;
        }
    // Cheats are moved out only once all ranges have passed, so a refusal leaves the list whole.
    // Walking by number, not by range, keeps the file's order and takes no cheat twice.
    std::vector<cart::Cheat> kept;
    for (long n = 1; n <= count; ++n)
        if (chosen(choice, n)) kept.push_back(std::move(cheats[n - 1]));
    cheats = std::move(kept);
    return true;
}

bool parseSlot(std::string_view text, int& slot) {
    if (text.size() != 1 || text[0] < '0' || text[0] > '9') return false;
    slot = text[0] - '0';
    return true;
}

int listCheats(const std::string& fileName) {
    const cart::CheatFile file = cart::readCheatFile(fileName);
    if (!file.read()) {
        problem(shown(fileName) + ": " + file.why);
        return 1;
    }
    for (const std::string& note : file.notes) say(shownText(note));
    for (std::size_t i = 0; i < file.cheats.size(); ++i) {
        const cart::Cheat& cheat = file.cheats[i];
        std::string codes;
        // A cheat of parts A, B and C shows as A+B+C under one number, since a number chooses the
        // whole cheat.
        for (const std::string& code : cheat.codes) codes += (codes.empty() ? "" : "+") + code;
        std::string line = std::to_string(i + 1) + ": ";
        if (!cheat.description.empty()) line += cheat.description + ": ";
        say(shownText(line + codes));
    }
    say(shown(fileName) + ": " + counted(static_cast<long>(file.cheats.size()), "cheat", "cheats") +
        " (import --only chooses among them by these numbers)");
    return 0;
}

int removeCodes(const std::string& name, const std::vector<int>& slots, bool all, bool dryRun) {
    CfgChange change;
    if (!change.begin(dryRun, "then remove")) return 1;
    if (dos::Result found = findgame(change.folder, name, false); !found) {
        problem(shown(found.reason));
        return 1;
    }
    cart::GameTexts game = gametexts(change.folder, name);
    // A slot named twice counts once, which keeps the number of codes reported below right.
    std::set<int> chosen(slots.begin(), slots.end());
    if (all)
        for (int s = 0; s < cart::slotCount; ++s)
            if (!game.genieCode[s].empty()) chosen.insert(s);
    // One empty slot refuses the whole request, before anything is cleared. With --all only filled
    // slots were gathered, so this cannot fail there.
    for (int s : chosen)
        if (game.genieCode[s].empty()) {
            problem("slot " + std::to_string(s) + " of " + shown(name) +
                    " holds no code: zuxl.cfg is left as it is");
            return 1;
        }
    if (chosen.empty()) {
        say(shown(name) + " has no codes: zuxl.cfg is left as it is");
        return 0;
    }
    // A joined cheat goes whole: a part left behind would not do what its description says.
    for (const cart::JoinedCheat& joined : cart::joinedCheats(cart::slotsOf(game))) {
        // If slots 2 to 4 are one cheat and only 3 was named, named is 1 of 3, so 2 and 4 join the
        // set. With none or all of them named there is nothing to add.
        int named = 0;
        for (int s = joined.first; s < joined.first + joined.count; ++s)
            named += static_cast<int>(chosen.count(s));
        if (named == 0 || named == joined.count) continue;
        for (int s = joined.first; s < joined.first + joined.count; ++s) chosen.insert(s);
        say(cart::slotRange(joined.first, joined.count) + " are one cheat (" +
            shownText(joined.description) + "): removed together");
    }
    // The line is built before the clearing, which would empty the texts it shows. Only the copy
    // in game changes here, so a dry run prints the same lines.
    for (int s : chosen) {
        std::string line = "slot " + std::to_string(s) + ": " + game.genieCode[s].str();
        if (!game.genieDiz[s].empty()) line += " " + game.genieDiz[s].str();
        say(shownText(line));
        game.genieCode[s].clear();
        game.genieDiz[s].clear();
    }
    const std::string codes = counted(static_cast<long>(chosen.size()), "code", "codes");
    if (dryRun) {
        say(codes + " would be removed from " + shown(name));
        return 0;
    }
    if (!change.write(cfgtextwith(change.folder, game))) return 1;
    // zuxl.cfg keeps no empty slot: the codes after a removed one move up when it is read.
    say(codes + " removed from " + shown(name));
    return 0;
}
