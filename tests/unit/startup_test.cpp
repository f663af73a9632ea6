#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "dos/console.h"
#include "dos/files.h"
#include "dos/lock.h"
#include "dos/virtual.h"
#include "launcher/entry.h"
#include "launcher/launch.h"
#include "launcher/zuxl.h"
#include "tests/unit/launcher_fixture.h"

using namespace launchertest;

namespace {

class Startup : public LauncherTest {
   protected:
    int run(std::vector<std::string> args) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        return zuxlMain(session, static_cast<int>(argv.size()), argv.data());
    }
};

using StartupDeathTest = Startup;

}  // namespace

TEST_F(Startup, BackupOfAnInterruptedRunIsPutBack) {
    struct Case {
        std::string backup, optionFile;  // "<none>" when the file is not there
        std::string optionFileAfter;
    } cases[] = {
        {"-vp 100\r\n", "-cheat 00A-17B-C49\r\n", "-vp 100\r\n"},
        {"-vp 100\r\n", "<none>", "-vp 100\r\n"},
        {"<none>", "-vp 5\r\n", "-vp 5\r\n"},
        {"<none>", "<none>", "<none>"},
    };
    session.exeName = "EMU\\ZUX-DOS.EXE";
    for (const Case& c : cases) {
        fs::remove_all("EMU");
        fs::create_directory("EMU");
        if (c.backup != "<none>") writeFile("EMU/ZUX-DOS.gfc", c.backup);
        if (c.optionFile != "<none>") writeFile("EMU/zux-dos.cfg", c.optionFile);
        EXPECT_TRUE(recoverOptionFile(session).ok);
        EXPECT_EQ(readFile(dos::hostPath("EMU\\ZUX-DOS.cfg")), c.optionFileAfter)
            << c.backup << " / " << c.optionFile;
        EXPECT_EQ(readFile("EMU/ZUX-DOS.gfc"), "<none>");
    }
}

TEST_F(Startup, ArgumentsArePassedOnSpaceSeparated) {
    struct Case {
        std::vector<std::string> args;
        std::string pass;
    } cases[] = {
        {{"zuxl"}, " "},
        {{"zuxl", "A", "B"}, " A B "},
        {{"zuxl", "-sound\n",
          "a\vb\xFF"
          "c"},
         " -sound abc "},
        {{"zuxl", std::string(253, 'x')}, " " + std::string(253, 'x') + " "},
    };
    for (Case& c : cases) {
        std::vector<char*> argv;
        for (std::string& a : c.args) argv.push_back(a.data());
        buildExePass(session, static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(session.exePass.str(), c.pass);
    }
}

TEST_F(StartupDeathTest, ArgumentsThatDoNotFitWholeEndTheProgram) {
    std::string zuxl = "zuxl", big(254, 'x');
    char* argv[] = {zuxl.data(), big.data()};
    EXPECT_EXIT((stdoutToStderr(), buildExePass(session, 2, argv)), testing::ExitedWithCode(1),
                "ZUXL: Too many arguments for the emulator!");
}

TEST_F(Startup, SessionRunsTheStepsInOrderAndEndsOnAClearedScreen) {
    writeFile("zuxl.cfg", "ZUX.EXE\r\nGAMES\\\r\n**\r\n");
    writeFile("GAMES/B.GB", "cart");
    writeFile("GAMES/A.GB", "cart");
    writeFile("GAMES/A.diz", "Imported\r\n");
    writeFile("GAMES/A.dat", "-c0 blue\r\n");
    // Left by an interrupted run: the defaults must come from the user's file in the backup.
    writeFile("ZUX.gfc", "-vp 100\r\n");
    writeFile("ZUX.cfg", "-vp 5\r\n");
    dos::virt::keys("k\x1bYk");  // title, exit question, yes, goodbye

    EXPECT_EQ(run({"zuxl", "-x", "y"}), 0);

    EXPECT_EQ(session.exePass.str(), " -x y ");
    EXPECT_EQ(readFile("ZUX.cfg"), "-vp 100\r\n");
    EXPECT_EQ(readFile("ZUX.gfc"), "<none>");
    EXPECT_EQ(session.cfgdef.vperiod.str(), "100");
    ASSERT_NE(session.current, nullptr);
    EXPECT_EQ(session.current->gameName.str(), "A.GB");
    EXPECT_EQ(session.mainset.color0.str(), "BLUE");
    EXPECT_EQ(session.mainset.vperiod.str(), "100");
    EXPECT_EQ(readFile("zuxl.cfg"), "ZUX.EXE\r\nGAMES\\\r\n*A.GB\r\nImported\r\n**\r\n");
    EXPECT_EQ(readFile("GAMES/A.diz"), "<none>");
    EXPECT_EQ(readFile("zuxl.lck"), "<none>");  // the folder's lock goes with the session
    EXPECT_EQ(dos::virt::pending(), 0);
    for (int row = 1; row <= dos::screenHeight; ++row)
        for (int col = 1; col <= dos::screenWidth; ++col)
            ASSERT_EQ(dos::cellAt(col, row), (dos::Cell{' ', 7})) << col << "," << row;
}

TEST_F(Startup, EmptyGameFolderSelectsTheHeadAndKeepsTheFile) {
    std::string file = "ZUX.EXE\r\nGAMES\\\r\n*GONE.GB\r\ngone\r\n**\r\n";
    writeFile("zuxl.cfg", file);
    fs::create_directories("GAMES/DIR.GB");
    dos::virt::keys("k\x1bYk");

    EXPECT_EQ(run({"zuxl"}), 0);

    ASSERT_NE(session.first, nullptr);
    EXPECT_EQ(session.first->next, nullptr);
    EXPECT_EQ(session.current, session.first);
    EXPECT_EQ(readFile("zuxl.cfg"), file);
}

// The press that leaves the title may still be held when the main screen is up: there, under
// the pointer, is [X]. It must not open the exit question; the session goes on by the keys.
TEST_F(Startup, APressHeldFromTheTitleIsNoClickOnTheMainScreen) {
    writeFile("zuxl.cfg", "ZUX.EXE\r\nGAMES\\\r\n**\r\n");
    writeFile("GAMES/A.GB", "cart");
    dos::virt::reset(true);
    dos::virt::mousePress(41, 19);  // held over the main screen's [X]
    for (int i = 0; i < 3; ++i) dos::virt::mousePress(41, 19);
    dos::virt::mouseRelease(41, 19);
    dos::virt::keys("\x1bYk");  // exit question, yes, goodbye

    EXPECT_EQ(run({"zuxl"}), 0);
    EXPECT_EQ(dos::virt::pending(), 0);
}

// A second launcher in a folder where one runs says so and leaves before it has written
// anything: no launcher file made, no option file backup put back, no temporary file swept.
TEST_F(StartupDeathTest, ASecondLauncherInTheFolderWritesNothing) {
    writeFile("zux-dos.gfc", "-vp 100\r\n");
    writeFile("zux-dos.cfg", "-vp 5\r\n");
    writeFile(".zuxl.cfg.zuxl-temp-Ab12Cd", "half");
    fs::last_write_time(".zuxl.cfg.zuxl-temp-Ab12Cd",
                        fs::file_time_type::clock::now() - std::chrono::minutes(5));
    dos::RunLock running;
    ASSERT_EQ(running.take("zuxl.lck"), dos::RunLock::Take::taken);
    auto snapshot = [] {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& e : fs::directory_iterator("."))
            files.emplace_back(e.path().filename(), readFile(e.path()));
        std::sort(files.begin(), files.end());
        return files;
    };
    const auto before = snapshot();
    dos::virt::keys("k\x1bYk");
    EXPECT_EXIT((stdoutToStderr(), run({"zuxl"})), testing::ExitedWithCode(1),
                "ZUX Launcher is already running in this folder.");
    EXPECT_EQ(snapshot(), before);
}
