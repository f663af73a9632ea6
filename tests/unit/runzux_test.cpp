// The emulator launch, with a stand-in emulator that records what it was given: its arguments,
// its standard input and the option files it found beside it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/console.h"
#include "dos/files.h"
#include "dos/lock.h"
#include "dos/virtual.h"
#include "launcher/codemenu.h"
#include "launcher/launch.h"
#include "launcher/mainscreen.h"
#include "launcher/options.h"
#include "launcher/strings.h"
#include "launcher/submenu.h"
#include "launcher/zl_scrn.h"
#include "launcher/zuxl.h"
#include "tests/unit/launcher_fixture.h"
#include "tests/unit/screen_fixture.h"

using namespace dos;
using launchertest::readFile;
using launchertest::writeFile;
namespace fs = std::filesystem;

namespace {

constexpr const char* fakeEmulator =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\n"
    "cat > stdin.txt\n"
    "[ -f zux-dos.cfg ] && cp zux-dos.cfg seen.cfg\n"
    "[ -f zux-dos.gfc ] && cp zux-dos.gfc seen.gfc\n"
    "exit 0\n";

class RunZux : public launchertest::LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        writeFile("zux-dos.exe", fakeEmulator);
        ::chmod("zux-dos.exe", 0755);
        session.exeName = "zux-dos.exe";
        session.gamePath = ".\\";
        session.exePass = " ";
        launchertest::addGame(session, "AAA.GB");
        game = launchertest::addGame(session, "GAME1.GB");
        session.current = game;
        filldefault(session, 0);
    }

    gbfile* game = nullptr;
};

TEST_F(RunZux, UsersOptionFileIsAsideDuringTheRunAndBackAfterIt) {
    struct Case {
        const char* name;
        const char* userFile;    // nullptr: none
        const char* oldBackup;   // nullptr: none
        const char* backupSeen;  // by the emulator
        const char* fileAfter;
    };
    const std::vector<Case> cases = {
        {"no option file", nullptr, nullptr, "<none>", "<none>"},
        {"the user's file", "-vp 500\r\n", nullptr, "-vp 500\r\n", "-vp 500\r\n"},
        {"a backup left by an interrupted run", "-vp 500\r\n", "-vp 700\r\n", "-vp 700\r\n",
         "-vp 700\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* f : {"zux-dos.cfg", "zux-dos.gfc", "seen.cfg", "seen.gfc"})
            std::filesystem::remove(f);
        if (c.userFile) writeFile("zux-dos.cfg", c.userFile);
        if (c.oldBackup) writeFile("zux-dos.gfc", c.oldBackup);
        session.mainset.vperiod = "100";
        runzux(session);
        EXPECT_EQ(readFile("seen.cfg"), "-vp 100\r\n");
        EXPECT_EQ(readFile("seen.gfc"), c.backupSeen);
        EXPECT_EQ(readFile("zux-dos.cfg"), c.fileAfter);
        EXPECT_EQ(readFile("zux-dos.gfc"), "<none>");
    }
}

TEST_F(RunZux, EmulatorGetsTheLaunchersArgumentsAsTypedThenTheCartridgeAndTheLineY) {
    struct Row {
        std::vector<std::string> typed;
        const char* received;  // one argument a line
    } rows[] = {
        {{}, "./GAME1.GB\n"},
        {{"A", "B"}, "A\nB\n./GAME1.GB\n"},
        // Each argument whole, as the shell gave it: not split at its blanks, none dropped.
        {{"a b", "c"}, "a b\nc\n./GAME1.GB\n"},
        {{" x ", "", "y"}, " x \n\ny\n./GAME1.GB\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.typed));
        launchertest::launcherArgs(session, r.typed);
        runzux(session);
        EXPECT_EQ(readFile("args.txt"), r.received);
        EXPECT_EQ(readFile("stdin.txt"), "y\n");
    }
}

TEST_F(RunZux, OnlyTheCurrentGamesActiveCodesAreWrittenInSlotOrder) {
    session.first->next->genieCode[0] = "OTHER-1";
    session.first->next->genieActive[0] = 1;
    const char* codes[10] = {"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9"};
    for (int slot = 0; slot < 10; ++slot) game->genieCode[slot] = codes[slot];
    game->genieActive[5] = 1;
    game->genieActive[2] = 1;
    runzux(session);
    EXPECT_EQ(readFile("seen.cfg"), "-cheat C2\r\n-cheat C5\r\n");
}

TEST_F(RunZux, AfterTheRunTheBackgroundMainFrameAndSubmenuFrameAreRedrawn) {
    runzux(session);
    EXPECT_EQ(virt::text(15, 1, 5), "Z U X");
    EXPECT_EQ(virt::text(7, 4, 1), "┌");
    EXPECT_EQ(virt::text(9, 14, 5), "E[x]i");
    EXPECT_EQ(virt::text(29, 8, 16), std::string(16, ' '));  // no status box left over
    EXPECT_TRUE(screentest::parked());
}

// What is wrong with the emulator is said before any file of the run is written: a folder that
// is not there is no failure to write an option file into it.
TEST_F(RunZux, AProgramThatCannotStartIsNamedForWhatIsWrongBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        const char* program;
        const char* first;
        const char* second;  // the line after the first, up to the key prompt
    };
    writeFile("noexec.exe", fakeEmulator);
    ::chmod("noexec.exe", 0644);
    fs::create_directories("EMU/FOLDER.EXE");
    const std::string prompt = "Press any key to continue.";
    const Case cases[] = {
        {"missing", "missing.exe", "missing.exe not found", prompt.c_str()},
        {"its folder missing", "NOPE\\ZUX-DOS.EXE", "NOPE\\ZUX-DOS.EXE not found", prompt.c_str()},
        {"missing from its folder", "EMU\\ZUX-DOS.EXE", "EMU\\ZUX-DOS.EXE not found",
         prompt.c_str()},
        {"not executable", "noexec.exe", "Can't run noexec.exe",
         "it is not executable (no x permission)"},
        {"a folder", "EMU\\FOLDER.EXE", "Can't run EMU\\FOLDER.EXE",
         "it is a folder, not a program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.exeName = c.program;
        const bool folderThere = std::string_view(c.program).find("NOPE") == std::string_view::npos;
        const std::string optionFile = dos::hostPath(newname(c.program, "cfg"));
        if (folderThere) writeFile(optionFile, "-vp 500\r\n");

        // The script ends while the message waits for its key.
        EXPECT_THROW(runzux(session), virt::ScriptExhausted);
        EXPECT_EQ(virt::text(9, 9, static_cast<int>(std::strlen(c.first))), c.first);
        EXPECT_EQ(virt::text(9, 10, static_cast<int>(std::strlen(c.second))), c.second);
        EXPECT_EQ(virt::suspends(), 0);  // the screen never left for a run

        virt::keys("k");
        runzux(session);
        EXPECT_EQ(virt::pending(), 0);
        EXPECT_EQ(readFile(optionFile), folderThere ? "-vp 500\r\n" : "<none>");
        EXPECT_EQ(readFile(dos::hostPath(newname(c.program, "gfc"))), "<none>");
        EXPECT_FALSE(fs::exists("NOPE"));
        EXPECT_FALSE(fs::exists(dos::hostPath(newname(c.program, "lck"))));
        EXPECT_EQ(readFile("args.txt"), "<none>");
    }
}

TEST_F(RunZux, EnterInTheCodeMenuRunsTheGameAndClosesBothBoxes) {
    bkscreen();
    mainmenu();
    const Screen before = screen();
    virt::keys("\r\r");
    submenu(session);
    EXPECT_EQ(virt::pending(), 0);
    EXPECT_EQ(readFile("args.txt"), "./GAME1.GB\n");
    EXPECT_TRUE(screen() == before);

    // X in the code menu goes back to the submenu, which stays open.
    virt::keys("\rx");
    EXPECT_THROW(submenu(session), virt::ScriptExhausted);
    EXPECT_EQ(virt::text(54, 4, 8), "GAME1.GB");
    EXPECT_NE(virt::text(54, 3, 10), "Game Genie");
}

TEST_F(RunZux, CodeMenuReturnsOneAfterARun) {
    virt::keys("\r");
    EXPECT_EQ(geniemenu(session), 1);
    EXPECT_EQ(readFile("stdin.txt"), "y\n");
}

// The lines of the message box that waits, up to its key prompt.
std::string boxText() {
    std::string text;
    for (int row = 9; row <= 11; ++row) {
        std::string line = virt::text(9, row, 65);
        line.erase(line.find_last_not_of(' ') + 1);
        if (line == "Press any key to continue.") break;
        text += line + "\n";
    }
    return text;
}

TEST_F(RunZux, AFailedRunShowsHowItEndedAndTheLastLineOfItsStandardError) {
    struct Case {
        const char* name;
        const char* script;
        const char* box;  // nullptr: the run ends without a box
    };
    const Case cases[] = {
        {"exit status 3",
         "echo 'session.first words' >&2\nprintf 'cartridge refused\\r\\n\\n' >&2\nexit 3\n",
         "zux-dos.exe ended with exit status 3\ncartridge refused\n"},
        {"death by a signal", "kill -SEGV $$\n",
         "zux-dos.exe was ended by SIGSEGV\n(it left no message)\n"},
        {"an escape sequence is no command to the terminal",
         "printf '\\033[2Jgone\\033]0;x\\007' >&2\nexit 1\n",
         "zux-dos.exe ended with exit status 1\n [2Jgone ]0;x\n"},
        {"a normal end with words on standard error", "echo 'all is well' >&2\nexit 0\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("zux-dos.exe", std::string("#!/bin/sh\n") + c.script);
        writeFile("zux-dos.cfg", "-vp 500\r\n");
        if (c.box == nullptr) {
            runzux(session);
            EXPECT_EQ(virt::pending(), 0);
            continue;
        }
        // The script ends while the box waits for its key.
        EXPECT_THROW(runzux(session), virt::ScriptExhausted);
        EXPECT_EQ(boxText(), c.box);
        // The user's option file came back before the box was shown.
        EXPECT_EQ(readFile("zux-dos.cfg"), "-vp 500\r\n");
        virt::keys("k");
        runzux(session);
        EXPECT_EQ(virt::pending(), 0);
    }
}

// Beside its three standard streams the emulator holds only the run's lock, which keeps the run
// going for as long as the emulator does.
TEST_F(RunZux, TheEmulatorInheritsItsStandardStreamsAndTheRunsLockAlone) {
    // Descriptors of ours that would survive an exec: a file and both ends of a pipe.
    writeFile("mine.txt", "");
    int file = ::open("mine.txt", O_RDONLY);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The shell's descriptors, seen from a program it starts in the background (which
    // redirects its output itself); the shell's own descriptor of its script is left out below.
    writeFile("zux-dos.exe", "#!/bin/sh\nls -l /proc/$$/fd > fds.txt &\nwait\n");
    runzux(session);
    const std::string fds = readFile("fds.txt");
    std::string others;
    bool streams[3] = {false, false, false};
    for (std::size_t at = 0, end; (end = fds.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = fds.substr(at, end - at);
        const std::size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos) continue;  // the total
        const int fd = std::atoi(line.c_str() + line.rfind(' ', arrow - 1) + 1);
        const std::string what = line.substr(arrow + 4);
        if (fd >= 0 && fd <= 2)
            streams[fd] = true;
        else if (!what.ends_with("/zux-dos.exe"))
            others += what + "\n";
    }
    EXPECT_TRUE(streams[0] && streams[1] && streams[2]) << fds;
    EXPECT_EQ(others, fs::absolute("zux-dos.lck").string() + "\n") << fds;
    ::close(file);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

// A stand-in named mgba in a folder of its own: it records its arguments, the cheats file
// beside the cartridge, and what it found beside itself.
constexpr const char* fakeMgba =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\n"
    "[ -f GAME1.cheats ] && cp GAME1.cheats cheats.txt\n"
    "ls -A \"$(dirname \"$0\")\" > beside.txt\n";

TEST_F(RunZux, MgbaGetsTheCodesAndOptionsInItsOwnFormsAndNothingIsWrittenBesideIt) {
    writeFile("EMU/mgba", fakeMgba);
    ::chmod("EMU/mgba", 0755);
    session.exeName = "emu\\MGBA";
    launchertest::launcherArgs(session, {"-3"});
    game->genieCode[4] = "ABC-DEF";
    game->genieDiz[4] = "Moon jump";
    game->genieActive[4] = 1;
    game->genieCode[1] = "00A-17B-C49";
    game->genieActive[1] = 1;
    session.mainset.color1 = "GREEN";
    session.mainset.sound = "0";

    runzux(session);
    EXPECT_EQ(readFile("args.txt"),
              "-3\n-C\ncheatsPath=\n-C\ngb.pal[1]=0x55FF55\n-C\nmute=1\n--\n./GAME1.GB\n");
    EXPECT_EQ(readFile("cheats.txt"), "# Code 1\n00A-17B-C49\n# Moon jump\nABC-DEF\n");
    EXPECT_EQ(readFile("beside.txt"), "mgba\n");
    // The cheats file went with the run.
    EXPECT_EQ(readFile("GAME1.cheats"), "<none>");
    EXPECT_EQ(readFile("stdin.txt"), "<none>");

    // Without codes nothing is written for it.
    for (auto& active : game->genieActive) active = 0;
    std::filesystem::remove("cheats.txt");
    runzux(session);
    EXPECT_EQ(readFile("args.txt"), "-3\n-C\ngb.pal[1]=0x55FF55\n-C\nmute=1\n--\n./GAME1.GB\n");
    EXPECT_EQ(readFile("cheats.txt"), "<none>");
}

// Waits until no emulator started by a launcher of the folder holds the run's lock any more.
void waitForRunEnd() {
    for (int tries = 0; tries < 500; ++tries) {
        dos::RunLock probe;
        if (probe.take("zux-dos.lck") != dos::RunLock::Take::held) return;
        ::usleep(10000);
    }
    FAIL() << "the run's lock is still held";
}

// The user's option file is never lost to a run: not to a second launcher, not to a name in the
// backup's way, not to a run cut short; and it comes back under its own spelling.
TEST_F(RunZux, AnotherLaunchersRunIsLeftAlone) {
    writeFile("zux-dos.cfg", "-cheat generated\r\n");
    writeFile("zux-dos.gfc", "-vp 500\r\n");
    dos::RunLock other;
    ASSERT_EQ(other.take("zux-dos.lck"), dos::RunLock::Take::taken);

    EXPECT_FALSE(recoverOptionFile(session).ok);
    EXPECT_EQ(readFile("zux-dos.cfg"), "-cheat generated\r\n");
    EXPECT_EQ(readFile("zux-dos.gfc"), "-vp 500\r\n");

    virt::keys("k");
    runzux(session);
    EXPECT_EQ(virt::pending(), 0);  // the message waited for its key
    EXPECT_EQ(readFile("args.txt"), "<none>");
    EXPECT_EQ(readFile("zux-dos.gfc"), "-vp 500\r\n");

    // Once that run has ended, the start's recovery is free to work.
    other.release(true);
    EXPECT_TRUE(recoverOptionFile(session).ok);
    EXPECT_EQ(readFile("zux-dos.cfg"), "-vp 500\r\n");
    EXPECT_EQ(readFile("zux-dos.gfc"), "<none>");
}

TEST_F(RunZux, ANameInTheBackupsWayStopsTheRunAndTheStartsRecovery) {
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"a dangling link", [] { fs::create_symlink("nowhere", "zux-dos.gfc"); }},
        {"a folder", [] { fs::create_directory("zux-dos.gfc"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("zux-dos.gfc");
        writeFile("zux-dos.cfg", "-vp 500\r\n");
        c.make();
        EXPECT_TRUE(recoverOptionFile(session).ok);
        EXPECT_EQ(readFile("zux-dos.cfg"), "-vp 500\r\n");

        virt::keys("k");
        runzux(session);
        EXPECT_EQ(virt::pending(), 0);
        EXPECT_EQ(readFile("args.txt"), "<none>");
        EXPECT_EQ(readFile("zux-dos.cfg"), "-vp 500\r\n");
        EXPECT_TRUE(fs::is_symlink("zux-dos.gfc") || fs::is_directory("zux-dos.gfc"));
    }
}

TEST_F(RunZux, OnlyTheFileTheLauncherWroteIsDeletedAfterTheRun) {
    // A second launcher's start puts the user's file back while this run goes on.
    writeFile("zux-dos.exe", "#!/bin/sh\nrm zux-dos.cfg && mv zux-dos.gfc zux-dos.cfg\n");
    writeFile("zux-dos.cfg", "-vp 500\r\n");
    runzux(session);
    EXPECT_EQ(readFile("zux-dos.cfg"), "-vp 500\r\n");
    EXPECT_EQ(readFile("zux-dos.gfc"), "<none>");
}

TEST_F(RunZux, TheUsersFileComesBackUnderItsOwnSpellingAfterARunOrACrash) {
    struct Case {
        const char* name;
        const char* userFile;  // nullptr: none
        bool crash;            // the emulator kills the launcher
    };
    const std::vector<Case> cases = {
        {"a run", "-vp 500\r\n", false},
        {"a run cut short", "-vp 500\r\n", true},
        {"a run cut short, no file of the user's", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator("."))
            if (e.path().filename() != "zux-dos.exe") fs::remove_all(e.path());
        writeFile("zux-dos.exe", c.crash ? "#!/bin/sh\nkill -9 $PPID\n" : "#!/bin/sh\nexit 0\n");
        if (c.userFile) writeFile("ZUX-DOS.CFG", c.userFile);
        if (c.crash) {
            std::fflush(nullptr);
            pid_t pid = ::fork();
            if (pid == 0) {
                runzux(session);
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_TRUE(fs::exists("zux-dos.cfg"));  // the generated file is left
            waitForRunEnd();                         // the emulator ends just after its launcher
            EXPECT_TRUE(recoverOptionFile(session).ok);
        } else {
            runzux(session);
        }
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(".")) left.push_back(e.path().filename());
        std::sort(left.begin(), left.end());
        if (c.userFile) {
            EXPECT_EQ(left, (std::vector<std::string>{"ZUX-DOS.CFG", "zux-dos.exe"}));
            EXPECT_EQ(readFile("ZUX-DOS.CFG"), c.userFile);
        } else {
            EXPECT_EQ(left, std::vector<std::string>{"zux-dos.exe"});
        }
    }
}

}  // namespace
