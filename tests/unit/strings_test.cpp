#include "launcher/strings.h"

#include <gtest/gtest.h>

#include <string>

#include "cart/launcherfile.h"
#include "launcher/zuxl.h"
#include "tests/unit/launcher_fixture.h"

using namespace launchertest;

TEST(Stripstring, DropsLineFeedVerticalTabAnd0xFFOnly) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"line\n", "line"},
        {"dos line\r\n", "dos line\r"},
        {"a\vb\xFF"
         "c",
         "abc"},
        {"\t tab and blank \x01\xFE", "\t tab and blank \x01\xFE"},
        {"", ""},
        {"\n\v\xFF", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(cart::stripstring(c.in).str(), c.out) << c.in;
}

TEST(Stripstring, KeepsAtMost255Bytes) {
    EXPECT_EQ(cart::stripstring(std::string(300, 'x')).size(), 255u);
    EXPECT_EQ(cart::stripstring(std::string(100, '\n') + std::string(255, 'x')).size(), 255u);
}

TEST(Newname, CutsAtTheFirstDotOfTheWholeName) {
    struct Case {
        std::string name, ext, out;
    } cases[] = {
        {"ZUX-DOS.EXE", "cfg", "ZUX-DOS.cfg"},
        {"ZUX-DOS.EXE", "gfc", "ZUX-DOS.gfc"},
        {"GAME.GB", "dat", "GAME.dat"},
        {"GAME.GB", "DAT", "GAME.DAT"},
        {"..\\ZUX.EXE", "cfg", ".cfg"},
        {"D:\\EMU.V2\\ZUX.EXE", "cfg", "D:\\EMU.cfg"},
        {"X.Y.Z", "diz", "X.diz"},
        {"ZUXDOS", "cfg", "ZUXDOS.cfg"},  // no dot: the extension is appended
        {"", "dat", ".dat"},
        {"A.B", "cfgx", "A.cfg"},
    };
    for (const Case& c : cases) EXPECT_EQ(newname(c.name, c.ext).str(), c.out) << c.name;
}

class FileExists : public LauncherTest {};

TEST_F(FileExists, FindsFilesAndFoldersInAnyLetterCase) {
    writeFile("ZUXL.CFG", "**\n");
    fs::create_directory("GAMES");
    EXPECT_EQ(fileExists("ZUXL.CFG"), 1);
    EXPECT_EQ(fileExists("zuxl.cfg"), 1);
    EXPECT_EQ(fileExists("GAMES"), 1);
    EXPECT_EQ(fileExists("games\\"), 1);
    EXPECT_EQ(fileExists("MISSING.CFG"), 0);
    EXPECT_EQ(fileExists("GAMES\\MISSING.GB"), 0);
}

// The extension is swapped in the cartridge's name only: the folder prefix may hold dots of
// its own (".\" is the default) and is kept whole, however long.
TEST(Gamefile, PrefixesTheCartridgeFolderAndSwapsOnlyTheNamesExtension) {
    struct Case {
        std::string path, name, ext, out;
    } cases[] = {
        {".\\", "GAME.GB", "dat", ".\\GAME.dat"},
        {".\\", "GAME.GB", "", ".\\GAME.GB"},
        {"..\\V1.2\\", "TETRIS.GB", "diz", "..\\V1.2\\TETRIS.diz"},
        {"CARTS", "A.GB", "DAT", "CARTSA.DAT"},  // a plain prefix, glued on
        {std::string(79, 'p'), "ABCDEFGH.GB", "diz", std::string(79, 'p') + "ABCDEFGH.diz"},
    };
    Session session;
    for (const Case& c : cases) {
        session.gamePath = c.path;
        EXPECT_EQ(gamefile(session, c.name, c.ext).str(), c.out) << c.path << " " << c.name;
    }
}
