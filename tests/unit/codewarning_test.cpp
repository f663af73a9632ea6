// The warning before a run from the code menu, on the virtual console: which codes it names,
// the box's cells and what it puts back, its answers, and Enter in the code menu that runs only
// after a yes.
#include "launcher/codewarning.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cart/codes.h"
#include "dos/console.h"
#include "dos/mouse.h"
#include "dos/virtual.h"
#include "launcher/codemenu.h"
#include "launcher/gameboxes.h"
#include "launcher/mainscreen.h"
#include "launcher/options.h"
#include "launcher/zl_scrn.h"
#include "launcher/zuxl.h"
#include "tests/unit/cartbytes.h"
#include "tests/unit/launcher_fixture.h"
#include "tests/unit/screen_fixture.h"

using namespace dos;
using launchertest::readFile;
using launchertest::writeFile;

namespace {

// Codes for the byte E4 at 0260 of the cartridge: one that fits, one for another revision.
const std::string fits = cart::genieCode(0x0260, 0x1B, 0xE4);  // 1B2-60F-7F9
const std::string otherRevision = cart::genieCode(0x0260, 0x1B, 0x55);
const std::string revisionTrouble =
    "Slot 1, " + otherRevision + ": compare byte 55 not found at 0260 (another revision?)";

class CodeWarning : public launchertest::LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        writeFile("zux-dos.exe", "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\ncat > stdin.txt\n");
        ::chmod("zux-dos.exe", 0755);
        session.exeName = "zux-dos.exe";
        session.gamePath = ".\\";
        session.exePass = " ";
        std::string bytes(0x8000, '\xFF');
        bytes[0x0260] = '\xE4';
        writeFile("GAME1.GB", bytes);
        game = launchertest::addGame(session, "GAME1.GB");
        session.current = game;
        filldefault(session, 0);
    }

    // The slots from 0 on, each with its code and whether it is on.
    void slots(const std::vector<std::pair<std::string, bool>>& codes) {
        for (int s = 0; s < cart::slotCount; ++s) {
            game->genieCode[s].clear();
            game->genieActive[s] = 0;
        }
        for (std::size_t s = 0; s < codes.size(); ++s) {
            game->genieCode[s] = codes[s].first;
            game->genieActive[s] = codes[s].second ? 1 : 0;
        }
    }

    gbfile* game = nullptr;
};

TEST_F(CodeWarning, NamesTheCodesThatAreOnAndCannotWork) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, bool>> codes;
        std::string emulator;
        bool cartridge;
        std::vector<std::string> troubles;
    } cases[] = {
        {"no code on", {{otherRevision, false}}, "zux-dos.exe", true, {}},
        {"codes that fit, and a RAM code",
         {{fits, true}, {"0163A5C0", true}},
         "zux-dos.exe",
         true,
         {}},
        {"one for another revision among them",
         {{fits, true}, {otherRevision, true}, {"SXIOPO", false}},
         "zux-dos.exe",
         true,
         {revisionTrouble}},
        {"malformed, and AAAA:VV, which no emulator is given",
         {{"1B2-60F-709", true}, {"C0A5:63", true}},
         "zux-dos.exe",
         true,
         {"Slot 0, 1B2-60F-709: Game Genie: check character wrong",
          "Slot 1, C0A5:63: the launcher passes no code with \":\" to an emulator; use the "
          "GameShark code 0163A5C0"}},
        {"a code mGBA misreads, on another emulator",
         {{"1B260F7F9", true}},
         "zux-dos.exe",
         true,
         {}},
        {"the same on mGBA, which gets it with its dashes",
         {{"1B260F7F9", true}},
         "/usr/games/mgba",
         true,
         {}},
        {"AAAA:VV on mGBA, mednafen and RetroArch, which are given it as a code they apply",
         {{"C0A5:63", true}, {"1B260F7F9", true}},
         "/usr/games/mgba",
         true,
         {}},
        {"the same on mednafen", {{"C0A5:63", true}, {"1B260F7F9", true}}, "mednafen", true, {}},
        {"the same on RetroArch", {{"C0A5:63", true}}, "/usr/bin/retroarch", true, {}},
        {"a code for another revision on mednafen",
         {{fits, false}, {otherRevision, true}},
         "/usr/games/mednafen",
         true,
         {revisionTrouble}},
        {"no cartridge to hold them against: only the text counts",
         {{otherRevision, true}, {"1B2-60F-709", true}},
         "zux-dos.exe",
         false,
         {"Slot 1, 1B2-60F-709: Game Genie: check character wrong"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slots(c.codes);
        session.exeName = c.emulator;
        if (!c.cartridge) std::filesystem::rename("GAME1.GB", "ELSEWHERE.GB");
        EXPECT_EQ(codetroubles(session), c.troubles);
        if (!c.cartridge) std::filesystem::rename("ELSEWHERE.GB", "GAME1.GB");
    }
}

// A joined cheat, slots side by side marked (1/n) to (n/n), does what it says only whole.
TEST_F(CodeWarning, NamesAJoinedCheatSwitchedOnInPart) {
    const std::vector<std::pair<std::string, std::string>> filled = {
        {"0163A5C0", "Money"},
        {fits, "Need 5 diamonds (1/2)"},
        {"0164A5C0", "Need 5 diamonds (2/2)"},
        {"0165A5C0", "(1/3)"},
        {"0166A5C0", "(2/3)"},
        {"0167A5C0", "(3/3)"},
    };
    struct Case {
        std::vector<int> on;
        std::vector<std::string> troubles;
    } cases[] = {
        {{0}, {}},
        {{1, 2, 3, 4, 5}, {}},
        {{1}, {"Slots 1 to 2, Need 5 diamonds: one cheat of 2 joined codes, but slot 2 is off"}},
        {{0, 2, 4},
         {"Slots 1 to 2, Need 5 diamonds: one cheat of 2 joined codes, but slot 1 is off",
          "Slots 3 to 5: one cheat of 3 joined codes, but slots 3, 5 are off"}},
    };
    for (const Case& c : cases) {
        for (std::size_t s = 0; s < filled.size(); ++s) {
            game->genieCode[s] = filled[s].first;
            game->genieDiz[s] = filled[s].second;
            game->genieActive[s] = 0;
        }
        for (int s : c.on) game->genieActive[s] = 1;
        EXPECT_EQ(codetroubles(session), c.troubles) << testing::PrintToString(c.on);
    }
}

TEST_F(CodeWarning, TheBoxInTheLaunchersStyleAndWhatItPutsBack) {
    bkscreen();
    drawgenie();
    const Screen before = screen();
    const std::vector<std::string> troubles = {revisionTrouble};
    EXPECT_THROW(codewarning(troubles), virt::ScriptExhausted);
    // Inside the frame, 68 cells: the text three columns in.
    auto line = [](const std::string& text) {
        std::string inner = "  " + text;
        inner.resize(68, ' ');
        return "│" + inner + "│";
    };
    std::string rule;
    for (int i = 0; i < 68; ++i) rule += "─";
    const std::vector<std::string> expected = {
        "┌" + rule + "┐",
        line("This code is switched on but cannot work:"),
        line("Slot 1, " + otherRevision + ": compare byte 55 not found at 0260"),
        line("    (another revision?)"),
        line("Run the game anyway [Y/N]?"),
        "└" + rule + "┘",
    };
    for (int i = 0; i < 6; ++i) EXPECT_EQ(virt::text(6, 8 + i, 70), expected[i]) << "row " << 8 + i;
    EXPECT_TRUE(screentest::attrRun(6, 8, 70, 0x1E));
    EXPECT_TRUE(screentest::attrRun(9, 9, 41, 0x1F));
    EXPECT_TRUE(screentest::attrRun(9, 12, 20, 0x1E));
    const int answer[] = {0x13, 0x1F, 0x13, 0x1F, 0x13, 0x1E};  // "[Y/N]?"
    for (int i = 0; i < 6; ++i) EXPECT_EQ(virt::attr(29 + i, 12), answer[i]) << 29 + i;
    for (int row = 9; row <= 13; ++row) EXPECT_TRUE(screentest::attrRun(76, row, 2, 0x08)) << row;
    EXPECT_TRUE(screentest::attrRun(8, 14, 70, 0x08));
    EXPECT_TRUE(screentest::parked());

    // Stopped at its question, the box stayed; answered, it puts back every cell it covered.
    bkscreen();
    drawgenie();
    ASSERT_TRUE(screen() == before);
    virt::keys("n");
    EXPECT_EQ(codewarning(troubles), 0);
    EXPECT_TRUE(screen() == before);
    EXPECT_TRUE(screentest::parked());
}

TEST_F(CodeWarning, AnswersAsTheYesNoBoxDoes) {
    const std::vector<std::string> troubles = {revisionTrouble};
    struct Case {
        const char* what;
        std::function<void()> script;
        int16_t answer;
    };
    const std::vector<Case> cases = {
        {"Y", [] { virt::keys("y"); }, 1},
        {"N", [] { virt::keys("N"); }, 0},
        {"Esc", [] { virt::keys("\x1b"); }, 0},
        {"other keys wait", [] { virt::keys("x\ry"); }, 1},
        {"a right click", [] { virt::click(50, 20, 'R'); }, 0},
        {"a click on [Y", [] { virt::click(29, 12); }, 1},
        {"a click on N]", [] { virt::click(33, 12); }, 0},
        {"a click elsewhere waits", [] { virt::click(31, 12), virt::keys("y"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screentest::start(true);
        c.script();
        EXPECT_EQ(codewarning(troubles), c.answer);
        EXPECT_EQ(virt::pending(), 0);
        int col, row;
        EXPECT_FALSE(mousePointerCell(col, row)) << "the pointer is as it was";
    }
}

TEST_F(CodeWarning, EnterInTheCodeMenuRunsOnlyAfterAYes) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, bool>> codes;
        std::string keys;
        int16_t ran;
    } cases[] = {
        {"a code that cannot work, and no", {{otherRevision, true}}, "\rnx", 0},
        {"a code that cannot work, and yes", {{otherRevision, true}}, "\ry", 1},
        {"codes that fit: no box", {{fits, true}, {otherRevision, false}}, "\r", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("args.txt");
        slots(c.codes);
        screentest::start(false);
        virt::keys(c.keys);
        EXPECT_EQ(geniemenu(session), c.ran);
        EXPECT_EQ(virt::pending(), 0);
        EXPECT_EQ(readFile("args.txt"), c.ran ? "./GAME1.GB\n" : "<none>");
    }
    // With a mouse, a right click says no, and the code menu shows its pointer again.
    std::filesystem::remove("args.txt");
    slots({{otherRevision, true}});
    screentest::start(true);
    virt::mouseMove(40, 20);
    virt::keys("\r");
    virt::click(40, 20, 'R');
    virt::mouseMove(41, 20);
    EXPECT_THROW(geniemenu(session), virt::ScriptExhausted);
    int col, row;
    EXPECT_TRUE(mousePointerCell(col, row));
    EXPECT_EQ(readFile("args.txt"), "<none>");
}

// A cartridge for the Game Boy Color only is named before a run on the DOS road, whose emulator
// plays the older Game Boy, with or without codes; on any other road, and for a cartridge that
// runs on both, there is no box.
TEST_F(CodeWarning, AGameBoyColorOnlyCartridgeOnTheDosRoad) {
    writeFile("ZUXDOS.EXE", "MZ a DOS program");
    const std::string colourOnly = launchertest::cartridgeBytes("ZELDA", 0xC0);
    const std::string dosTrouble =
        "This game runs on a Game Boy Color only, and ZUXDOS.EXE, a DOS program, plays the older "
        "Game Boy.";
    struct Case {
        const char* what;
        std::string emulator, cartridge, trouble;
    } cases[] = {
        {"for the Game Boy Color only, on the DOS road", "ZUXDOS.EXE", colourOnly, dosTrouble},
        {"the same for a native program", "zux-dos.exe", colourOnly, ""},
        {"the same for mGBA", "/usr/games/mgba", colourOnly, ""},
        {"for both kinds, on the DOS road", "ZUXDOS.EXE",
         launchertest::cartridgeBytes("ZELDA", 0x80), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.exeName = c.emulator;
        writeFile("GAME1.GB", c.cartridge);
        EXPECT_EQ(cartridgetrouble(session), c.trouble);
    }

    // The box says it first, then the codes; without a code on, it still asks.
    session.exeName = "ZUXDOS.EXE";
    writeFile("GAME1.GB", colourOnly);
    bkscreen();
    EXPECT_THROW(codewarning({revisionTrouble}, dosTrouble), virt::ScriptExhausted);
    const char* rows[] = {
        "This game runs on a Game Boy Color only, and ZUXDOS.EXE, a DOS",
        "program, plays the older Game Boy.",
        "This code is switched on but cannot work:",
        "Slot 1, ",
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(virt::text(9, 9 + i, 64).substr(0, std::string(rows[i]).size()), rows[i])
            << "row " << 9 + i;
    slots({});
    screentest::start(false);
    virt::keys("n");
    EXPECT_FALSE(runanyway(session));
    virt::keys("y");
    EXPECT_TRUE(runanyway(session));
    session.exeName = "zux-dos.exe";
    EXPECT_TRUE(runanyway(session));
    EXPECT_EQ(virt::pending(), 0);
}

}  // namespace
