// The collection as every program sees it: the cartridges of a folder in the list's order, and
// zuxl.cfg's bytes as zuxl writes them.
#include "cart/collection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/unit/tempfolder.h"

namespace {

void touch(const std::string& name) {
    std::ofstream(name) << "x";
}

}  // namespace

// Names that DOS spells alike go by their own bytes, after every name before them in upper case;
// nothing but *.gb is listed, whatever the case of its extension.
TEST(Collection, CartridgesComeInTheOrderOfTheList) {
    TempFolder folder("collection");
    for (const char* name : {"b.gb", "BIG.GB", "A.GB", "B.GB", "notes.txt", "C.GBC", "a.Gb"})
        touch(name);
    const std::vector<std::string> expected = {"A.GB", "a.Gb", "B.GB", "b.gb", "BIG.GB"};
    EXPECT_EQ(cart::cartridgesof(".\\"), expected);
    EXPECT_EQ(cart::cartridgesof(""), expected);
}

TEST(Collection, DerivedNamesFollowTheFolderPrefix) {
    struct Case {
        const char* prefix;
        const char* name;
        const char* ext;
        const char* out;
    } cases[] = {
        {".\\", "TETRIS.GB", "", ".\\TETRIS.GB"},
        {"C:\\GAMES\\", "TETRIS.GB", "diz", "C:\\GAMES\\TETRIS.diz"},
        {"", "NODOT", "datx", "NODOT.dat"},
        {"carts/", "A.B.GB", "DIZ", "carts/A.DIZ"},  // the first dot ends the stem
    };
    for (const Case& c : cases)
        EXPECT_EQ(cart::gamefile(c.prefix, c.name, c.ext).str(), c.out) << c.prefix << c.name;
}

// The head, the listed games in the order given (one without texts has no section), the kept
// sections as they stand with a line end where the last has none, the end line; DOS line ends.
TEST(Collection, WriterGivesZuxlsBytes) {
    cart::GameTexts first{}, bare{}, second{};
    first.gameName = "B.GB";
    first.gameDiz[0] = "Second in the file";
    bare.gameName = "C.GB";
    second.gameName = "A.GB";
    second.genieCode[2] = "00A-17B-C49";
    second.genieDiz[2] = "Lives";
    cart::CfgWriter cfg("mgba", ".\\");
    for (const cart::GameTexts* game : {&first, &bare, &second}) cfg.add(*game);
    cfg.keep("*GONE.GB\r\nkept as\rit stands");
    EXPECT_EQ(cfg.bytes(),
              "mgba\r\n.\\\r\n*B.GB\r\nSecond in the file\r\n*A.GB\r\n!GG codes\r\n"
              "00A-17B-C49 Lives\r\n*GONE.GB\r\nkept as\rit stands\r\n**\r\n");
}
