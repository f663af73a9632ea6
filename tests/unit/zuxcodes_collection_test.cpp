// zuxcodes on a collection as people keep it, the real binaries in a fresh folder: a folder of
// database cheat files imported at once into the long-named cartridges that zuxalias gave DOS
// names (each file's match, or why none, and one write of zuxl.cfg for them all), a cheat file
// listed with numbers and only the cheats chosen imported, and a game's codes removed by slot
// or all of them, each under the folder's lock and with a dry run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cart/launcherfile.h"
#include "dos/lock.h"
#include "launcher/catalogue.h"
#include "launcher/cfgfile.h"
#include "launcher/entry.h"
#include "launcher/zuxl.h"
#include "tests/unit/cartbytes.h"
#include "tests/unit/launcher_fixture.h"
#include "tests/unit/runtool.h"

namespace fs = std::filesystem;

namespace {

using launchertest::cartridgeBytes;
using launchertest::crlf;
using launchertest::Outcome;
using launchertest::readFile;
using launchertest::runTool;
using launchertest::writeFile;

// Each element of args reaches the tool as one word of its command line, so names with spaces and
// brackets are written here without quoting. Relative names in args are looked up in the folder
// the test runs in. The caller judges the result from the Outcome: exit status, standard output
// and standard error.
Outcome runZuxcodes(std::vector<std::string> args) {
    std::vector<std::string> words = {ZUXCODES_PATH};
    words.insert(words.end(), args.begin(), args.end());
    return runTool(words);
}

// A .cht of the cheats given as description and code.
std::string cht(const std::vector<std::pair<std::string, std::string>>& cheats) {
    // The count line is taken from the list itself, so a cheat added to the list needs no second
    // change. For one cheat the text begins "cheats = 1", followed by an empty line.
    std::string text = "cheats = " + std::to_string(cheats.size()) + "\n\n";
    for (std::size_t i = 0; i < cheats.size(); ++i) {
        // The keys count from 0, while zuxcodes numbers cheats from 1 in its listing and for
        // --only: the entry under cheat0_ is cheat 1 there. The two numberings meet in the test of
        // the ten slots.
        const std::string key = "cheat" + std::to_string(i) + "_";
        // Description and code go between the double quotes as they are, with no escaping, so
        // neither may hold a double quote itself. A cheat of several codes is passed as one string
        // joined with "+", such as "01FF40C1+01FF41C1".
        text += key + "desc = \"" + cheats[i].first + "\"\n" + key + "code = \"" +
                cheats[i].second + "\"\n" + key + "enable = false\n\n";
    }
    return text;
}

// zuxl.cfg as the launcher writes it when it leaves.
std::string rewrittenByTheLauncher() {
    // Loads zuxl.cfg and the games through the launcher's own functions and saves them again, all
    // in the test's process. The rewrite happens in place, so the file on disk changes too; a test
    // that goes on with the earlier text has to write it back.
    Session session;
    getcfg(session);
    // getgames needs a list to hang the games on. This first node is the head of that list and not
    // a game, so it must exist before the call.
    session.first = new gbfile{};
    getgames(session);
    savediz(session);
    return readFile("zuxl.cfg");
}

// The tests here compare whole outputs, so the cartridges, database files and zuxl.cfg made in
// SetUp are tied to the expected texts below. A file added or renamed here changes matchLines, the
// counts in its last line and the sections expected in zuxl.cfg.
class ZuxcodesCollection : public launchertest::LauncherTest {
   protected:
    void SetUp() override {
        // Comes before the first write, since all paths below are relative and must land in the
        // folder the base fixture has set up.
        LauncherTest::SetUp();
        // Each entry is a long file name, the title in the cartridge's header and the header's
        // colour byte; 0x80 marks a game made for the Game Boy Color that runs on the older Game
        // Boy too. Two cartridges carry the title DONKEY KONG, so that a match by title alone
        // finds two and cannot decide.
        for (const auto& [name, title, colour] :
             std::vector<std::tuple<std::string, std::string, int>>{
                 {"Alleyway (World).gb", "ALLEYWAY", 0},
                 {"Batman - Return of the Joker (World).gb", "BATMAN RETURN O", 0},
                 {"Super Mario Land (World) (Rev 1).gb", "SUPER MARIOLAND", 0},
                 {"Tetris (World) (Rev A).gb", "TETRIS", 0},
                 {"Wario Land - Super Mario Land 3 (World).gb", "SUPERMARIOLAND3", 0},
                 {"Legend of Zelda, The - Link's Awakening DX (USA, Europe) (Rev 2) (SGB "
                  "Enhanced).gbc",
                  "ZELDA", 0x80},
                 {"Donkey Kong (World).gb", "DONKEY KONG", 0},
                 {"Donkey Kong (Japan, USA) (En).gb", "DONKEY KONG", 0},
             })
            writeFile("CARTS/" + name, cartridgeBytes(title, static_cast<unsigned char>(colour)));
        // This name is a DOS name already, so zuxalias makes no link for it: nine cartridges,
        // eight links. It has no long name to compare either, which leaves the title as the way to
        // match "Dr. Mario (World).cht".
        writeFile("CARTS/DRMARIO.GB", cartridgeBytes("DR.MARIO"));
        std::string made =
            launchertest::runTool({ZUXALIAS_PATH, "CARTS"}).out;  // the links, as a user makes them
        // The DOS names in every expected text, such as DONKEY~1.GB, come from these links. A
        // failure here is fatal and keeps the test body from running on a folder without them.
        ASSERT_NE(made.find("8 links made"), std::string::npos) << made;
        // TETRIS.GB starts with a description line and one code in slot 0. That code is the same
        // as the one of "Infinite Lives" under another description, so the import has to recognise
        // it by the code and keep the user's word "Lives".
        writeFile("zuxl.cfg", crlf("zux-dos.exe\nCARTS\\\n*TETRIS.GB\nMine\n!GG codes\n01FF12C3 "
                                   "Lives\n**\n"));
        const std::pair<std::string, std::string> lives = {"Infinite Lives", "01FF12C3"};
        // The files are listed by the case they stand for, not in the order of the report, which
        // goes by name: the two Donkey Kong files come last here but before Dr. Mario in
        // matchLines. "Tetris (World) (Rev 1)" meets a cartridge tagged "(Rev A)", so it matches
        // by title; "Donkey Kong (USA)" has the title of two cartridges; Kirby has no cartridge at
        // all.
        for (const auto& [name, cheats] :
             std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>{
                 {"Alleyway (World).cht", {{"Start With 255 Lives", "01FF40C1"}}},
                 {"Batman - Return of the Joker (World) (Game Genie).cht", {{"Jump", "0A1-B9F"}}},
                 {"Batman - Return of the Joker (World) (GameShark).cht", {lives}},
                 {"Super Mario Land (World) (Rev 1) (GameShark).cht", {lives}},
                 {"Tetris (World) (Rev 1).cht", {lives, {"Level 9", "0109B2C2"}}},
                 {"Wario Land - Super Mario Land 3 (World) (Xploder).cht",
                  {{"Coins", "$0D2A106E"}}},
                 {"Legend of Zelda, The - Link's Awakening DX (USA, Europe) (Rev 2).cht",
                  {{"Rupees", "01099BDB"}}},
                 {"Dr. Mario (World).cht", {{"Virus", "01009BD5"}}},
                 {"Kirby's Dream Land (USA, Europe).cht", {lives}},
                 {"Donkey Kong (World) (Rev 1) (SGB Enhanced).cht", {lives}},
                 {"Donkey Kong (USA).cht", {lives}},
             })
            writeFile("db/" + name, cht(cheats));
        // Its extension is neither .cht nor .cheats, so the import of the folder passes over it
        // and counts 11 files. Named on the command line it is counted, as the test of refusals
        // shows.
        writeFile("db/readme.txt", "not a cheat file\n");
    }
};

// What the import makes of each file of the database folder: matched by long name (its cheat
// device's tag set aside), by long name with the cartridge's own tags, by title; two
// cartridges of one title; none.
const std::string matchLines =
    "db/Alleyway (World).cht -> ALLEYWAY.GB (by its long name)\n"
    "  slot 0: 01FF40C1 Start With 255 Lives\n"
    "db/Batman - Return of the Joker (World) (Game Genie).cht -> BATMANRE.GB (by its long name)\n"
    "  slot 0: 0A1-B9F Jump\n"
    "db/Batman - Return of the Joker (World) (GameShark).cht -> BATMANRE.GB (by its long name)\n"
    "  slot 1: 01FF12C3 Infinite Lives\n"
    "db/Donkey Kong (USA).cht: matches DONKEYKO.GB, DONKEY~1.GB (by its title): import it with "
    "the cartridge it is for\n"
    "db/Donkey Kong (World) (Rev 1) (SGB Enhanced).cht -> DONKEY~1.GB (by its long name, tags "
    "aside)\n"
    "  slot 0: 01FF12C3 Infinite Lives\n"
    "db/Dr. Mario (World).cht -> DRMARIO.GB (by its title)\n"
    "  slot 0: 01009BD5 Virus\n"
    "KIRBY"
    "db/Legend of Zelda, The - Link's Awakening DX (USA, Europe) (Rev 2).cht -> ZELDA.GB (by its "
    "long name, tags aside)\n"
    "  slot 0: 01099BDB Rupees\n"
    "db/Super Mario Land (World) (Rev 1) (GameShark).cht -> SUPERMAR.GB (by its long name)\n"
    "  slot 0: 01FF12C3 Infinite Lives\n"
    "db/Tetris (World) (Rev 1).cht -> TETRIS.GB (by its title)\n"
    "  skipped 01FF12C3 (Infinite Lives): already in slot 0\n"
    "  slot 1: 0109B2C2 Level 9\n"
    "db/Wario Land - Super Mario Land 3 (World) (Xploder).cht -> SUPERM~1.GB (by its long name)\n"
    "  skipped $0D2A106E (Coins): an Xploder code: no emulator here reads it\n"
    "11 cheat files: 9 matched, 1 left to choose, 1 match none";
// Takes the place of the marker KIRBY in matchLines. A dry run prints this line; a real import
// leaves it out and points to --dry-run instead, though the file is counted in both.
const std::string kirby =
    "db/Kirby's Dream Land (USA, Europe).cht: no cartridge of this name or title\n";

// The lines with or without the one of the file that matches nothing.
std::string withKirby(bool listed) {
    // Works on a copy, as matchLines is shared by the calls. The 5 is the length of the marker
    // KIRBY, which occurs once; if it were taken out of matchLines, find would give npos and
    // replace would throw. The text ends without a line end, so that the caller can go on with
    // either ending of the summary line.
    std::string lines = matchLines;
    lines.replace(lines.find("KIRBY"), 5, listed ? kirby : "");
    return lines;
}

// Four stages on one zuxl.cfg: a dry run, an import refused because of the lock, the real import,
// and the same files again. The first two must leave the file as SetUp wrote it, or the text
// expected of the third would no longer hold.
TEST_F(ZuxcodesCollection, AFolderOfDatabaseFilesGoesEachToItsCartridge) {
    const std::string before = readFile("zuxl.cfg");
    // The eight codes are two for BATMANRE.GB and one each for ALLEYWAY, DONKEY~1, DRMARIO, ZELDA,
    // SUPERMAR and TETRIS, which makes seven games. Nine files matched: two of them went to one
    // cartridge, and the Xploder file matched but gave no code.
    Outcome dry = runZuxcodes({"import", "--dry-run", "db"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out, withKirby(true) + "\n8 codes would be added to 7 games\n");
    EXPECT_EQ(readFile("zuxl.cfg"), before);

    // A zuxl running in the folder: nothing is written.
    dos::RunLock launcher;
    // The test itself holds the lock that a running launcher would hold, and the tool, a process
    // of its own, finds it taken. If the lock could not be had, the refusal checked next would
    // prove nothing, hence the ASSERT.
    ASSERT_EQ(cart::lockcfg(launcher), dos::RunLock::Take::taken);
    Outcome held = runZuxcodes({"import", "db"});
    EXPECT_EQ(held.status, 1);
    EXPECT_EQ(held.err,
              "zuxcodes: ZUX Launcher is running in this folder: zuxl.cfg is left as it is (leave "
              "zuxl, then import)\n");
    EXPECT_EQ(readFile("zuxl.cfg"), before);
    // Must come before the next import, which would be refused just like the last one.
    launcher.release(true);

    Outcome run = runZuxcodes({"import", "db"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, withKirby(false) + " (--dry-run lists them)\n8 codes added to 7 games\n");
    const std::string written = readFile("zuxl.cfg");
    // The sections stand in the order of their DOS names. SUPERM~1.GB gets none, since its one
    // code was skipped, and BATMANRE.GB holds the codes of both its files in the order the files
    // were taken, one in slot 0 and one in slot 1.
    EXPECT_EQ(written, crlf("zux-dos.exe\nCARTS\\\n"
                            "*ALLEYWAY.GB\n!GG codes\n01FF40C1 Start With 255 Lives\n"
                            "*BATMANRE.GB\n!GG codes\n0A1-B9F Jump\n01FF12C3 Infinite Lives\n"
                            "*DONKEY~1.GB\n!GG codes\n01FF12C3 Infinite Lives\n"
                            "*DRMARIO.GB\n!GG codes\n01009BD5 Virus\n"
                            "*SUPERMAR.GB\n!GG codes\n01FF12C3 Infinite Lives\n"
                            "*TETRIS.GB\nMine\n!GG codes\n01FF12C3 Lives\n0109B2C2 Level 9\n"
                            "*ZELDA.GB\n!GG codes\n01099BDB Rupees\n**\n"));
    // The import takes the folder's lock for itself; once it has ended, no lock file may be left
    // to keep the launcher out.
    EXPECT_FALSE(fs::exists("zuxl.lck"));
    // The launcher reads every game back as it was written, and the long names come in from
    // the description files beside the codes.
    EXPECT_EQ(rewrittenByTheLauncher().find("*ALLEYWAY.GB\r\nAlleyway (World)\r\n!GG codes\r\n"
                                            "01FF40C1 Start With 255 Lives\r\n"),
              std::string("zux-dos.exe\r\nCARTS\\\r\n").size());

    // Again: every code is there already.
    writeFile("zuxl.cfg", written);
    // Named one by one, the files are matched as they were within the folder. Having nothing to
    // add is no failure: the status stays 0, and each code is reported with the slot that holds it
    // already.
    Outcome again =
        runZuxcodes({"import", "db/Alleyway (World).cht", "db/Tetris (World) (Rev 1).cht"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out,
              "db/Alleyway (World).cht -> ALLEYWAY.GB (by its long name)\n"
              "  skipped 01FF40C1 (Start With 255 Lives): already in slot 0\n"
              "db/Tetris (World) (Rev 1).cht -> TETRIS.GB (by its title)\n"
              "  skipped 01FF12C3 (Infinite Lives): already in slot 0\n"
              "  skipped 0109B2C2 (Level 9): already in slot 1\n"
              "2 cheat files: 2 matched, 0 match none\n"
              "nothing to add: zuxl.cfg is left as it is\n");
    EXPECT_EQ(readFile("zuxl.cfg"), written);
}

// Every case in the table must leave zuxl.cfg untouched, so one copy taken at the start serves
// them all. The last part differs: there the import goes ahead in spite of a file it cannot read.
TEST_F(ZuxcodesCollection, WhatABulkImportRefuses) {
    fs::create_directory("empty");
    const std::string before = readFile("zuxl.cfg");
    // The second case names the good folder db beside a missing file: one name that does not exist
    // stops the whole import before a code goes in. The third is no error, since a file that
    // matches no cartridge is just counted.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"import", "empty"},
         1,
         "",
         "zuxcodes: no cheat files (*.cht, *.cheats) in empty: zuxl.cfg is left as it is\n"},
        {{"import", "db", "missing.cht"},
         1,
         "",
         "zuxcodes: missing.cht: no such file or folder; zuxl.cfg is left as it is\n"},
        {{"import", "db/readme.txt"},
         0,
         "1 cheat file: 0 matched, 1 match none (--dry-run lists them)\nnothing to add: zuxl.cfg "
         "is "
         "left as it is\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        Outcome run = runZuxcodes(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(readFile("zuxl.cfg"), before);
    }
    // A file that matches but cannot be read is said so, and the others go in.
    writeFile("db/Alleyway (World).cht", "My favourite codes:\nthe one with the lives\n");
    // Alleyway's file keeps its name and so still finds its cartridge, but its new text is no
    // cheat file. Status 1 therefore does not mean that nothing was written here: Dr. Mario's code
    // goes in during the same run.
    Outcome run = runZuxcodes({"import", "db/Alleyway (World).cht", "db/Dr. Mario (World).cht"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.out,
        "db/Alleyway (World).cht -> ALLEYWAY.GB: not a libretro .cht or mGBA .cheats file, not "
        "imported\n"
        "db/Dr. Mario (World).cht -> DRMARIO.GB (by its title)\n  slot 0: 01009BD5 Virus\n"
        "2 cheat files: 1 matched, 0 match none, 1 cannot be read\n1 code added to 1 game\n");
}

// Forty-four cheats do not fit in ten slots: the listing numbers them, --only takes those
// chosen, in the file's order, and remove frees slots again.
TEST_F(ZuxcodesCollection, ChoosingWhatGoesIntoTheTenSlots) {
    // Twelve cheats whose codes differ in the value byte alone: n = 1 gives 010140C1 and n = 11
    // gives 010B40C1. Each code is eight characters, so the buffer of nine just holds it with its
    // closing zero.
    std::vector<std::pair<std::string, std::string>> many;
    for (int n = 0; n < 12; ++n) {
        char code[9];
        std::snprintf(code, sizeof code, "01%02X40C1", n);
        many.push_back({"Cheat " + std::to_string(n + 1), code});
    }
    // The twelfth cheat becomes one of two joined codes, so the file has twelve cheats but
    // thirteen codes, and choosing cheat 12 fills two slots.
    many[11] = {"Start With 255 Lives", "01FF40C1+01FF41C1"};
    std::string file = cht(many);
    // An entry with handler 1 is a memory cheat of RetroArch, which zuxcodes leaves out. It gets
    // no number in the listing, so the highest number that --only accepts stays 12.
    file += "cheat12_desc = \"Poke\"\ncheat12_handler = 1\ncheat12_code = \"C0A5\"\n";
    file.replace(0, 10, "cheats = 13");
    writeFile("Alleyway (World).cht", file);
    // Without zuxalias's description files, which the launcher takes in when it reads zuxl.cfg.
    for (const fs::directory_entry& e : fs::directory_iterator("CARTS"))
        if (e.path().extension() == ".DIZ") fs::remove(e.path());

    Outcome list = runZuxcodes({"list", "Alleyway (World).cht"});
    EXPECT_EQ(list.status, 0) << list.err;
    // The note calls the entry by its key in the file, which counts from 0, while the numbered
    // lines after it count from 1. The cheat with the key cheat11 is thus number 12.
    std::string listed = "cheat12 (Poke): a RetroArch memory cheat, not a code: left out\n";
    for (int n = 0; n < 11; ++n)
        listed += std::to_string(n + 1) + ": Cheat " + std::to_string(n + 1) + ": " +
                  many[n].second + "\n";
    listed +=
        "12: Start With 255 Lives: 01FF40C1+01FF41C1\n"
        "Alleyway (World).cht: 12 cheats (import --only chooses among them by these numbers)\n";
    EXPECT_EQ(list.out, listed);

    const std::string before = readFile("zuxl.cfg");
    // Cheat 2 comes before cheat 12 although --only names 12 first. The joined cheat has one code
    // to a slot, marked (1/2) and (2/2) in the descriptions, which is how a later command knows
    // that the slots belong together.
    const std::string chosen =
        "slot 0: 010140C1 Cheat 2\nslot 1: 01FF40C1 Start With 255 Lives (1/2)\n"
        "slot 2: 01FF41C1 Start With 255 Lives (2/2)\n";
    Outcome dry = runZuxcodes(
        {"import", "--dry-run", "--only", "12,2", "Alleyway (World).cht", "ALLEYWAY.GB"});
    EXPECT_EQ(dry.out, "cheat12 (Poke): a RetroArch memory cheat, not a code: left out\n" + chosen +
                           "3 codes would be added to ALLEYWAY.GB\n");
    EXPECT_EQ(readFile("zuxl.cfg"), before);
    // The range 11-13 reaches one past the last cheat. The numbers that do exist are not imported
    // either: one bad number refuses the whole choice.
    Outcome past = runZuxcodes({"import", "--only=2,11-13", "Alleyway (World).cht", "ALLEYWAY.GB"});
    EXPECT_EQ(past.status, 1);
    EXPECT_EQ(past.err,
              "zuxcodes: Alleyway (World).cht has 12 cheats, so there is no cheat 13; zuxl.cfg is "
              "left as it is\n");
    EXPECT_EQ(readFile("zuxl.cfg"), before);
    // A range may begin and end at the same number, and --only=LIST means the same as --only LIST,
    // so this is the choice of the dry run above in another spelling.
    Outcome in = runZuxcodes({"import", "--only=2-2,12", "Alleyway (World).cht", "ALLEYWAY.GB"});
    EXPECT_EQ(in.status, 0) << in.err;
    EXPECT_NE(in.out.find(chosen + "3 codes added to ALLEYWAY.GB\n"), std::string::npos) << in.out;
    // The state that the dry run and the two refusals below must leave as it is.
    const std::string imported = readFile("zuxl.cfg");

    // Removed: by slot, a joined cheat whole however many of its slots are named, and the codes
    // after them move up, as zuxl.cfg keeps no empty slot.
    Outcome dryRemove = runZuxcodes({"remove", "--dry-run", "ALLEYWAY.GB", "2", "2"});
    EXPECT_EQ(dryRemove.status, 0) << dryRemove.err;
    EXPECT_EQ(dryRemove.out,
              "slots 1 to 2 are one cheat (Start With 255 Lives): removed together\n"
              "slot 1: 01FF40C1 Start With 255 Lives (1/2)\n"
              "slot 2: 01FF41C1 Start With 255 Lives (2/2)\n"
              "2 codes would be removed from ALLEYWAY.GB\n");
    EXPECT_EQ(readFile("zuxl.cfg"), imported);
    dos::RunLock launcher;
    ASSERT_EQ(cart::lockcfg(launcher), dos::RunLock::Take::taken);
    Outcome held = runZuxcodes({"remove", "ALLEYWAY.GB", "0"});
    EXPECT_EQ(held.status, 1);
    EXPECT_EQ(held.err,
              "zuxcodes: ZUX Launcher is running in this folder: zuxl.cfg is left as it is (leave "
              "zuxl, then remove)\n");
    launcher.release(true);
    EXPECT_EQ(readFile("zuxl.cfg"), imported);
    // Slot 0 holds a code and slot 7 does not. The empty slot refuses the whole command, so the
    // code in slot 0 stays.
    Outcome empty = runZuxcodes({"remove", "ALLEYWAY.GB", "0", "7"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err,
              "zuxcodes: slot 7 of ALLEYWAY.GB holds no code: zuxl.cfg is left as it is\n");
    EXPECT_EQ(readFile("zuxl.cfg"), imported);

    Outcome removed = runZuxcodes({"remove", "ALLEYWAY.GB", "0"});
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.out, "slot 0: 010140C1 Cheat 2\n1 code removed from ALLEYWAY.GB\n");
    // A slot is the place of a code within its section, and no number is written to zuxl.cfg. With
    // the code of slot 0 gone, the two of the joined cheat stand in slots 0 and 1, and their marks
    // (1/2) and (2/2) stay as they were.
    EXPECT_NE(readFile("zuxl.cfg")
                  .find(crlf("*ALLEYWAY.GB\n!GG codes\n01FF40C1 Start With 255 Lives (1/2)\n"
                             "01FF41C1 Start With 255 Lives (2/2)\n*TETRIS.GB\n")),
              std::string::npos)
        << readFile("zuxl.cfg");
    EXPECT_EQ(rewrittenByTheLauncher(), readFile("zuxl.cfg"));

    // All of a game's codes: its descriptions stay; a section of codes alone goes.
    for (const char* name : {"TETRIS.GB", "ALLEYWAY.GB"}) {
        // TETRIS.GB keeps its section because of the line "Mine". ALLEYWAY.GB had nothing but
        // codes, so its whole section goes, heading and all.
        Outcome all = runZuxcodes({"remove", "--all", name});
        EXPECT_EQ(all.status, 0) << all.err;
    }
    EXPECT_EQ(readFile("zuxl.cfg"), crlf("zux-dos.exe\nCARTS\\\n*TETRIS.GB\nMine\n**\n"));
    EXPECT_EQ(runZuxcodes({"remove", "--all", "TETRIS.GB"}).out,
              "TETRIS.GB has no codes: zuxl.cfg is left as it is\n");
    EXPECT_FALSE(fs::exists("zuxl.lck"));
}

// Neither a.cht nor A.GB exists, yet the message is about the options: the command line is judged
// before any file is looked for. The numbers refused for --only are 0, a range that runs backwards
// and an empty item between two commas.
TEST_F(ZuxcodesCollection, TheCommandLineOfTheNewCommands) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"import"}, "import takes a cheat file and a cartridge, or cheat files and folders"},
        {{"import", "--only", "0", "a.cht", "A.GB"},
         "--only takes the numbers of cheats, such as 1,3,5-7"},
        {{"import", "--only", "3-1", "a.cht", "A.GB"},
         "--only takes the numbers of cheats, such as 1,3,5-7"},
        {{"import", "--only=1,,2", "a.cht", "A.GB"},
         "--only takes the numbers of cheats, such as 1,3,5-7"},
        {{"import", "--only", "1", "db"},
         "--only goes with the import of one cheat file to a cartridge"},
        {{"list"}, "list takes one cheat file"},
        {{"list", "a.cht", "b.cht"}, "list takes one cheat file"},
        {{"remove", "ALLEYWAY.GB"},
         "remove takes a cartridge and its slots, or --all and a cartridge"},
        {{"remove", "--all", "ALLEYWAY.GB", "1"},
         "remove takes a cartridge and its slots, or --all and a cartridge"},
        {{"remove", "ALLEYWAY.GB", "10"}, "a slot is a number from 0 to 9, not 10"},
        {{"export", "--all", "ALLEYWAY.GB"}, "--all goes with remove only"},
        {{"check", "--dry-run"}, "--dry-run goes with import, remove and absent --remove only"},
        {{"import", "--dry-run", ""}, "a name is empty"},
    };
    const std::string before = readFile("zuxl.cfg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        Outcome run = runZuxcodes(c.args);
        // Status 2 stands for a command line that makes no sense, while the refusals in the other
        // tests, where the command was understood but could not be done, give 1.
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.starts_with("zuxcodes: " + c.err + "\nUsage: zuxcodes")) << run.err;
    }
    EXPECT_EQ(readFile("zuxl.cfg"), before);
}

}  // namespace
