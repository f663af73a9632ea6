// Which cartridge of a collection a cheat file of a database is for. Such files are named as the
// cartridges are ("Alleyway (World).cht"), with a tag for the cheat device at the end
// ("Batman - Return of the Joker (World) (Game Genie).cht"). Pure functions over names.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cart {

// A cartridge as the match sees it.
struct CollectionCart {
    std::string name;                    // its DOS name, as zuxl lists it
    std::vector<std::string> longNames;  // the names it goes by, without extension: its own,
                                         // and the long name its zuxalias link leads to
    std::string title;                   // its header's title, as the inventory reports it
};

enum class MatchBy {
    none,
    longName,  // a long name is the game's name, letter case aside
    tags,      // one of the two names is the other with tags of its own after it: "(Rev 2)"
               // "(SGB Enhanced)"
    title,     // the header's title is the game's name without its tags, punctuation aside
};

// The cartridges a cheat file's name leads to, by the first way that leads anywhere: one is a
// match; more than one, a choice the user must make.
struct CheatMatch {
    MatchBy by = MatchBy::none;
    std::vector<std::size_t> carts;  // indexes into the collection given, in its order
};

// The game's name in a cheat file's name: without its folder, its extension (.cht, .cheats)
// and the tags of cheat devices at its end ("(Game Genie)", "(GameShark)", "(Xploder)", ...).
std::string cheatGameName(std::string_view fileName);
// Matches a cheat file by its name: by a cartridge's long names, then with the tags of either
// name set aside, then by header title.
CheatMatch matchCheatFile(std::string_view fileName, std::span<const CollectionCart> carts);

}  // namespace cart
