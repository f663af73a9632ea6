// The DOS road as the launcher takes it: a run that DOS could not make is refused with a box
// before any file moves, and a DOSBox that is missing is reported while the user's option file
// still comes back. (The run itself, with the real DOSBox, is the end-to-end test's.)
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "dos/virtual.h"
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
        exeName = "EMU\\ZUX.EXE";
        gamePath = "CARTS\\";
        exePass = " ";
        current = launchertest::addGame("TETRIS.GB");
        filldefault(0);
    }
    void TearDown() override {
        ::unsetenv("ZUXL_DOSBOX");
        LauncherTest::TearDown();
    }

    // Runs, expecting the box of two lines; a key closes it. The user's files are as before.
    void expectBox(const std::string& first, const std::string& second) {
        EXPECT_THROW(runzux(), virt::ScriptExhausted);
        EXPECT_EQ(virt::text(9, 9, static_cast<int>(first.size())), first);
        EXPECT_EQ(virt::text(9, 10, static_cast<int>(second.size())), second);
        virt::keys("k");
        runzux();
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
         "The command line holds < > | or a control character,",
         "which DOS would not pass to the emulator."},
        {"a pipe in the cartridge folder", "EMU\\ZUX.EXE", " ", "C|\\",
         "The command line holds < > | or a control character,",
         "which DOS would not pass to the emulator."},
        {"an unmapped drive in the emulator's name", "D:\\EMU\\ZUX.EXE", " ", "CARTS\\",
         "Drive D: of D:\\EMU\\ZUX.EXE", "is not mapped: set ZUXL_DRIVE_D to its folder."},
        {"an unmapped drive in the cartridge folder", "C:\\EMU\\ZUX.EXE", " ", "D:\\CARTS\\",
         "Drive D: of D:\\CARTS\\", "is not mapped: set ZUXL_DRIVE_D to its folder."},
        {"C: is the launcher's folder", "C:\\EMU\\ZUX.EXE", " ", "C:\\CARTS\\",
         "Can't run C:\\EMU\\ZUX.EXE", "/nonexistent/dosbox is not installed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exeName = c.exeName;
        exePass = c.exePass;
        gamePath = c.gamePath;
        expectBox(c.first, c.second);
    }
}

TEST_F(DosRoad, AnUnmappedDriveIsRefusedForANativeProgramToo) {
    // Not a DOS program, and nothing of it exists: the box comes before any option file is made.
    exeName = "D:\\BIN\\EMU";
    expectBox("Drive D: of D:\\BIN\\EMU", "is not mapped: set ZUXL_DRIVE_D to its folder.");
    EXPECT_EQ(readFile("D:/BIN/EMU.cfg"), "<none>");
}

}  // namespace
