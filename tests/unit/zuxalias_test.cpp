// zuxalias: the naming rules fed directly, then the real binary in a fresh folder of
// long-named cartridges; and what the launcher and the file services make of the folder
// afterwards (links listed like files, every name derived from the link's name, long names
// that are left out counted).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "cart/shortname.h"
#include "dos/files.h"
#include "dos/links.h"
#include "launcher/catalogue.h"
#include "launcher/cfgfile.h"
#include "launcher/entry.h"
#include "launcher/options.h"
#include "launcher/zuxl.h"
#include "tempfolder.h"
#include "tests/unit/cartbytes.h"
#include "tests/unit/launcher_fixture.h"
#include "tests/unit/runtool.h"

namespace fs = std::filesystem;

namespace {

using launchertest::Outcome;
using launchertest::readFile;
using launchertest::runTool;
using launchertest::writeFile;

TEST(ShortName, FromTheTitleElseTheLongNameWithTheFirstFreeTail) {
    struct Case {
        const char* what;
        std::string longName, title;
        std::set<std::string> taken;  // folded, as the folder's names are given
        std::string expected;
    } cases[] = {
        {"a valid title", "Tetris (World) (Rev A).gb", "TETRIS", {}, "TETRIS.GB"},
        {"blanks and punctuation dropped, cut to 8",
         "x y.gb",
         "SUPER MARIOLAND",
         {},
         "SUPERMAR.GB"},
        {"a dot in the title", "Dr. Mario (World).gb", "DR.MARIO", {}, "DRMARIO.GB"},
        {"lower case", "x y.gb", "Pocket", {}, "POCKET.GB"},
        {"the colour flag ends the title", "x y.gb", "POKEMON_SLVAAXE\x80", {}, "POKEMON_.GB"},
        {"an empty title: the long name, DOS style",
         "Tetris (World) (Rev A).gb",
         "",
         {},
         "TETRIS~1.GB"},
        {"a title of noise", "Tetris (World).gb", "\xFF\xFF\xFF\xFF", {}, "TETRIS~1.GB"},
        {"a title of only punctuation", "Zelda - Link's (USA).gb", "!!! ...", {}, "ZELDA-~1.GB"},
        {"the same title twice", "Tetris (World).gb", "TETRIS", {"TETRIS.GB"}, "TETRIS~1.GB"},
        {"a third time", "Tetris (Beta).gb", "TETRIS", {"TETRIS.GB", "TETRIS~1.GB"}, "TETRIS~2.GB"},
        {"a full-width title taken", "x y.gb", "SUPERMARIO", {"SUPERMAR.GB"}, "SUPERM~1.GB"},
        {"tails of two digits",
         "Tetris (World).gb",
         "TETRIS",
         {"TETRIS.GB", "TETRIS~1.GB", "TETRIS~2.GB", "TETRIS~3.GB", "TETRIS~4.GB", "TETRIS~5.GB",
          "TETRIS~6.GB", "TETRIS~7.GB", "TETRIS~8.GB", "TETRIS~9.GB"},
         "TETRI~10.GB"},
        {"an existing 8.3 name in another case",
         "Tetris (World).gb",
         "tetris",
         {"TETRIS.GB"},
         "TETRIS~1.GB"},
        {"a long name of only invalid characters",
         "(\xE2\x98\x85 !!! \xE2\x98\x85).gb",
         "",
         {},
         "GAME~1.GB"},
        {"a short long name", "ab cd.gb", "", {}, "ABCD~1.GB"},
        {"dots in the long name", "x.y.gb", "", {"XY~1.GB"}, "XY~2.GB"},
        {"a device name is no file on DOS", "Console (USA).gb", "CON", {}, "CON~1.GB"},
        {"nor one of DOSBox's", "Memory (USA).gb", "EMMXXXX0", {}, "EMMXXX~1.GB"},
        {"a long-named .gbc, by its title",
         "Pokemon - Crystal Version (USA).gbc",
         "PM_CRYSTAL\0BYTE\xC0",
         {},
         "PM_CRYST.GB"},
        {"an 8.3 .gbc keeps its own base", "DXZELDA.GBC", "ZELDA", {"DXZELDA.GBC"}, "DXZELDA.GB"},
        {"in any case", "gold.gbc", "POKEMON_GLDAAUE", {}, "GOLD.GB"},
        {"its base taken: the title", "ZELDA.GBC", "LINKS AWAKENING", {"ZELDA.GB"}, "LINKSAWA.GB"},
        {"a base DOS allows but no name of ours", "A!B.GBC", "", {}, "AB~1.GB"},
        {"a device name as its base", "CON.GBC", "", {}, "CON~1.GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cart::shortname(c.longName, c.title, c.taken), c.expected) << c.what;
}

TEST(ShortName, TheDescriptionLineIsTheLongNameInCodePage437CutAsTheImportCuts) {
    const std::string fiftySix(56, 'x');
    struct Case {
        std::string longName, expected;
    } cases[] = {
        {"Tetris (World) (Rev A).gb", "Tetris (World) (Rev A)"},
        {std::string(70, 'a') + ".gb", std::string(57, 'a')},
        {"Pok\xC3\xA9mon Blue.GB", "Pok\x82mon Blue"},
        {fiftySix + "\xC3\xA9" + "zz.gb", fiftySix + "\x82"},  // never half a character
        {"two\nlines\x1A.gb", "twolines"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.gb", "??"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cart::descriptionLine(c.longName), c.expected) << c.longName;
}

// A cartridge file with a real header: the title at 0x134, NULs after it.
void writeCart(const fs::path& path, const std::string& title, std::size_t size = 0x8000) {
    std::string bytes(size, '\xFF');
    if (size >= 0x150) {
        bytes.replace(0x134, 18, 18, '\0');
        bytes.replace(0x134, title.size(), title);
    }
    writeFile(path, bytes);
}

// Runs zuxalias with args in the current folder; with nobody, as the user nobody.
Outcome runZuxalias(std::vector<std::string> args, bool nobody = false) {
    std::vector<std::string> words;
    if (nobody) words = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    words.push_back(ZUXALIAS_PATH);
    words.insert(words.end(), args.begin(), args.end());
    return runTool(words);
}

// Every name of the folder with what it is: a link's target, else its bytes.
std::vector<std::string> snapshot(const fs::path& folder = ".") {
    std::vector<std::string> all;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        std::string name = e.path().filename();
        if (e.is_symlink())
            all.push_back(name + " -> " + fs::read_symlink(e.path()).string());
        else if (e.is_directory())
            all.push_back(name + "/");
        else
            all.push_back(name + ": " + readFile(e.path()));
    }
    std::sort(all.begin(), all.end());
    return all;
}

// Every name of the folder, a link's with its target.
std::vector<std::string> names() {
    std::vector<std::string> all;
    for (const fs::directory_entry& e : fs::directory_iterator(".")) {
        std::string name = e.path().filename();
        all.push_back(e.is_symlink() ? name + " -> " + fs::read_symlink(e.path()).string() : name);
    }
    std::sort(all.begin(), all.end());
    return all;
}

const std::string zelda = "Zelda - Link's Awakening DX (USA, Europe) (Rev 2) (SGB Enhanced).gb";

class Zuxalias : public ::testing::Test {
   protected:
    TempFolder folder{"zuxalias"};
    void SetUp() override {
        writeCart("Tetris (World) (Rev A).gb", "TETRIS");
        writeCart("Tetris (World).gb", "TETRIS");
        writeCart("tetris.gb", "OTHER");  // an 8.3 cartridge that takes TETRIS.GB in any case
        writeCart(zelda, "", 0x200);      // no title
        writeCart("Mine (Beta).gb", "MINE");
        fs::create_symlink("Mine (Beta).gb", "MYOWN.GB");  // has a DOS name already
        writeCart(".Hidden Long.gb", "HIDDEN");
        fs::create_directory("A Folder.gb");
    }
};

TEST_F(Zuxalias, DryRunThenLinksAndDescriptionsThenASecondRunChangesNothing) {
    const std::vector<std::string> before = snapshot();
    const std::string lines =
        "TETRIS~1.GB -> Tetris (World) (Rev A).gb\n"
        "TETRIS~2.GB -> Tetris (World).gb\n"
        "ZELDA-~1.GB -> " +
        zelda + "\n";

    Outcome dry = runZuxalias({"--dry-run"});
    EXPECT_EQ(dry.out, lines + "3 links would be made, 3 description files would be written\n");
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(snapshot(), before);

    Outcome made = runZuxalias({});
    EXPECT_EQ(made.out, lines + "3 links made, 3 description files written\n");
    EXPECT_EQ(made.err, "");
    EXPECT_EQ(made.status, 0);
    for (const char* link : {"TETRIS~1.GB", "TETRIS~2.GB", "ZELDA-~1.GB"})
        EXPECT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(fs::read_symlink("TETRIS~2.GB"), "Tetris (World).gb");  // relative, by its name
    EXPECT_EQ(readFile("TETRIS~1.DIZ"), "Tetris (World) (Rev A)\r\n");
    EXPECT_EQ(readFile("ZELDA-~1.DIZ"), zelda.substr(0, 57) + "\r\n");
    std::vector<std::string> expected = before;
    for (std::string added : std::vector<std::string>{
             "TETRIS~1.GB -> Tetris (World) (Rev A).gb", "TETRIS~2.GB -> Tetris (World).gb",
             "ZELDA-~1.GB -> " + zelda, "TETRIS~1.DIZ: Tetris (World) (Rev A)\r\n",
             "TETRIS~2.DIZ: Tetris (World)\r\n", "ZELDA-~1.DIZ: " + zelda.substr(0, 57) + "\r\n"})
        expected.push_back(added);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(snapshot(), expected);  // the cartridges themselves as they were

    // The description files are the launcher's to take; gone or not, the links stay.
    fs::remove("TETRIS~1.DIZ");
    const std::vector<std::string> after = snapshot();
    Outcome again = runZuxalias({"."});
    EXPECT_EQ(again.out, "0 links made, 0 description files written\n");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(snapshot(), after);
}

TEST_F(Zuxalias, UndoRemovesItsOwnLinksAndLeavesEveryOtherOne) {
    ASSERT_EQ(runZuxalias({}).status, 0);
    fs::create_directory("elsewhere");
    writeCart("elsewhere/Far Away.gb", "FAR");
    fs::create_symlink("tetris.gb", "USER.GB");                       // to a DOS-named file
    fs::create_symlink("elsewhere/Far Away.gb", "FAR.GB");            // into another folder
    fs::create_symlink(fs::absolute("Tetris (World).gb"), "ABS.GB");  // not by its bare name
    fs::create_symlink("Gone (USA).gb", "GONE.GB");                   // to nothing
    fs::create_symlink("Tetris (World).gb", "Tetris link.gb");        // no DOS name itself
    fs::create_symlink("Tetris (World).gb", "TETRIS.TXT");            // no cartridge name
    std::vector<std::string> kept = snapshot();
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [](const std::string& s) {
                                  return s.starts_with("TETRIS~1.GB") ||
                                         s.starts_with("TETRIS~2.GB") ||
                                         s.starts_with("ZELDA-~1.GB") || s.starts_with("MYOWN.GB");
                              }),
               kept.end());
    const std::string lines =
        "MYOWN.GB -> Mine (Beta).gb\n"  // one like zuxalias makes: the rule cannot tell
        "TETRIS~1.GB -> Tetris (World) (Rev A).gb\n"
        "TETRIS~2.GB -> Tetris (World).gb\n"
        "ZELDA-~1.GB -> " +
        zelda + "\n";

    const std::vector<std::string> before = snapshot();
    Outcome dry = runZuxalias({"--undo", "--dry-run"});
    EXPECT_EQ(dry.out, lines + "4 links would be removed\n");
    EXPECT_EQ(snapshot(), before);

    Outcome undone = runZuxalias({"--undo"});
    EXPECT_EQ(undone.out, lines + "4 links removed\n");
    EXPECT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(snapshot(), kept);  // the description files stay too
}

// A game that has a section in a launcher file that lists the folder, or a description file
// already, gets none written; the launcher file in the current folder counts when its prefix
// names the folder.
TEST_F(Zuxalias, DescriptionsOnlyForGamesTheLauncherKnowsNothingAbout) {
    fs::create_directory("GAMES");
    for (const char* name :
         {"Alpha (USA).gb", "Gamma (USA).gb", "Epsilon (USA).gb", "Zeta (USA).gb"})
        writeCart(fs::path("GAMES") / name,
                  std::string(name).substr(0, std::string(name).find(' ')));
    writeFile("GAMES/Zuxl.Cfg",
              "zux-dos.exe\r\n.\\\r\n*ALPHA.GB\r\n!GG codes\r\nAAA-BBB x\r\n**\r\n");
    writeFile("zuxl.cfg", "zux-dos.exe\r\ngames\\\r\n*GAMMA.GB\r\nmine\r\n**\r\n*ZETA.GB\r\n");
    writeFile("GAMES/epsilon.diz", "my own words\r\n");
    Outcome run = runZuxalias({"GAMES"});
    EXPECT_EQ(run.out,
              "ALPHA.GB -> Alpha (USA).gb\nEPSILON.GB -> Epsilon (USA).gb\n"
              "GAMMA.GB -> Gamma (USA).gb\nZETA.GB -> Zeta (USA).gb\n"
              "4 links made, 1 description file written\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile("GAMES/ZETA.DIZ"), "Zeta (USA)\r\n");  // after the end line: no section
    EXPECT_EQ(readFile("GAMES/epsilon.diz"), "my own words\r\n");
    EXPECT_FALSE(fs::exists("GAMES/ALPHA.DIZ"));
    EXPECT_FALSE(fs::exists("GAMES/GAMMA.DIZ"));
    EXPECT_FALSE(fs::exists("GAMES/EPSILON.DIZ"));
}

// zuxalias reads a launcher file as the launcher does: whatever its line ends, a section there
// keeps the game's description file from being written; a head that lost its first line names
// no cartridge folder.
TEST(ZuxaliasLauncherFile, ReadAsTheLauncherReadsIt) {
    struct Case {
        const char* what;
        const char* folder;  // of the cartridge; zuxl.cfg is in the current folder
        std::string cfg;
        const char* descriptions;
    } cases[] = {
        {"CR LF", ".", "zux-dos.exe\r\n.\\\r\n*TETRIS.GB\r\nmine\r\n**\r\n", "0 description files"},
        {"lone CR", ".", "zux-dos.exe\r.\\\r*TETRIS.GB\rmine\r**\r", "0 description files"},
        {"line feed", ".", "zux-dos.exe\n.\\\n*TETRIS.GB\nmine\n**\n", "0 description files"},
        {"CR CR LF", ".", "zux-dos.exe\r\r\n.\\\r\r\n*TETRIS.GB\r\r\nmine\r\r\n**\r\r\n",
         "0 description files"},
        {"the prefix names the folder", "GAMES",
         "zux-dos.exe\r\nGAMES\\\r\n*TETRIS.GB\r\nx\r\n**\r\n", "0 description files"},
        {"a lost head line", "GAMES", "*OTHER.GB\r\nGAMES\\\r\n*TETRIS.GB\r\nx\r\n**\r\n",
         "1 description file"},
    };
    for (const Case& c : cases) {
        TempFolder folder("zuxalias-cfg");
        writeCart(fs::path(c.folder) / "Tetris (World).gb", "TETRIS");
        writeFile("zuxl.cfg", c.cfg);
        Outcome dry = runZuxalias({"--dry-run", c.folder});
        EXPECT_EQ(dry.out, std::string("TETRIS.GB -> Tetris (World).gb\n1 link would be made, ") +
                               c.descriptions + " would be written\n")
            << c.what;
    }
}

// The launcher file of the folder is found as the launcher finds it: its exact spelling first,
// whatever the folder lists before it, else one in another case. Beside the exact one stand
// all the other spellings, so that some list before it in any folder's order.
TEST(ZuxaliasLauncherFile, FoundInTheFolderInAnyCaseTheExactSpellingFirst) {
    const std::string known = "zux-dos.exe\r\n.\\\r\n*TETRIS.GB\r\nmine\r\n**\r\n";
    const std::string other = "zux-dos.exe\r\n.\\\r\n*OTHER.GB\r\nmine\r\n**\r\n";
    const std::string exact = "zuxl.cfg";
    std::vector<std::string> spellings;  // every one of exact but itself
    const auto letters = std::count_if(exact.begin(), exact.end(), [](char c) { return c != '.'; });
    for (unsigned bits = 1; bits < 1u << letters; ++bits) {
        std::string name = exact;
        for (std::size_t i = 0, letter = 0; i < name.size(); ++i)
            if (name[i] != '.' && (bits >> letter++ & 1)) name[i] = dos::upcase(name[i]);
        spellings.push_back(name);
    }
    struct Case {
        const char* what;
        std::string exactText, othersText;  // "" for none
        const char* descriptions;
    } cases[] = {
        {"another case alone", "", known, "0 description files"},
        {"the exact spelling knows it", known, other, "0 description files"},
        {"only other spellings know it", other, known, "1 description file"},
    };
    for (const Case& c : cases) {
        TempFolder folder("zuxalias-cfgname");
        writeCart("GAMES/Tetris (World).gb", "TETRIS");
        writeFile("GAMES/zuxl.cfg.old", known);  // no launcher file
        if (!c.exactText.empty()) writeFile("GAMES/" + exact, c.exactText);
        for (const std::string& name : spellings) writeFile("GAMES/" + name, c.othersText);
        Outcome dry = runZuxalias({"--dry-run", "GAMES"});
        EXPECT_EQ(dry.out, std::string("TETRIS.GB -> Tetris (World).gb\n1 link would be made, ") +
                               c.descriptions + " would be written\n")
            << c.what;
    }
}

// The description file is made only where nothing holds its name: whatever stands there when
// it is written (a link planted after the listing, to a file or to nothing, or any other
// name) stays as it was, nothing is written through it, and no temporary file is left.
TEST(CreateNew, MakesTheFileOnlyWhereNothingHoldsTheName) {
    TempFolder folder("createnew");
    writeFile("mine.txt", "the user's own\n");
    const std::string bytes = "Tetris (World)\r\n";
    struct Case {
        const char* what;
        void (*plant)();
        dos::Created expected;
    } cases[] = {
        {"nothing", [] {}, dos::Created::made},
        {"a link to a file", [] { fs::create_symlink("mine.txt", "NEW.DIZ"); },
         dos::Created::there},
        {"a link to nothing", [] { fs::create_symlink("victim.txt", "NEW.DIZ"); },
         dos::Created::there},
        {"a file", [] { writeFile("NEW.DIZ", "my words\r\n"); }, dos::Created::there},
        {"a folder", [] { fs::create_directory("NEW.DIZ"); }, dos::Created::there},
    };
    for (const Case& c : cases) {
        fs::remove_all("NEW.DIZ");
        c.plant();
        std::vector<std::string> before = snapshot();
        EXPECT_EQ(dos::createNew(".", "NEW.DIZ", bytes), c.expected) << c.what;
        if (c.expected == dos::Created::made) {
            before.push_back("NEW.DIZ: " + bytes);
            std::sort(before.begin(), before.end());
            mode_t mask = ::umask(0);
            ::umask(mask);
            EXPECT_EQ(fs::status("NEW.DIZ").permissions(), fs::perms(0666 & ~mask)) << c.what;
        }
        EXPECT_EQ(snapshot(), before) << c.what;  // victim.txt never appears
    }
    errno = 0;
    EXPECT_EQ(dos::createNew("missing", "NEW.DIZ", bytes), dos::Created::failed);
    EXPECT_EQ(errno, ENOENT);
}

// The folder is listed once, not again for every file made in it: a run over 5,000 long
// names took half a minute while it was. All of one title, so that each takes the next free
// tail and none is skipped.
TEST_F(Zuxalias, FiveThousandLongNamesInSeconds) {
    fs::create_directory("MANY");
    const int count = 5000;
    char name[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "MANY/Game %04d (World).gb", i);
        writeCart(name, "TETRIS", 0x150);
    }
    auto start = std::chrono::steady_clock::now();
    Outcome run = runZuxalias({"MANY"});
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("TETRIS.GB -> Game 0000 (World).gb\n"))
        << run.out.substr(0, 80);
    EXPECT_TRUE(
        run.out.ends_with("TET~4999.GB -> Game 4999 (World).gb\n"
                          "5000 links made, 5000 description files written\n"));
    EXPECT_EQ(readFile("MANY/TET~4999.DIZ"), "Game 4999 (World)\r\n");
    EXPECT_LT(took, std::chrono::seconds(5))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

TEST_F(Zuxalias, UsageAndFoldersThatCannotBeWorkedOn) {
    writeFile("afile", "x");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, errStart;
    } cases[] = {
        {{"--version"}, 0, std::string("zuxalias (ZUX Launcher) ") + ZUX_VERSION + "\n", ""},
        {{"--bogus"}, 2, "", "zuxalias: unknown option --bogus\nUsage: zuxalias"},
        {{"a", "b"}, 2, "", "zuxalias: one folder only\nUsage: zuxalias"},
        {{"missing"}, 1, "", "zuxalias: missing: no such folder\n"},
        {{"--undo", "afile"}, 1, "", "zuxalias: afile: not a folder\n"},
    };
    const std::vector<std::string> before = snapshot();
    for (const Case& c : cases) {
        Outcome run = runZuxalias(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0];
        EXPECT_EQ(run.out, c.out) << c.args[0];
        EXPECT_TRUE(run.err.starts_with(c.errStart)) << c.args[0] << ": " << run.err;
    }
    Outcome help = runZuxalias({"--help", "--bogus"});
    EXPECT_TRUE(help.out.starts_with("Usage: zuxalias [--dry-run] [--undo] [FOLDER]\n"));
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Zuxalias, AFolderThatCannotBeWrittenIsSaidSoAndLeftAlone) {
    bool root = ::geteuid() == 0;
    if (root && ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to drop root";
    fs::create_directory("RO");
    writeCart("RO/Read Only (USA).gb", "RO");
    fs::permissions(".", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                             fs::perms::group_read | fs::perms::others_read);
    fs::permissions("RO", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
    const std::vector<std::string> before = snapshot("RO");
    Outcome run = runZuxalias({"RO"}, root);
    fs::permissions("RO", fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zuxalias: RO: cannot be changed: Permission denied\n");
    EXPECT_EQ(snapshot("RO"), before);
}

// zuxinv after zuxalias: the long-named cartridges are reported by their DOS names, and a
// report named like one of them (by either name) is refused, not written over the cartridge.
TEST_F(Zuxalias, TheInventoryListsTheLinksAndNeverWritesThroughThem) {
    ASSERT_EQ(runZuxalias({}).status, 0);
    const std::string cartridge = readFile("Tetris (World).gb");
    for (const char* report : {"TETRIS~2.GB", "Tetris (World).gb"}) {
        std::string command = std::string(ZUXINV_PATH) + " '" + report + "' >/dev/null 2>&1";
        EXPECT_NE(std::system(command.c_str()), 0) << report;
        EXPECT_EQ(readFile("Tetris (World).gb"), cartridge) << report;
    }
    std::string command = std::string(ZUXINV_PATH) + " report.txt >/dev/null 2>err.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string report = readFile("report.txt");
    for (const char* line : {"MYOWN.GB          32768 MINE", "TETRIS~1.GB       32768 TETRIS",
                             "TETRIS~2.GB       32768 TETRIS", "ZELDA-~1.GB         512"})
        EXPECT_NE(report.find(line), std::string::npos) << line << " in\n" << report;
    EXPECT_EQ(readFile("err.txt"), "");  // nothing is left out now
}

TEST(FindFiles, CountsTheLongNamesThatNoListedNameLeadsTo) {
    TempFolder folder("findfiles-long");
    for (const char* name : {"Long Name One.gb", "Long Name Two.GB", "x.y.gb", "Long.txt",
                             ".hidden long.gb", "SHORT.GB"})
        writeFile(name, "rom");
    fs::create_directory("Long Dir.gb");
    fs::create_symlink("Long Name Two.GB", "LINKED.GB");
    fs::create_hard_link("x.y.gb", "HARD.GB");
    long longNames = -1;
    std::vector<std::string> found = dos::findFiles("*.gb", &longNames);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"HARD.GB", "LINKED.GB", "SHORT.GB"}));
    EXPECT_EQ(longNames, 1);  // "Long Name One.gb" alone
    fs::remove("HARD.GB");
    dos::findFiles("*.gb", &longNames);
    EXPECT_EQ(longNames, 2);
}

class LinkedCatalogue : public launchertest::LauncherTest {};

// Game Boy Color cartridges, long-named or 8.3, get .GB names as long names do (a link and a
// description file), hidden ones and those that have a .GB name already none; a second run
// changes nothing, and --undo takes the links away again.
TEST_F(LinkedCatalogue, EveryGbcCartridgeGetsADosNameEndingInGb) {
    writeFile("Pokemon - Crystal Version (USA).gbc",
              launchertest::cartridgeBytes("PM_CRYSTAL", 0xC0));
    writeFile("DXZELDA.GBC", launchertest::cartridgeBytes("ZELDA", 0x80));
    writeFile("Gold.gbc", launchertest::cartridgeBytes("POKEMON_GLDAAUE", 0x80));
    fs::create_symlink("Gold.gbc", "MYGOLD.GB");  // a name for it already
    writeFile(".Hidden.gbc", launchertest::cartridgeBytes("HIDDEN", 0xC0));
    writeFile("TETRIS.GB", launchertest::cartridgeBytes("TETRIS"));
    writeFile("zuxl.cfg", "zux-dos.exe\r\n.\\\r\n*DXZELDA.GB\r\nmine\r\n**\r\n");
    const std::string lines =
        "DXZELDA.GB -> DXZELDA.GBC\n"
        "PM_CRYST.GB -> Pokemon - Crystal Version (USA).gbc\n";
    const std::vector<std::string> before = names();

    Outcome made = runZuxalias({});
    EXPECT_EQ(made.out, lines + "2 links made, 1 description file written\n");
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(fs::read_symlink("PM_CRYST.GB"), "Pokemon - Crystal Version (USA).gbc");
    EXPECT_EQ(readFile("PM_CRYST.DIZ"), "Pokemon - Crystal Version (USA)\r\n");
    EXPECT_FALSE(fs::exists("DXZELDA.DIZ"));  // zuxl.cfg has a section for it
    EXPECT_EQ(runZuxalias({}).out, "0 links made, 0 description files written\n");

    // The launcher lists them now, and says nothing more of .gbc cartridges.
    {
        newSession();
        getcfg(session);
        session.first = new gbfile{};
        EXPECT_EQ(getgames(session), 4);
        std::vector<std::string> listed;
        for (gbfile* g = session.first->next; g; g = g->next) listed.push_back(g->gameName.str());
        EXPECT_EQ(listed, (std::vector<std::string>{"DXZELDA.GB", "MYGOLD.GB", "PM_CRYST.GB",
                                                    "TETRIS.GB"}));
        EXPECT_EQ(gbcnames(session), 0);
        newSession();
    }

    // MYGOLD.GB is one like zuxalias makes: the rule cannot tell.
    Outcome undone = runZuxalias({"--undo"});
    EXPECT_EQ(undone.out,
              "DXZELDA.GB -> DXZELDA.GBC\nMYGOLD.GB -> Gold.gbc\n"
              "PM_CRYST.GB -> Pokemon - Crystal Version (USA).gbc\n3 links removed\n");
    std::vector<std::string> expected = before;
    expected.erase(std::find(expected.begin(), expected.end(), "MYGOLD.GB -> Gold.gbc"));
    expected.push_back("PM_CRYST.DIZ");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
    newSession();
    getcfg(session);
    session.first = new gbfile{};
    EXPECT_EQ(getgames(session), 1);
    EXPECT_EQ(gbcnames(session), 3);  // the hidden one is none
    newSession();
}

// A link is listed like the file it leads to, and every name the launcher derives from it
// (section, description file, option file) is its own, beside it: nothing is written through
// it to the cartridge.
TEST_F(LinkedCatalogue, ALinkIsAGameOfItsOwnNameAndTheLongNameItsDescription) {
    writeCart("GAMES/Tetris (World).gb", "TETRIS");
    writeCart("GAMES/Not Aliased (USA).gb", "NOT");
    fs::create_symlink("Tetris (World).gb", "GAMES/TETRIS.GB");
    writeFile("GAMES/TETRIS.DIZ", "Tetris (World)\r\n");
    writeFile("zuxl.cfg", "zux-dos.exe\r\nGAMES\\\r\n**\r\n");
    const std::string cartridge = readFile("GAMES/Tetris (World).gb");
    session.first = new gbfile{};
    getcfg(session);
    ASSERT_EQ(getgames(session), 1);
    EXPECT_EQ(session.first->next->gameName.str(), "TETRIS.GB");
    EXPECT_EQ(session.first->next->gameDiz[0].str(), "Tetris (World)");
    EXPECT_EQ(longnames(session), 1);

    session.current = session.first->next;
    session.mainset.volume = "3";
    ASSERT_TRUE(savecfg(session, "GAMES\\TETRIS.DAT", 0).ok);
    savediz(session);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("GAMES/TETRIS.DAT")));
    EXPECT_EQ(readFile("zuxl.cfg"),
              "zux-dos.exe\r\nGAMES\\\r\n*TETRIS.GB\r\nTetris (World)\r\n**\r\n");
    EXPECT_FALSE(fs::exists("GAMES/TETRIS.DIZ"));
    EXPECT_TRUE(fs::is_symlink("GAMES/TETRIS.GB"));
    EXPECT_EQ(readFile("GAMES/Tetris (World).gb"), cartridge);
}

}  // namespace
