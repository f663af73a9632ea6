// The cheat database's file names held against a collection: real names of the libretro
// database, with their cheat devices' tags, matched by long name, by long name with tags set
// aside, then by header title, and where more than one cartridge matches, none chosen.
#include "cart/cheatmatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cart::CollectionCart;
using cart::MatchBy;

// A collection as zuxalias leaves it: links with their long names, and cartridges named in 8.3
// form by their owners. Titles as the headers hold them.
const std::vector<CollectionCart> collection = {
    {"ALLEYWAY.GB", {"Alleyway (World)"}, "ALLEYWAY"},
    {"BATMANRE.GB", {"Batman - Return of the Joker (World)"}, "BATMAN RETURN O"},
    {"SUPERMAR.GB", {"Super Mario Land (World) (Rev 1)"}, "SUPER MARIOLAND"},
    {"SUPERM~1.GB", {"Super Mario Land (World)"}, "SUPER MARIOLAND"},
    {"TETRIS.GB", {"Tetris (World) (Rev A)"}, "TETRIS"},
    {"SUPERML3.GB", {"Wario Land - Super Mario Land 3 (World)"}, "SUPERMARIOLAND3"},
    {"ZELDA.GB",
     {"Legend of Zelda, The - Link's Awakening DX (USA, Europe) (Rev 2) (SGB Enhanced)"},
     "ZELDA\0\0\0\0\0\0AZLE\x80"},
    {"DRMARIO.GB", {"DRMARIO"}, "DR.MARIO"},
    {"KIRBY.GB", {"KIRBY"}, "KIRBY DREAM LAND"},
    {"DK.GB", {"DK"}, "DONKEY KONG"},
    {"DONKEY.GB", {"DONKEY"}, "DONKEY KONG"},
    {"POKEMON.GB", {"Pokemon - Blue Version (USA, Europe)"}, "POKEMON BLUE"},
};

TEST(CheatMatch, RealDatabaseNamesAgainstACollection) {
    struct Case {
        std::string file;
        MatchBy by;
        std::vector<std::string> carts;
    } cases[] = {
        {"Alleyway (World).cht", MatchBy::longName, {"ALLEYWAY.GB"}},
        {"Batman - Return of the Joker (World) (Game Genie).cht",
         MatchBy::longName,
         {"BATMANRE.GB"}},
        {"Super Mario Land (World) (Rev 1) (GameShark).cht", MatchBy::longName, {"SUPERMAR.GB"}},
        {"Super Mario Land (World) (Game Genie).cht", MatchBy::longName, {"SUPERM~1.GB"}},
        {"Wario Land - Super Mario Land 3 (World) (Xploder).cht",
         MatchBy::longName,
         {"SUPERML3.GB"}},
        {"alleyway (world).CHT", MatchBy::longName, {"ALLEYWAY.GB"}},
        {"db/Alleyway (World).cheats", MatchBy::longName, {"ALLEYWAY.GB"}},
        // The cartridge's name goes on with tags of its own, or the cheat file's does.
        {"Legend of Zelda, The - Link's Awakening DX (USA, Europe) (Rev 2).cht",
         MatchBy::tags,
         {"ZELDA.GB"}},
        {"Tetris (World).cht", MatchBy::tags, {"TETRIS.GB"}},
        {"Pokemon - Blue Version (USA, Europe) (SGB Enhanced) (GameShark).cht",
         MatchBy::tags,
         {"POKEMON.GB"}},
        // Another revision's tags: the title.
        {"Tetris (World) (Rev 1).cht", MatchBy::title, {"TETRIS.GB"}},
        {"Dr. Mario (World).cht", MatchBy::title, {"DRMARIO.GB"}},
        // A title that fills its field may be cut: it begins the name.
        {"Batman - Return of the Joker (USA) (Game Genie).cht", MatchBy::title, {"BATMANRE.GB"}},
        {"Kirby's Dream Land (USA, Europe).cht", MatchBy::title, {"KIRBY.GB"}},
        // Two cartridges of one title: the user chooses.
        {"Donkey Kong (World) (Rev 1) (SGB Enhanced).cht", MatchBy::title, {"DK.GB", "DONKEY.GB"}},
        // A short title begins many a name, and must be all of it.
        {"Tetris 2 (USA).cht", MatchBy::none, {}},
        {"Super Mario Land 2 - 6 Golden Coins (USA, Europe).cht", MatchBy::none, {}},
        {"Wario Land II (USA, Europe).cht", MatchBy::none, {}},
        {"Batman - The Animated Series (USA).cht", MatchBy::none, {}},
        // A cheat device's tag alone names no game.
        {"(Game Genie).cht", MatchBy::none, {}},
    };
    for (const Case& c : cases) {
        const cart::CheatMatch match = cart::matchCheatFile(c.file, collection);
        std::vector<std::string> names;
        for (std::size_t i : match.carts) names.push_back(collection[i].name);
        EXPECT_EQ(names, c.carts) << c.file;
        EXPECT_EQ(match.by, c.by) << c.file;
    }
}

TEST(CheatMatch, TheGameNameSetsTheCheatDevicesAside) {
    struct Case {
        std::string file, game;
    } cases[] = {
        {"Alleyway (World).cht", "Alleyway (World)"},
        {"cheats/Batman - Return of the Joker (World) (Game Genie).cht",
         "Batman - Return of the Joker (World)"},
        {"Super Mario Land (World) (Rev 1) (GameShark).cht", "Super Mario Land (World) (Rev 1)"},
        {"Wario Land - Super Mario Land 3 (World) (Xploder).cheats",
         "Wario Land - Super Mario Land 3 (World)"},
        {"Game (USA) (Code Breaker) (Game Genie).cht", "Game (USA)"},
        {"Game (USA) (Rev 1).txt", "Game (USA) (Rev 1).txt"},
        {"(Xploder).cht", "(Xploder)"},
    };
    for (const Case& c : cases) EXPECT_EQ(cart::cheatGameName(c.file), c.game) << c.file;
}

}  // namespace
