// The DOS road as the launcher takes it: a run that DOS could not make is refused with a box
// before any file moves, and a DOSBox that is missing is reported while the user's option file
// still comes back. (The run itself, with the real DOSBox, is the end-to-end test's.)
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos/files.h"
#include "dos/virtual.h"
#include "launcher/codemenu.h"
#include "launcher/options.h"
#include "launcher/strings.h"
#include "launcher/zuxl.h"
#include "tests/unit/launcher_fixture.h"

using launchertest::readFile;
using launchertest::writeFile;
namespace virt = dos::virt;

namespace {

class DosRoad : public launchertest::LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        ::setenv("ZUXL_DOSBOX", "/nonexistent/dosbox", 1);
        ::unsetenv("ZUXL_DRIVE_C");
        ::unsetenv("ZUXL_DRIVE_D");
        writeFile("EMU/ZUX.EXE", std::string("MZ") + std::string(30, '\0'));
        writeFile("EMU/ZUX.cfg", "-vp 500\r\n");
        session.exeName = "EMU\\ZUX.EXE";
        session.gamePath = "CARTS\\";
        session.exePass = " ";
        session.current = launchertest::addGame(session, "TETRIS.GB");
        filldefault(session, 0);
    }
    void TearDown() override {
        ::unsetenv("ZUXL_DOSBOX");
        LauncherTest::TearDown();
    }

    // Runs, expecting the box of two lines; a key closes it. The user's files are as before.
    void expectBox(const std::string& first, const std::string& second) {
        EXPECT_THROW(runzux(session), virt::ScriptExhausted);
        EXPECT_EQ(virt::text(9, 9, static_cast<int>(first.size())), first);
        EXPECT_EQ(virt::text(9, 10, static_cast<int>(second.size())), second);
        virt::keys("k");
        runzux(session);
        EXPECT_EQ(virt::pending(), 0);
        EXPECT_EQ(readFile("EMU/ZUX.cfg"), "-vp 500\r\n");
        EXPECT_EQ(readFile("EMU/ZUX.gfc"), "<none>");
    }
};

TEST_F(DosRoad, ARunDosCouldNotMakeIsRefusedWithABox) {
    struct Case {
        const char* what;
        std::string exeName, exePass, gamePath, first, second;
    };
    // " ", 106 letters, " ", "CARTS\\TETRIS.GB": 123 characters follow the name.
    const std::string longest = " " + std::string(106, 'A') + " ";
    const std::vector<Case> cases = {
        {"the longest tail DOS takes reaches DOSBox", "EMU\\ZUX.EXE", longest, "CARTS\\",
         "Can't run EMU\\ZUX.EXE", "/nonexistent/dosbox is not installed"},
        {"one character more", "EMU\\ZUX.EXE", longest + "B", "CARTS\\",
         "The command line is too long for DOS:",
         "at most 123 characters may follow the emulator's name."},
        {"a redirection in an argument", "EMU\\ZUX.EXE", " A>B ", "CARTS\\",
         "The command line holds < > | \" or a control character,",
         "which DOS would not pass to the emulator."},
        {"a pipe in the cartridge folder", "EMU\\ZUX.EXE", " ", "C|\\",
         "The command line holds < > | \" or a control character,",
         "which DOS would not pass to the emulator."},
        // DOS would take the rest of the line for quoted text, redirections and all.
        {"a quote in an argument", "EMU\\ZUX.EXE", " A\"B ", "CARTS\\",
         "The command line holds < > | \" or a control character,",
         "which DOS would not pass to the emulator."},
        {"a quote in the cartridge folder", "EMU\\ZUX.EXE", " ", "SAY\"HI\\",
         "The command line holds < > | \" or a control character,",
         "which DOS would not pass to the emulator."},
        {"a quote in the emulator's folder", "EMU\"\\ZUX.EXE", " ", "CARTS\\",
         "The command line holds < > | \" or a control character,",
         "which DOS would not pass to the emulator."},
        // DOS would end the name there, or find no file of it.
        {"a blank in the emulator's folder", "MY EMU\\ZUX.EXE", " ", "CARTS\\", "MY EMU\\ZUX.EXE",
         "holds a blank, which DOS does not take in a name."},
        {"a blank in the cartridge folder", "EMU\\ZUX.EXE", " ", "MY GAMES\\",
         "MY GAMES\\TETRIS.GB", "holds a blank, which DOS does not take in a name."},
        {"= in the emulator's folder", "A=B\\ZUX.EXE", " ", "CARTS\\", "A=B\\ZUX.EXE",
         "holds =, which DOS does not take in a name."},
        {"a wild card in the emulator's name", "EMU\\ZU?.EXE", " ", "CARTS\\", "EMU\\ZU?.EXE",
         "holds ?, which DOS does not take in a name."},
        {"; in the cartridge folder", "EMU\\ZUX.EXE", " ", "A;B\\", "A;B\\TETRIS.GB",
         "holds ;, which DOS does not take in a name."},
        // Blanks, = and , in the arguments are the emulator's, and DOS passes them on.
        {"slashes in the names, blanks = , in the arguments", "EMU/ZUX.EXE", " /A=1,2 B ", "CARTS/",
         "Can't run EMU/ZUX.EXE", "/nonexistent/dosbox is not installed"},
        {"an unmapped drive in the emulator's name", "D:\\EMU\\ZUX.EXE", " ", "CARTS\\",
         "Drive D: of D:\\EMU\\ZUX.EXE", "is not mapped: set ZUXL_DRIVE_D to its folder."},
        {"an unmapped drive in the cartridge folder", "C:\\EMU\\ZUX.EXE", " ", "D:\\CARTS\\",
         "Drive D: of D:\\CARTS\\", "is not mapped: set ZUXL_DRIVE_D to its folder."},
        {"C: is the launcher's folder", "C:\\EMU\\ZUX.EXE", " ", "C:\\CARTS\\",
         "Can't run C:\\EMU\\ZUX.EXE", "/nonexistent/dosbox is not installed"},
        {"a DOS program under a name DOS does not start", "EMU\\ZUX.BIN", " ", "CARTS\\",
         "EMU\\ZUX.BIN", "DOS starts only programs named .COM, .EXE or .BAT."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The program is there, a DOS program by its first bytes.
        if (!std::filesystem::exists(dos::hostPath(c.exeName)))
            writeFile(dos::hostPath(c.exeName), std::string("MZ") + std::string(30, '\0'));
        session.exeName = c.exeName;
        session.exePass = c.exePass;
        session.gamePath = c.gamePath;
        // Nothing set aside or written beside the program, wherever it lies.
        const std::string optionFile = dos::hostPath(newname(c.exeName, "cfg"));
        const bool hadOptionFile = std::filesystem::exists(optionFile);
        expectBox(c.first, c.second);
        EXPECT_EQ(std::filesystem::exists(optionFile), hadOptionFile);
        EXPECT_FALSE(std::filesystem::exists(dos::hostPath(newname(c.exeName, "gfc"))));
    }
}

TEST_F(DosRoad, ANameDosWouldTakeForADeviceOrFollowOnlyToItsRootIsRefused) {
    struct Case {
        const char* what;
        std::string exeName, gamePath, cartridge, first, second;
    };
    const std::string device = ", which DOS opens as a device, not a file.";
    const std::string climbs = "climbs above its drive's root, which DOS never leaves.";
    const std::string ran = "/nonexistent/dosbox is not installed";
    const std::vector<Case> cases = {
        {"the console as the cartridge, in lower case", "EMU\\ZUX.EXE", "CARTS\\", "con.gb",
         "CARTS\\con.gb", "holds con.gb" + device},
        {"NUL as the cartridge", "EMU\\ZUX.EXE", "CARTS\\", "NUL.GB", "CARTS\\NUL.GB",
         "holds NUL.GB" + device},
        {"a port as a folder of the cartridges", "EMU\\ZUX.EXE", "C:\\Com9\\", "TETRIS.GB",
         "C:\\Com9\\TETRIS.GB", "holds Com9" + device},
        {"a device with an extension as a folder of the emulator", "LPT1.DIR\\ZUX.COM", "CARTS\\",
         "TETRIS.GB", "LPT1.DIR\\ZUX.COM", "holds LPT1.DIR" + device},
        {"a device as the emulator", "EMU\\CLOCK$.COM", "CARTS\\", "TETRIS.GB", "EMU\\CLOCK$.COM",
         "holds CLOCK$.COM" + device},
        {"names that only begin like devices", "EMU\\ZUX.EXE", "COM10\\LPT0\\", "CONSOLE.GB",
         "Can't run EMU\\ZUX.EXE", ran},
        // The launcher would read them from the host's root.
        {"the emulator from the root", "/home/u/EMU/ZUX.COM", "CARTS\\", "TETRIS.GB",
         "/home/u/EMU/ZUX.COM", "starts at the root, which DOS takes for its drive's:"},
        {"the cartridges from the root", "EMU\\ZUX.EXE", "\\CARTS\\", "TETRIS.GB",
         "\\CARTS\\TETRIS.GB", "starts at the root, which DOS takes for its drive's:"},
        {"a cartridge folder above the drive's root", "EMU\\ZUX.EXE", "..\\OUT\\", "TETRIS.GB",
         "..\\OUT\\TETRIS.GB", climbs},
        {"above the root on the way", "EMU\\ZUX.EXE", "CARTS\\..\\..\\CARTS\\", "TETRIS.GB",
         "CARTS\\..\\..\\CARTS\\TETRIS.GB", climbs},
        {"above the root of the drive named", "C:\\..\\EMU\\ZUX.COM", "CARTS\\", "TETRIS.GB",
         "C:\\..\\EMU\\ZUX.COM", climbs},
        {"down and up again", "EMU\\..\\EMU\\ZUX.EXE", ".\\CARTS\\..\\CARTS\\", "TETRIS.GB",
         "Can't run EMU\\..\\EMU\\ZUX.EXE", ran},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.exeName = c.exeName;
        session.gamePath = c.gamePath;
        session.current->gameName = c.cartridge;
        expectBox(c.first, c.second);
    }
}

TEST_F(DosRoad, DotDotIsCountedFromTheLaunchersFolderOnItsDrive) {
    // C: holds the launcher's folder GAMES: one ".." stays on the drive, two leave it.
    const std::string top = std::filesystem::current_path().string();
    std::filesystem::create_directory("GAMES");
    std::filesystem::current_path("GAMES");
    writeFile("EMU/ZUX.EXE", std::string("MZ") + std::string(30, '\0'));
    writeFile("EMU/ZUX.cfg", "-vp 500\r\n");
    ::setenv("ZUXL_DRIVE_C", top.c_str(), 1);
    session.gamePath = "..\\CARTS\\";
    expectBox("Can't run EMU\\ZUX.EXE", "/nonexistent/dosbox is not installed");
    session.gamePath = "..\\..\\CARTS\\";
    expectBox("..\\..\\CARTS\\TETRIS.GB", "climbs above its drive's root, which DOS never leaves.");
    std::filesystem::current_path(top);
}

TEST_F(DosRoad, ALaunchersFolderDosCannotNameOnItsDriveIsRefused) {
    // DOSBox could not make the folder current, and the drive's root would be: its own
    // EMU\ZUX.EXE would run.
    const std::string top = std::filesystem::current_path().string();
    ::setenv("ZUXL_DRIVE_C", top.c_str(), 1);
    for (const char* folder : {"my zux", "LONGFOLDERNAME", "GAMES/A;B"}) {
        SCOPED_TRACE(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        writeFile("EMU/ZUX.EXE", std::string("MZ") + std::string(30, '\0'));
        writeFile("EMU/ZUX.cfg", "-vp 500\r\n");
        expectBox("DOSBox cannot be given its drives:",
                  "the launcher's folder is on no DOS drive by names DOS can say");
        std::filesystem::current_path(top);
    }
}

TEST_F(DosRoad, AQuoteInTheLaunchersFolderIsRefusedBeforeAnythingMoves) {
    // DOSBox's mount of C: would end at the quote.
    const std::string top = std::filesystem::current_path().string();
    std::filesystem::create_directory("SAY\"HI");
    std::filesystem::current_path("SAY\"HI");
    writeFile("EMU/ZUX.EXE", std::string("MZ") + std::string(30, '\0'));
    writeFile("EMU/ZUX.cfg", "-vp 500\r\n");
    // (The folder's name follows, wrapped where the temporary folder's name is long.)
    expectBox("DOSBox cannot be given its drives:", "drive C: has no usable folder ");
    std::filesystem::current_path(top);
}

TEST_F(DosRoad, ANativeProgramIsGivenDeviceNamesAndDotDotAsTheyAre) {
    // Only DOS takes them otherwise: what stops the run is that no such program is there.
    session.exeName = "EMU\\NATIVE";
    session.gamePath = "..\\CON\\";
    session.current->gameName = "NUL.GB";
    expectBox("EMU\\NATIVE not found", "Press any key to continue.");
}

TEST_F(DosRoad, AnUnmappedDriveIsRefusedForANativeProgramToo) {
    // Not a DOS program, and nothing of it exists: the box comes before any option file is made.
    session.exeName = "D:\\BIN\\EMU";
    expectBox("Drive D: of D:\\BIN\\EMU", "is not mapped: set ZUXL_DRIVE_D to its folder.");
    EXPECT_EQ(readFile("D:/BIN/EMU.cfg"), "<none>");
}

}  // namespace
