#include "cart/cheatmatch.h"

#include <utility>

#include "dos/ascii.h"

namespace cart {
namespace {

// The cheat devices whose names the database puts at the end of a file's name.
constexpr std::string_view deviceTags[] = {
    "(Game Genie)",   "(GameShark)",   "(Game Shark)",    "(GameShark Pro)",     "(Xploder)",
    "(Code Breaker)", "(CodeBreaker)", "(Action Replay)", "(Pro Action Replay)",
};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The text that "(Rev 2) [!]" and the like leave out: true when rest is nothing but such tags.
bool onlyTags(std::string_view rest) {
    if (rest.empty()) return false;
    while (!rest.empty()) {
        rest = trimmed(rest);
        if (rest.empty()) break;
        const char close = rest[0] == '(' ? ')' : rest[0] == '[' ? ']' : 0;
        const std::size_t end = close ? rest.find(close) : std::string_view::npos;
        if (end == std::string_view::npos) return false;
        rest.remove_prefix(end + 1);
    }
    return true;
}

// One name is the other with tags of its own after it ("Tetris (World)", "Tetris (World) (Rev
// A)"), letter case aside.
bool sameButTags(std::string_view a, std::string_view b) {
    if (a.size() < b.size()) std::swap(a, b);
    return !b.empty() && a.size() > b.size() && dos::sameLetters(a.substr(0, b.size()), b) &&
           a[b.size()] == ' ' && onlyTags(a.substr(b.size()));
}

// Letters and digits only, in upper case: "Dr. Mario" and "DR.MARIO" give DRMARIO.
std::string letters(std::string_view text) {
    std::string out;
    for (char c : dos::upcased(text))
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out += c;
    return out;
}

// The title up to its first byte that is no printable ASCII (a NUL, the colour flag).
std::string_view printable(std::string_view title) {
    std::size_t n = 0;
    while (n < title.size() && title[n] >= 0x20 && title[n] < 0x7F) ++n;
    return title.substr(0, n);
}

bool isAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The name with every "'s" dropped: titles leave it out ("KIRBY DREAM LAND").
std::string withoutPossessive(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\'' && i + 1 < name.size() && (name[i + 1] == 's' || name[i + 1] == 'S') &&
            (i + 2 == name.size() || !isAlnum(name[i + 2]))) {
            ++i;
            continue;
        }
        out += name[i];
    }
    return out;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when key (letters and digits) is what name begins with, cut inside one of its words:
// "BATMANRETURNO" of "Batman - Return of the Joker", not "SUPERMARIOLAND" of "Super Mario
// Land 2".
bool cutInAWord(std::string_view name, std::string_view key) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (!isAlnum(name[i])) continue;
        if (upper(name[i]) != key[k]) return false;
        if (++k == key.size()) return i + 1 < name.size() && isAlnum(name[i + 1]);
    }
    return false;
}

// The game's name in the forms the ways of matching compare, made once for a whole collection.
struct GameName {
    std::string full;            // with its tags
    std::string bases[2];        // without its tags: as it is, and without its "'s"
    std::string baseLetters[2];  // the same in letters and digits
};

GameName gameName(std::string full) {
    GameName game{std::move(full), {}, {}};
    const std::string_view base = std::string_view(game.full).substr(0, game.full.find(" ("));
    game.bases[0] = base;
    game.bases[1] = withoutPossessive(base);
    for (int i = 0; i < 2; ++i) game.baseLetters[i] = letters(game.bases[i]);
    return game;
}

using Test = bool (*)(const CollectionCart&, const GameName&);

bool byLongName(const CollectionCart& cart, const GameName& game) {
    for (const std::string& name : cart.longNames)
        if (dos::sameLetters(name, game.full)) return true;
    return false;
}

bool byTags(const CollectionCart& cart, const GameName& game) {
    for (const std::string& name : cart.longNames)
        if (sameButTags(name, game.full)) return true;
    return false;
}

// A title is the game's name without its tags, punctuation aside. One that fills 11
// characters or more may have been cut where its field ends, inside a word of the name.
bool byTitle(const CollectionCart& cart, const GameName& game) {
    const std::string_view shown = printable(cart.title);
    const std::string key = letters(shown);
    if (key.empty()) return false;
    for (int i = 0; i < 2; ++i)
        if (game.baseLetters[i] == key || (shown.size() >= 11 && cutInAWord(game.bases[i], key)))
            return true;
    return false;
}

}  // namespace

std::string cheatGameName(std::string_view fileName) {
    std::string_view name = fileName.substr(fileName.find_last_of("/\\") + 1);
    for (std::string_view ext : {".cht", ".cheats"})
        if (dos::endsInFolded(name, ext)) name.remove_suffix(ext.size());
    for (bool cut = true; cut;) {
        cut = false;
        name = trimmed(name);
        for (std::string_view tag : deviceTags)
            if (name.size() > tag.size() && dos::endsInFolded(name, tag)) {
                name.remove_suffix(tag.size());
                cut = true;
            }
    }
    return std::string(name);
}

CheatMatch matchCheatFile(std::string_view fileName, std::span<const CollectionCart> carts) {
    const GameName game = gameName(cheatGameName(fileName));
    const std::pair<MatchBy, Test> ways[] = {
        {MatchBy::longName, byLongName}, {MatchBy::tags, byTags}, {MatchBy::title, byTitle}};
    CheatMatch match;
    if (game.full.empty()) return match;
    for (const auto& [by, test] : ways) {
        for (std::size_t i = 0; i < carts.size(); ++i)
            if (test(carts[i], game)) match.carts.push_back(i);
        if (!match.carts.empty()) {
            match.by = by;
            return match;
        }
    }
    return match;
}

}  // namespace cart
