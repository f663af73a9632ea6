// zuxcodes, the real binary in a fresh folder with a zuxl.cfg and cartridges made by the test:
// the check of each code against its cartridge, the import of a .cht and a .cheats file (what
// it adds and skips, zuxl.cfg written as the launcher writes it, and every refusal leaving the
// file as it was), the export read back by the import, and the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cart/codecheck.h"
#include "cart/codes.h"
#include "cart/launcherfile.h"
#include "dos/lock.h"
#include "dos/virtual.h"
#include "launcher/catalogue.h"
#include "launcher/cfgfile.h"
#include "launcher/codemenu.h"
#include "launcher/entry.h"
#include "launcher/gameboxes.h"
#include "launcher/zuxl.h"
#include "tests/unit/cartbytes.h"
#include "tests/unit/launcher_fixture.h"
#include "tests/unit/runtool.h"

namespace fs = std::filesystem;

namespace {

using launchertest::crlf;
using launchertest::Outcome;
using launchertest::readFile;
using launchertest::runTool;
using launchertest::writeFile;

// Runs zuxcodes with args in the current folder.
Outcome runZuxcodes(std::vector<std::string> args) {
    std::vector<std::string> words = {ZUXCODES_PATH};
    words.insert(words.end(), args.begin(), args.end());
    return runTool(words);
}

// A cartridge of FF with the given bytes.
void writeCart(const std::string& name, std::size_t size,
               const std::map<std::size_t, std::uint8_t>& set) {
    std::string bytes(size, '\xFF');
    for (const auto& [at, byte] : set) bytes[at] = static_cast<char>(byte);
    writeFile(name, bytes);
}

// Codes for the byte E4 at 0260 of the cartridges: one that fits, one for another revision,
// one with a wrong check character, one without its dashes, and one past the cartridge's end.
const std::string fits = cart::genieCode(0x0260, 0x1B, 0xE4);  // 1B2-60F-7F9
const std::string otherRevision = cart::genieCode(0x0260, 0x1B, 0x55);
const std::string typo = fits.substr(0, 9) + "0" + fits.substr(10);  // 1B2-60F-709
const std::string undashed = "1B260F7F9";
const std::string pastTheEnd = cart::genieCode(0x4A5C, 0x00);

// ALPHA (one bank) holds every kind of code, BETA one that only mGBA misapplies; DELTA has no
// section and GONE no cartridge.
std::string folderCfg(const std::string& emulator) {
    return crlf(emulator + "\nCARTS\\\n*ALPHA.GB\nThe first game\n!GG codes\n" + fits + " Fits\n" +
                otherRevision + " Other revision\n" + typo + " Typo\n" + pastTheEnd +
                " Too far\n0163A5C0 Money\nC0A5:63 Money too\nSXIOPO Not ours\n*BETA.GB\n!GG "
                "codes\n" +
                undashed + " No dashes\n*GONE.GB\n!GG codes\nABC-DEF Gone\n**\n");
}

class Zuxcodes : public launchertest::LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        writeCart("CARTS/ALPHA.GB", 0x4000, {{0x0260, 0xE4}});
        for (const char* name : {"CARTS/BETA.GB", "CARTS/DELTA.GB"})
            writeCart(name, 0x8000, {{0x0260, 0xE4}});
        writeFile("zuxl.cfg", folderCfg("zux-dos.exe"));
    }
};

TEST_F(Zuxcodes, CheckSaysHowEachCodeStandsWithItsCartridge) {
    const std::string alpha =
        "ALPHA.GB:\n"
        "  slot 0: 1B2-60F-7F9 (Game Genie: E4 at ROM 0260 becomes 1B): fits\n"
        "  slot 1: " +
        otherRevision +
        " (Game Genie: 55 at ROM 0260 becomes 1B): compare byte 55 not found at 0260 (another "
        "revision?)\n"
        "  slot 2: 1B2-60F-709: malformed (Game Genie: check character wrong)\n"
        "  slot 3: " +
        pastTheEnd +
        " (Game Genie: ROM 4A5C becomes 00 in every bank): address 4A5C outside the cartridge "
        "(16384 bytes)\n"
        "  slot 4: 0163A5C0 (GameShark: write 63 to C0A5 (RAM bank 1)): not checked against the "
        "cartridge\n"
        "  slot 5: C0A5:63 (VBA: write 63 to C0A5): the launcher passes no code with \":\" to an "
        "emulator; use the GameShark code 0163A5C0\n"
        "  slot 6: SXIOPO: not a code this launcher knows\n";
    const std::string beta =
        "BETA.GB:\n"
        "  slot 0: 1B260F7F9 (Game Genie: E4 at ROM 0260 becomes 1B): fits, but mGBA 0.10 reads "
        "it only as 1B2-60F-7F9\n";
    const std::string gone = "1 game of zuxl.cfg without a cartridge in CARTS\\ is not checked\n";
    // ALPHA's lines with what slots 4 and 5 (a GameShark code, AAAA:VV) come to on an emulator
    // that gets every usable code decoded or spelt anew.
    const std::string vblank =
        "Gambatte writes it only while the game takes the vertical blank interrupt";
    auto alphaOn = [&](const std::string& slot4, const std::string& slot5) {
        const std::size_t at4 = alpha.find("  slot 4:"), at6 = alpha.find("  slot 6:");
        return alpha.substr(0, at4) +
               "  slot 4: 0163A5C0 (GameShark: write 63 to C0A5 (RAM bank 1)): " + slot4 +
               "\n  slot 5: C0A5:63 (VBA: write 63 to C0A5): " + slot5 + "\n" + alpha.substr(at6);
    };
    struct Case {
        const char* what;
        std::string emulator;
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {"every game with codes and a cartridge",
         "zux-dos.exe",
         {"check"},
         1,
         alpha + beta + "8 codes of 2 games checked: 5 do not work as they stand\n" + gone,
         ""},
        {"a code that only mGBA misapplies, on another emulator",
         "zux-dos.exe",
         {"check", "BETA.GB"},
         0,
         beta + "1 code of 1 game checked: none of them fails\n",
         ""},
        {"the same on mGBA, which zuxl hands it with its dashes",
         "/usr/games/mgba",
         {"check", "BETA.GB"},
         0,
         beta + "1 code of 1 game checked: none of them fails\n",
         ""},
        {"mednafen, which takes every usable code decoded",
         "/usr/games/mednafen",
         {"check", "ALPHA.GB", "BETA.GB"},
         1,
         alphaOn("not checked against the cartridge", "not checked against the cartridge") +
             "BETA.GB:\n  slot 0: 1B260F7F9 (Game Genie: E4 at ROM 0260 becomes 1B): fits\n"
             "8 codes of 2 games checked: 4 do not work as they stand\n",
         ""},
        {"RetroArch, whose Gambatte writes RAM codes at the vertical blank",
         "retroarch",
         {"check", "ALPHA.GB"},
         1,
         alphaOn("not checked against the cartridge; " + vblank,
                 "not checked against the cartridge; " + vblank) +
             "7 codes of 1 game checked: 4 do not work as they stand\n",
         ""},
        {"a game without codes",
         "zux-dos.exe",
         {"check", "DELTA.GB"},
         0,
         "DELTA.GB: no codes\n",
         ""},
        {"only the letter case differs",
         "zux-dos.exe",
         {"check", "beta.gb", "BETA.GB"},
         1,
         beta + "1 code of 1 game checked: none of them fails\n",
         "zuxcodes: no game beta.gb (letter case counts, as in zuxl.cfg's sections): did you mean "
         "BETA.GB?\n"},
        {"a section without its cartridge",
         "zux-dos.exe",
         {"check", "GONE.GB"},
         1,
         "",
         "zuxcodes: no cartridge GONE.GB in the cartridge folder CARTS\\ (zuxl keeps its "
         "section as it is)\n"},
        {"no such game",
         "zux-dos.exe",
         {"check", "OMEGA.GB"},
         1,
         "",
         "zuxcodes: no game OMEGA.GB in zuxl.cfg or in the cartridge folder CARTS\\\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("zuxl.cfg", folderCfg(c.emulator));
        Outcome run = runZuxcodes(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
    // A cartridge that cannot be read fails the check of its codes.
    fs::resize_file("CARTS/BETA.GB", cart::largestCartridge + 1);
    Outcome run = runZuxcodes({"check", "BETA.GB"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "BETA.GB:\n  CARTS\\BETA.GB cannot be read (larger than 8 MB: no Game Boy "
              "cartridge): its codes are not checked\n0 codes of 1 game checked: none of them "
              "fails; 1 cartridge cannot be read\n");
}

// A cartridge whose header says it runs on a Game Boy Color only is named as such, with codes
// or, when named, without; it is no trouble of its codes.
TEST_F(Zuxcodes, CheckNamesACartridgeForTheGameBoyColorOnly) {
    std::string zelda = launchertest::cartridgeBytes("ZELDA", 0xC0);
    zelda[0x0260] = '\xE4';
    writeFile("CARTS/ZELDA.GB", zelda);
    writeFile("CARTS/GOLD.GB", launchertest::cartridgeBytes("GOLD", 0xC0));
    writeFile("CARTS/BOTH.GB", launchertest::cartridgeBytes("BOTH", 0x80));
    writeFile("zuxl.cfg",
              crlf("zux-dos.exe\nCARTS\\\n*ZELDA.GB\n!GG codes\n" + fits + " Fits\n**\n"));
    const std::string colour =
        "runs on a Game Boy Color only: mGBA plays it, an emulator of the older Game Boy (a DOS "
        "one under DOSBox) does not";
    Outcome run = runZuxcodes({"check", "ZELDA.GB", "GOLD.GB", "BOTH.GB"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "ZELDA.GB:\n  the cartridge " + colour +
                           "\n  slot 0: 1B2-60F-7F9 (Game Genie: E4 at ROM 0260 becomes 1B): fits\n"
                           "GOLD.GB: no codes; it " +
                           colour +
                           "\nBOTH.GB: no codes\n1 code of 1 game checked: none of them fails\n");
}

// zuxl.cfg as the launcher writes it when it leaves: what a rewrite by the launcher leaves as it
// is has been written as the launcher writes it.
std::string rewrittenByTheLauncher() {
    Session session;
    getcfg(session);
    session.first = new gbfile{};
    getgames(session);
    savediz(session);
    return readFile("zuxl.cfg");
}

TEST_F(Zuxcodes, ImportAddsWhatFitsAndWritesZuxlCfgAsTheLauncherDoes) {
    // Every section with its cartridge (GONE.GB's is kept as it is: another test).
    writeFile("zuxl.cfg",
              crlf("zux-dos.exe\nCARTS\\\n*ALPHA.GB\nThe first game\n!GG codes\n" + fits +
                   " Fits\n0163A5C0 Money\n*BETA.GB\n!GG codes\n" + undashed + " No dashes\n**\n"));
    writeFile("lives.cht",
              "cheats = 6\n\n"
              "cheat0_desc = \"Infinite lives, energy and everything else\"\n"
              "cheat0_code = \"00A-17B-C49+0a1b9f\"\ncheat0_enable = true\n\n"
              "cheat1_desc = \"Fits again\"\ncheat1_code = \"1b260f7f9\"\n\n"
              "cheat2_desc = \"Money\"\ncheat2_code = \"C0A5:99\"\n\n"
              "cheat3_desc = \"Seven\"\ncheat3_code = \"0A1-B9F+0A2-B9F+0A3-B9F+0A4-B9F+0A5-B9F+"
              "0A6-B9F+0A7-B9F\"\n\n"
              "cheat4_desc = \"Last\"\ncheat4_code = \"0A8-B9F\"\n\n"
              "cheat5_desc = \"Poke\"\ncheat5_handler = 1\ncheat5_code = \"C0A5\"\n");
    Outcome run = runZuxcodes({"import", "lives.cht", "ALPHA.GB"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Five slots are free for the cheat of seven: none of its codes goes in. A joined cheat is
    // marked in its descriptions; a description cut to fit says so.
    const std::string seven = "one of 7 joined codes, and fewer than 7 free slots are left";
    const std::string cut = " [description cut from 42 characters]";
    EXPECT_EQ(run.out,
              "cheat5 (Poke): a RetroArch memory cheat, not a code: left out\n"
              "C0A5:99 taken as the GameShark code 0199A5C0: the launcher passes no code with "
              "\":\" to an emulator\n"
              "slot 2: 00A-17B-C49 Infinite lives, energy and (1/2)" +
                  cut +
                  "\n"
                  "  but it will not work as it stands: address 4A17 outside the cartridge (16384 "
                  "bytes)\n"
                  "slot 3: 0A1-B9F Infinite lives, energy and (2/2)" +
                  cut +
                  "\n"
                  "skipped 1b260f7f9 (Fits again): already in slot 0\n"
                  "slot 4: 0199A5C0 Money\n"
                  "skipped 0A1-B9F (Seven): " +
                  seven +
                  "\n"
                  "skipped 0A2-B9F (Seven): " +
                  seven +
                  "\n"
                  "skipped 0A3-B9F (Seven): " +
                  seven +
                  "\n"
                  "skipped 0A4-B9F (Seven): " +
                  seven +
                  "\n"
                  "skipped 0A5-B9F (Seven): " +
                  seven +
                  "\n"
                  "skipped 0A6-B9F (Seven): " +
                  seven +
                  "\n"
                  "skipped 0A7-B9F (Seven): " +
                  seven +
                  "\n"
                  "slot 5: 0A8-B9F Last\n"
                  "4 codes added to ALPHA.GB\n");
    const std::string written = readFile("zuxl.cfg");
    EXPECT_EQ(written, crlf("zux-dos.exe\nCARTS\\\n*ALPHA.GB\nThe first game\n!GG codes\n" + fits +
                            " Fits\n0163A5C0 Money\n00A-17B-C49 Infinite lives, energy and "
                            "(1/2)\n0A1-B9F Infinite lives, energy and (2/2)\n0199A5C0 "
                            "Money\n0A8-B9F Last\n*BETA.GB\n!GG codes\n" +
                            undashed + " No dashes\n**\n"));
    EXPECT_EQ(rewrittenByTheLauncher(), written);
    EXPECT_FALSE(fs::exists("zuxl.lck"));

    // An mGBA file for a game without a section: the section comes in its place by name.
    writeFile("delta.cheats",
              "!disabled\n# Jump \xC3\xA0 la lune\n0A9-B9F\n\n# RAM\n01FF12C3\n01FE12C3\n");
    run = runZuxcodes({"import", "delta.cheats", "DELTA.GB"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "slot 0: 0A9-B9F Jump \xC3\xA0 la lune\nslot 1: 01FF12C3 RAM (1/2)\nslot 2: 01FE12C3 "
              "RAM (2/2)\n3 codes added to DELTA.GB\n");
    EXPECT_EQ(readFile("zuxl.cfg"),
              written.substr(0, written.size() - 4) +
                  crlf("*DELTA.GB\n!GG codes\n0A9-B9F Jump \x85 la lune\n01FF12C3 RAM (1/2)\n"
                       "01FE12C3 RAM (2/2)\n**\n"));
    EXPECT_EQ(rewrittenByTheLauncher(), readFile("zuxl.cfg"));
}

// The games in the order of the launcher's list, names compared as DOS spelt them: b.gb
// between ALPHA.GB and BETA.GB, in the file the import writes and in the check's report.
TEST_F(Zuxcodes, ImportAndCheckTakeTheGamesInTheLaunchersOrder) {
    writeFile("zuxl.cfg", crlf("zux-dos.exe\nCARTS\\\n*ALPHA.GB\n!GG codes\n" + fits +
                               " Fits\n*BETA.GB\n!GG codes\n" + fits + " Fits\n**\n"));
    writeCart("CARTS/b.gb", 0x8000, {{0x0260, 0xE4}});
    writeFile("b.cheats", "# Fits\n" + fits + "\n");
    Outcome run = runZuxcodes({"import", "b.cheats", "b.gb"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string written = readFile("zuxl.cfg");
    EXPECT_EQ(written, crlf("zux-dos.exe\nCARTS\\\n*ALPHA.GB\n!GG codes\n" + fits +
                            " Fits\n*b.gb\n!GG codes\n" + fits + " Fits\n*BETA.GB\n!GG codes\n" +
                            fits + " Fits\n**\n"));
    EXPECT_EQ(rewrittenByTheLauncher(), written);

    run = runZuxcodes({"check"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string fitsLine =
        "  slot 0: " + fits + " (Game Genie: E4 at ROM 0260 becomes 1B): fits\n";
    EXPECT_EQ(run.out, "ALPHA.GB:\n" + fitsLine + "b.gb:\n" + fitsLine + "BETA.GB:\n" + fitsLine +
                           "3 codes of 3 games checked: none of them fails\n");
}

// The rows of the code menu's slots 0 to 3 for a cartridge, as zuxl loads it from zuxl.cfg.
std::vector<std::string> menuSlots(const std::string& name) {
    Session session;
    getcfg(session);
    session.first = new gbfile{};
    getgames(session);
    for (session.current = session.first->next;
         session.current != nullptr && session.current->gameName.view() != name;)
        session.current = session.current->next;
    std::vector<std::string> rows;
    if (session.current == nullptr) return rows;
    drawgenie();
    updategenie(session);
    for (int row = 5; row <= 8; ++row) rows.push_back(dos::virt::text(12, row, 53));
    return rows;
}

// The database's two cheats that share a code: the joined one goes in whole, beside the other,
// is shown in the code menu as one cheat, and goes out and in again as one.
TEST_F(Zuxcodes, AJoinedCheatStaysOneCheatThroughImportMenuAndExport) {
    writeFile("zuxl.cfg", crlf("zux-dos.exe\nCARTS\\\n**\n"));
    // The compare bytes of both codes, in bank 1.
    writeCart("CARTS/ALPHA.GB", 0x8000, {{0x5C9A, 0x19}, {0x5C9B, 0x7E}});
    writeFile("boulder.cht",
              "cheats = 2\n\ncheat0_desc = \"Need only 1 diamond\"\ncheat0_code = \"3EC-9AA-80E\"\n"
              "cheat0_enable = false\n\ncheat1_desc = \"Need 5 diamonds to complete level\"\n"
              "cheat1_code = \"3EC-9AA-80E+05C-9BA-193\"\ncheat1_enable = false\n");
    Outcome run = runZuxcodes({"import", "boulder.cht", "ALPHA.GB"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "slot 0: 3EC-9AA-80E Need only 1 diamond\n"
              "slot 1: 3EC-9AA-80E Need 5 diamonds to complete (1/2) [description cut from 33 "
              "characters]\n"
              "slot 2: 05C-9BA-193 Need 5 diamonds to complete (2/2) [description cut from 33 "
              "characters]\n"
              "3 codes added to ALPHA.GB\n");
    const std::string section = crlf(
        "!GG codes\n3EC-9AA-80E Need only 1 diamond\n3EC-9AA-80E Need 5 diamonds to "
        "complete (1/2)\n05C-9BA-193 Need 5 diamonds to complete (2/2)\n");
    EXPECT_EQ(readFile("zuxl.cfg"),
              crlf("zux-dos.exe\nCARTS\\\n*ALPHA.GB\n") + section + crlf("**\n"));
    EXPECT_EQ(menuSlots("ALPHA.GB"),
              (std::vector<std::string>{"[0] ( ) 3EC-9AA-80E Need only 1 diamond              ",
                                        "[1] ( ) 3EC-9AA-80E Need 5 diamonds to complete (1/2)",
                                        "[2] ( ) 05C-9BA-193 Need 5 diamonds to complete (2/2)",
                                        "[3] ( )                                              "}));

    // The same file again adds nothing: the joined cheat is there as one cheat.
    run = runZuxcodes({"import", "boulder.cht", "ALPHA.GB"});
    EXPECT_EQ(run.out,
              "skipped 3EC-9AA-80E (Need only 1 diamond): already in slot 0\n"
              "skipped 3EC-9AA-80E (Need 5 diamonds to complete level): already in slots 1 to 2 "
              "as one cheat\n"
              "skipped 05C-9BA-193 (Need 5 diamonds to complete level): already in slots 1 to 2 "
              "as one cheat\n"
              "nothing to add to ALPHA.GB: zuxl.cfg is left as it is\n");

    for (const char* format : {"--cht", "--cheats"}) {
        SCOPED_TRACE(format);
        run = runZuxcodes({"export", "ALPHA.GB", format});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(format == std::string("--cht")
                                   ? "cheat1_desc = \"Need 5 diamonds to complete\"\n"
                                     "cheat1_code = \"3EC-9AA-80E+05C-9BA-193\"\n"
                                   : "# Need 5 diamonds to complete\n3EC-9AA-80E\n05C-9BA-193\n"),
                  std::string::npos)
            << run.out;
        writeFile("exported.txt", run.out);
        const std::string before = readFile("zuxl.cfg");
        run = runZuxcodes({"import", "exported.txt", "DELTA.GB"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readFile("zuxl.cfg"), before.substr(0, before.size() - 4) + crlf("*DELTA.GB\n") +
                                            section + crlf("**\n"));
        writeFile("zuxl.cfg", before);
    }
}

// What the import says of each code it could not take, and of a description it had to cut,
// in words a user can act on.
TEST_F(Zuxcodes, ImportSaysWhatEachCodeIs) {
    struct Case {
        std::string code, description, line;
    } cases[] = {
        {"$0D2A106E", "Infinite time",
         "skipped $0D2A106E (Infinite time): an Xploder code: no emulator here reads it"},
        {"XX1-0D8-E6A", "Start on level XX",
         "skipped XX1-0D8-E6A (Start on level XX): Game Genie: a placeholder: fill in XX"},
        {"01XXF8D4", "Have XX lives",
         "skipped 01XXF8D4 (Have XX lives): GameShark: a placeholder: fill in XX"},
        {"0A1-B9X", "Typo", "skipped 0A1-B9X (Typo): Game Genie: a placeholder: fill in X"},
        {"0A1-B9G", "Typo", "skipped 0A1-B9G (Typo): Game Genie: G is no hex digit"},
        {"0A1-B9F", "A description of thirty-four chars",
         "slot 7: 0A1-B9F A description of thirty-four char [description cut from 34 "
         "characters]"},
        {"0A1-B9F", "A description of 33 characters..",
         "slot 7: 0A1-B9F A description of 33 "
         "characters.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        writeFile("one.cht", "cheats = 1\ncheat0_desc = \"" + c.description +
                                 "\"\ncheat0_code = \"" + c.code + "\"\n");
        Outcome run = runZuxcodes({"import", "--dry-run", "one.cht", "ALPHA.GB"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')), c.line);
    }
}

// A cheat file is read whatever its line ends: LF, CR LF, or the lone CR of old Macintosh
// editors, which once gave "nothing to add".
TEST_F(Zuxcodes, ImportReadsAnyLineEnd) {
    for (const char* end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        for (const std::string& file :
             {"cheats = 1" + std::string(end) + "cheat0_desc = \"Lives\"" + end +
                  "cheat0_code = \"0A1-B9F\"" + end,
              "# Lives" + std::string(end) + "0A1-B9F" + end}) {
            writeFile("lives.txt", file);
            Outcome run = runZuxcodes({"import", "--dry-run", "lives.txt", "ALPHA.GB"});
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, "slot 7: 0A1-B9F Lives\n1 code would be added to ALPHA.GB\n");
        }
    }
}

// A long-named cartridge is named by its long name where zuxalias gave it a DOS name.
TEST_F(Zuxcodes, ACartridgeByTheLongNameOfItsLink) {
    writeCart("CARTS/Boulder Dash (Europe).gb", 0x8000, {});
    fs::create_symlink("Boulder Dash (Europe).gb", "CARTS/BOULDERD.GB");
    writeCart("CARTS/Tetris (World).gb", 0x8000, {});
    writeFile("one.cht", "cheats = 1\ncheat0_desc = \"Lives\"\ncheat0_code = \"0A1-B9F\"\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"import", "one.cht", "Boulder Dash (Europe).gb"},
         0,
         "slot 0: 0A1-B9F Lives\n1 code added to BOULDERD.GB\n",
         "zuxcodes: Boulder Dash (Europe).gb is the cartridge BOULDERD.GB of zuxl.cfg, a link "
         "that leads to it\n"},
        {{"check", "CARTS/Boulder Dash (Europe).gb"},
         0,
         "BOULDERD.GB:\n  slot 0: 0A1-B9F (Game Genie: ROM 01B9 becomes 0A in every bank): "
         "fits\n1 code of 1 game checked: none of them fails\n",
         "zuxcodes: CARTS/Boulder Dash (Europe).gb is the cartridge BOULDERD.GB of zuxl.cfg, a "
         "link that leads to it\n"},
        {{"import", "one.cht", "Tetris (World).gb"},
         1,
         "",
         "zuxcodes: Tetris (World).gb is no DOS 8.3 name, and no link in the cartridge folder "
         "CARTS\\ leads to it: zuxalias gives such a cartridge one\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        Outcome run = runZuxcodes(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(Zuxcodes, AnImportThatCannotOrNeedNotWriteLeavesZuxlCfgAsItWas) {
    writeFile("lives.cht", "cheats = 1\ncheat0_desc = \"Lives\"\ncheat0_code = \"0A1-B9F\"\n");
    std::string full = "zux-dos.exe\nCARTS\\\n*ALPHA.GB\n!GG codes\n";
    for (int s = 0; s < 10; ++s) full += "01" + std::to_string(10 + s) + "12C3 Slot\n";
    dos::RunLock launcher;
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::vector<std::string> args;
        int status;
        std::string said;  // on standard output, or for status 1 on standard error
    } cases[] = {
        {"a file of neither kind",
         [] { writeFile("notes.txt", "My favourite codes:\nthe one with the lives\n"); },
         {"import", "notes.txt", "ALPHA.GB"},
         1,
         "zuxcodes: notes.txt: not a libretro .cht or mGBA .cheats file; zuxl.cfg is left as it "
         "is\n"},
        {"no such file",
         [] {},
         {"import", "missing.cht", "ALPHA.GB"},
         1,
         "zuxcodes: missing.cht: No such file or directory; zuxl.cfg is left as it is\n"},
        {"a zuxl running in the folder",
         [&] { ASSERT_EQ(cart::lockcfg(launcher), dos::RunLock::Take::taken); },
         {"import", "lives.cht", "ALPHA.GB"},
         1,
         "zuxcodes: ZUX Launcher is running in this folder: zuxl.cfg is left as it is (leave zuxl, "
         "then import)\n"},
        {"a section without its cartridge",
         [] {},
         {"import", "lives.cht", "GONE.GB"},
         1,
         "zuxcodes: no cartridge GONE.GB in the cartridge folder CARTS\\ (zuxl keeps its "
         "section as it is)\n"},
        {"sections the reader cannot see",
         [] { writeFile("zuxl.cfg", crlf("zux-dos.exe\nCARTS\\\n\x1A\n*ALPHA.GB\nMine\n**\n")); },
         {"import", "lives.cht", "ALPHA.GB"},
         1,
         "zuxcodes: zuxl.cfg has game sections that cannot be read; it is left as it is\n"},
        {"a dry run",
         [] {},
         {"import", "--dry-run", "lives.cht", "ALPHA.GB"},
         0,
         "slot 7: 0A1-B9F Lives\n1 code would be added to ALPHA.GB\n"},
        {"only codes that are there already",
         [] {
             writeFile("lives.cht",
                       "cheats = 2\ncheat0_code = \"0163A5C0\"\ncheat1_code = \"1b260f7f9\"\n");
         },
         {"import", "lives.cht", "ALPHA.GB"},
         0,
         "skipped 0163A5C0: already in slot 4\nskipped 1b260f7f9: already in slot 0\nnothing "
         "to add to ALPHA.GB: zuxl.cfg is left as it is\n"},
        {"ten slots taken",
         [&] { writeFile("zuxl.cfg", crlf(full + "**\n")); },
         {"import", "lives.cht", "ALPHA.GB"},
         0,
         "skipped 0A1-B9F (Lives): all ten slots are taken\nnothing to add to ALPHA.GB: "
         "zuxl.cfg is left as it is\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("zuxl.cfg", folderCfg("zux-dos.exe"));
        c.setup();
        const std::string before = readFile("zuxl.cfg");
        const fs::file_time_type stamp = fs::last_write_time("zuxl.cfg");
        Outcome run = runZuxcodes(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(c.status == 0 ? run.out : run.err, c.said);
        EXPECT_EQ(readFile("zuxl.cfg"), before);
        EXPECT_EQ(fs::last_write_time("zuxl.cfg"), stamp);
        if (launcher.isTaken()) launcher.release(true);
        writeFile("lives.cht", "cheats = 1\ncheat0_desc = \"Lives\"\ncheat0_code = \"0A1-B9F\"\n");
    }
}

// A section whose cartridge is not in the folder: an import keeps it byte for byte, as zuxl
// does; `absent` lists such sections and, asked to, removes them, a dry run first.
TEST_F(Zuxcodes, SectionsWithoutACartridgeAreKeptUntilTheUserDropsThem) {
    const std::string head = crlf("zux-dos.exe\nCARTS\\\n");
    const std::string alpha = crlf("*ALPHA.GB\nThe first game\n");
    const std::string gone = "*GONE.GB\n" + std::string(90, 'g') + "\n!GG codes\nABC-DEF Gone\n";
    const std::string old = "*OLD.GB\r\nOld \xFF one\r\r\n";
    const std::string lower = "*beta.gb\r\n!GG codes\r\n0A1-B9F case\r\n";
    const std::string beta = crlf("*BETA.GB\nThe second game\n");
    const std::string start = head + gone + alpha + old + beta + lower + "**\r\n";
    writeFile("zuxl.cfg", start);
    writeFile("lives.cht", "cheats = 1\ncheat0_desc = \"Lives\"\ncheat0_code = \"0A1-B9F\"\n");
    Outcome run = runZuxcodes({"import", "lives.cht", "ALPHA.GB"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string imported = head +
                                 crlf("*ALPHA.GB\nThe first game\n!GG codes\n0A1-B9F Lives\n") +
                                 beta + gone + old + lower + "**\r\n";
    EXPECT_EQ(readFile("zuxl.cfg"), imported);
    EXPECT_EQ(rewrittenByTheLauncher(), imported);

    const std::string listed =
        "GONE.GB: 2 description lines, 1 code\nOLD.GB: 1 description line, 0 codes\n"
        "beta.gb: 0 description lines, 1 code\n";
    dos::RunLock launcher;
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string out, err, cfg;  // zuxl.cfg afterwards
        bool running = false;       // with a zuxl in the folder
    } cases[] = {
        {"the list",
         {"absent"},
         0,
         listed +
             "3 sections of zuxl.cfg without a cartridge in the cartridge folder CARTS\\: zuxl "
             "keeps them as they are (zuxcodes absent --remove drops them)\n",
         "",
         imported},
        {"a dry run",
         {"absent", "--remove", "--dry-run"},
         0,
         listed + "3 sections would be removed from zuxl.cfg\n",
         "",
         imported},
        {"a game whose cartridge is there",
         {"absent", "--remove", "GONE.GB", "ALPHA.GB", "NONE.GB"},
         1,
         "",
         "zuxcodes: ALPHA.GB has its cartridge in the cartridge folder CARTS\\: its section is "
         "in use\nzuxcodes: no section NONE.GB in zuxl.cfg\n",
         imported},
        {"a zuxl in the folder",
         {"absent", "--remove", "OLD.GB"},
         1,
         "",
         "zuxcodes: ZUX Launcher is running in this folder: zuxl.cfg is left as it is (leave "
         "zuxl, then remove)\n",
         imported,
         true},
        {"one of them",
         {"absent", "--remove", "OLD.GB"},
         0,
         "OLD.GB: 1 description line, 0 codes\n1 section removed from zuxl.cfg\n",
         "",
         head + crlf("*ALPHA.GB\nThe first game\n!GG codes\n0A1-B9F Lives\n") + beta + gone +
             lower + "**\r\n"},
        {"the rest",
         {"absent", "--remove"},
         0,
         "GONE.GB: 2 description lines, 1 code\nbeta.gb: 0 description lines, 1 code\n"
         "2 sections removed from zuxl.cfg\n",
         "",
         head + crlf("*ALPHA.GB\nThe first game\n!GG codes\n0A1-B9F Lives\n") + beta + "**\r\n"},
        {"none left",
         {"absent"},
         0,
         "every section of zuxl.cfg has its cartridge in the cartridge folder CARTS\\\n",
         "",
         head + crlf("*ALPHA.GB\nThe first game\n!GG codes\n0A1-B9F Lives\n") + beta + "**\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.running) {
            ASSERT_EQ(cart::lockcfg(launcher), dos::RunLock::Take::taken);
        }
        run = runZuxcodes(c.args);
        if (launcher.isTaken()) launcher.release(true);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(readFile("zuxl.cfg"), c.cfg);
        EXPECT_FALSE(fs::exists("zuxl.lck"));
    }
}

// Where no zuxl.lck can be made (here a folder stands at its name, as a folder of another
// user's refuses the file), the lock is zuxl.cfg's own: the launcher and zuxcodes still keep
// each other out, and the lock's end leaves zuxl.cfg where it is.
TEST_F(Zuxcodes, WithoutALockFileZuxlAndZuxcodesStillKeepEachOtherOut) {
    const std::string start = folderCfg("zux-dos.exe");
    writeFile("lives.cht", "cheats = 1\ncheat0_code = \"0A1-B9F\"\n");
    fs::create_directory("zuxl.lck");
    dos::RunLock launcher, second;
    ASSERT_EQ(cart::lockcfg(launcher), dos::RunLock::Take::taken);
    EXPECT_EQ(cart::lockcfg(second), dos::RunLock::Take::held);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"import", "lives.cht", "DELTA.GB"},
          std::vector<std::string>{"absent", "--remove"}}) {
        Outcome run = runZuxcodes(args);
        EXPECT_EQ(run.status, 1) << args[0];
        EXPECT_TRUE(run.err.starts_with("zuxcodes: ZUX Launcher is running in this folder"))
            << run.err;
        EXPECT_EQ(readFile("zuxl.cfg"), start);
    }
    // A lock file that can be made again does not let a program past one that holds zuxl.cfg's.
    fs::remove("zuxl.lck");
    EXPECT_EQ(cart::lockcfg(second), dos::RunLock::Take::held);
    EXPECT_FALSE(second.isTaken());
    launcher.release(true);
    EXPECT_EQ(readFile("zuxl.cfg"), start);
    fs::create_directory("zuxl.lck");
    Outcome run = runZuxcodes({"import", "lives.cht", "DELTA.GB"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists("zuxl.cfg"));
    EXPECT_NE(readFile("zuxl.cfg"), start);
}

TEST_F(Zuxcodes, AnImportNeverWritesThroughAnotherUsersLink) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a link of another user's";
    fs::create_directory("elsewhere");
    writeFile("elsewhere/zuxl.cfg", folderCfg("zux-dos.exe"));
    fs::rename("zuxl.cfg", "mine.cfg");
    fs::create_symlink("elsewhere/zuxl.cfg", "zuxl.cfg");
    ASSERT_EQ(::lchown("zuxl.cfg", 65534, 65534), 0);
    writeFile("lives.cht", "cheats = 1\ncheat0_code = \"0A1-B9F\"\n");
    Outcome run = runZuxcodes({"import", "lives.cht", "DELTA.GB"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "zuxcodes: zuxl.cfg cannot be written (zuxl.cfg is a link owned by another user); "
              "it is left as it was\n");
    EXPECT_EQ(readFile("elsewhere/zuxl.cfg"), folderCfg("zux-dos.exe"));
    EXPECT_TRUE(fs::is_symlink("zuxl.cfg"));
}

TEST_F(Zuxcodes, AnExportReadsBackThroughTheImport) {
    writeFile("zuxl.cfg", crlf("zux-dos.exe\nCARTS\\\n*ALPHA.GB\n!GG codes\n" + fits +
                               " Fits\n0a1b9f Jump \"high\"\n01FF12C3 Caf\x82 au lait\n"
                               "C0A5:63 Money\n**\n"));
    // RetroArch ends a description at a double quote: the .cht holds a single one instead.
    auto wanted = [&](const char* quote) {
        return crlf("!GG codes\n" + fits + " Fits\n0A1-B9F Jump " + quote + "high" + quote +
                    "\n01FF12C3 Caf\x82 au lait\n0163A5C0 Money\n**\n");
    };
    struct Case {
        std::string option, emulator, note;
    } cases[] = {
        {"--cht", "zux-dos.exe", ""},
        {"--cheats", "zux-dos.exe", ""},
        {"", "zux-dos.exe",
         "zuxcodes: RetroArch's .cht, since zuxl.cfg's emulator is not mGBA (--cheats gives "
         "mGBA's .cheats)\n"},
        {"", "mgba-qt",
         "zuxcodes: mGBA's .cheats, since zuxl.cfg's emulator is mGBA (--cht gives RetroArch's "
         ".cht)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option + " " + c.emulator);
        std::string cfg = readFile("zuxl.cfg");
        cfg.replace(0, cfg.find('\r'), c.emulator);
        writeFile("zuxl.cfg", cfg);
        std::vector<std::string> args = {"export", "ALPHA.GB"};
        if (!c.option.empty()) args.push_back(c.option);
        Outcome run = runZuxcodes(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, c.note);
        const bool mgba = c.option == "--cheats" || (c.option.empty() && c.emulator == "mgba-qt");
        EXPECT_EQ(run.out.starts_with("cheats = 4\n"), !mgba) << run.out;
        writeFile("codes.txt", run.out);
        Outcome back = runZuxcodes({"import", "codes.txt", "DELTA.GB"});
        EXPECT_EQ(back.status, 0) << back.err;
        const std::string now = readFile("zuxl.cfg");
        EXPECT_EQ(now.substr(now.find("*DELTA.GB\r\n") + 11), wanted(mgba ? "\"" : "'"));
        writeFile("zuxl.cfg", cfg);
    }
    // A game with a section but no cartridge can be exported; one without codes gives an empty
    // file and says so.
    EXPECT_EQ(runZuxcodes({"export", "DELTA.GB", "--cheats"}).err,
              "zuxcodes: DELTA.GB has no codes\n");
}

TEST_F(Zuxcodes, CommandLine) {
    const std::string usage = "Usage: zuxcodes check [CART...]\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, errStart;
    } cases[] = {
        {{"--version"}, 0, std::string("zuxcodes (ZUX Launcher) ") + ZUX_VERSION + "\n", ""},
        {{"check", "--help"}, 0, "", ""},
        {{}, 2, "", "zuxcodes: a command is needed\n" + usage},
        {{"frob"}, 2, "", "zuxcodes: unknown command frob\n" + usage},
        {{"check", "--every"}, 2, "", "zuxcodes: unknown option --every\n" + usage},
        {{"check", "--dry-run"},
         2,
         "",
         "zuxcodes: --dry-run goes with import, remove and absent --remove only\n" + usage},
        {{"absent", "--dry-run"},
         2,
         "",
         "zuxcodes: --dry-run goes with import, remove and absent --remove only\n" + usage},
        {{"check", "--remove"}, 2, "", "zuxcodes: --remove goes with absent only\n" + usage},
        {{"import", "--cht", "a.cht", "ALPHA.GB"},
         2,
         "",
         "zuxcodes: --cht and --cheats go with export only\n" + usage},
        {{"import"},
         2,
         "",
         "zuxcodes: import takes a cheat file and a cartridge, or cheat files and folders\n" +
             usage},
        {{"export"}, 2, "", "zuxcodes: export takes one cartridge\n" + usage},
        {{"export", "ALPHA.GB", "--cht", "--cheats"},
         2,
         "",
         "zuxcodes: --cht or --cheats, not both\n" + usage},
        // A name that begins with "-" comes after "--".
        {{"check", "--", "-A.GB"},
         1,
         "",
         "zuxcodes: no game -A.GB in zuxl.cfg or in the cartridge folder CARTS\\\n"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        Outcome run = runZuxcodes(c.args);
        EXPECT_EQ(run.status, c.status);
        if (c.args.size() == 2 && c.args[1] == "--help")
            EXPECT_TRUE(run.out.starts_with(usage)) << run.out;
        else
            EXPECT_EQ(run.out, c.out);
        EXPECT_TRUE(run.err.starts_with(c.errStart)) << run.err;
    }
    fs::remove("zuxl.cfg");
    Outcome run = runZuxcodes({"check"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zuxcodes: no zuxl.cfg in this folder: start zuxcodes where zuxl runs\n");
    EXPECT_FALSE(fs::exists("zuxl.cfg"));
}

}  // namespace
