// The user's option file around a run, whatever the file is (a regular file under its own
// spelling, a link into a store of the user's), whatever the emulator does at its name and
// wherever the launcher is stopped: afterwards the folder holds the user's files as they were,
// byte for byte, and nothing of the run.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dos/files.h"
#include "dos/lock.h"
#include "dos/virtual.h"
#include "launcher/codemenu.h"
#include "launcher/launch.h"
#include "launcher/mgba.h"
#include "launcher/options.h"
#include "launcher/strings.h"
#include "launcher/zl_scrn.h"
#include "launcher/zuxl.h"
#include "tests/unit/launcher_fixture.h"

using namespace dos;
using launchertest::readFile;
using launchertest::writeFile;
namespace fs = std::filesystem;

namespace {

// The user's option file (or mGBA's cheats file) before the run.
enum class UserFile { none, regular, link };

const char* userFileName(UserFile kind) {
    switch (kind) {
        case UserFile::none:
            return "no file of the user's";
        case UserFile::regular:
            return "a regular file under its own spelling";
        case UserFile::link:
            return "a link into the user's store";
    }
    return "";
}

void makeUserFile(UserFile kind) {
    if (kind == UserFile::regular) writeFile("ZUX-DOS.CFG", "-vp 500\r\n");
    if (kind == UserFile::link) {
        writeFile("store/real.cfg", "-vp 500\r\n");
        fs::create_symlink("store/real.cfg", "zux-dos.cfg");
    }
}

// Bytes on one line: carriage returns and line feeds shown as \r and \n.
std::string shown(const std::string& bytes) {
    std::string out;
    for (char c : bytes) out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    return out;
}

// The folder, a line a name in name order: "name: bytes" for a file, "name -> target" for a
// link, "name/" for a folder. The emulator (zux-dos.exe, or mGBA's in EMU/) and what it noted
// (rec/) are left out.
std::string folderState() {
    std::vector<std::string> lines;
    for (auto it = fs::recursive_directory_iterator("."); it != fs::recursive_directory_iterator();
         ++it) {
        std::string name = it->path().lexically_relative(".").string();
        if (name == "zux-dos.exe" || name == "rec" || name == "EMU") {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_symlink())
            lines.push_back(name + " -> " + fs::read_symlink(it->path()).string());
        else if (it->is_directory())
            lines.push_back(name + "/");
        else
            lines.push_back(name + ": " + shown(readFile(it->path())));
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// The folder at rest: the user's files as they were made, nothing else.
std::string atRest(UserFile kind) {
    switch (kind) {
        case UserFile::none:
            return "";
        case UserFile::regular:
            return "ZUX-DOS.CFG: -vp 500\\r\\n\n";
        case UserFile::link:
            return "store/\nstore/real.cfg: -vp 500\\r\\n\nzux-dos.cfg -> store/real.cfg\n";
    }
    return "";
}

// The emulator notes what it found at its option file's name; extra is what it does there then.
std::string emulator(const std::string& extra) {
    return "#!/bin/sh\n"
           "mkdir -p rec\n"
           "[ -L zux-dos.cfg ] && echo a link > rec/kind\n"
           "cp zux-dos.cfg rec/seen.cfg\n" +
           extra;
}

class RunFiles : public launchertest::LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        session.exeName = "zux-dos.exe";
        session.gamePath = ".\\";
        session.exePass = " ";
        game = launchertest::addGame(session, "GAME1.GB");
        game->genieCode[0] = "ABC-DEF";
        game->genieActive[0] = 1;
        session.current = game;
        setEmulator("");
    }
    void setEmulator(const std::string& extra) {
        writeFile("zux-dos.exe", emulator(extra));
        ::chmod("zux-dos.exe", 0755);
    }
    // Makes the folder afresh for the next case: the emulator alone.
    void clean() {
        for (const auto& e : fs::directory_iterator("."))
            if (e.path().filename() != "zux-dos.exe") fs::remove_all(e.path());
        filldefault(session, defaultsOnly);
        session.mainset.vperiod = "100";
    }
    gbfile* game = nullptr;
};

TEST_F(RunFiles, WhateverTheEmulatorLeavesAtTheNameGoesAndTheUsersFileComesBack) {
    struct Emulator {
        const char* name;
        const char* extra;
    };
    const Emulator emulators[] = {
        {"reads it", ""},
        {"writes it in place", "printf -- '-vp 9\\r\\n' > zux-dos.cfg\n"},
        {"writes a new file and renames it over the name",
         "printf -- '-vp 9\\r\\n' > new.tmp && mv new.tmp zux-dos.cfg\n"},
        {"deletes it", "rm zux-dos.cfg\n"},
        {"puts a link in its place", "rm zux-dos.cfg && ln -s elsewhere zux-dos.cfg\n"},
        // As a DOS program writes it, by the name it was given: every spelling is the run's.
        {"writes it under the user's spelling", "printf -- '-vp 9\\r\\n' > ZUX-DOS.CFG\n"},
        {"writes it under a spelling of its own", "printf -- '-vp 9\\r\\n' > Zux-Dos.Cfg\n"},
    };
    for (const Emulator& emu : emulators)
        for (UserFile kind : {UserFile::none, UserFile::regular, UserFile::link}) {
            SCOPED_TRACE(std::string(emu.name) + ", " + userFileName(kind));
            clean();
            setEmulator(emu.extra);
            makeUserFile(kind);
            runzux(session);  // a box would wait for a key, which the script does not have
            // The generated file stood at the name itself, never written through the link.
            EXPECT_EQ(readFile("rec/seen.cfg"), "-vp 100\r\n-cheat ABC-DEF\r\n");
            EXPECT_EQ(readFile("rec/kind"), "<none>");
            EXPECT_EQ(folderState(), atRest(kind));
            // Nothing is left in the way of the next run either.
            fs::remove("rec/seen.cfg");
            runzux(session);
            EXPECT_EQ(readFile("rec/seen.cfg"), "-vp 100\r\n-cheat ABC-DEF\r\n");
            EXPECT_EQ(folderState(), atRest(kind));
        }
}

// Waits until no process holds the run's lock: the emulator has ended.
void waitForRunEnd() {
    for (int tries = 0; tries < 500; ++tries) {
        RunLock probe;
        if (probe.take("zux-dos.lck") != RunLock::Take::held) return;
        ::usleep(10000);
    }
    FAIL() << "the run's lock is still held";
}

// Where the child launcher is stopped, as a kill -9 stops it: no destructor runs (the child
// ends with _exit while the guard is still in scope).
enum class Stop { aside, written, noted, replaced };

SetAside optionRun(const Session& session) {
    return optionfileguard(session);
}

void runUntil(Session& session, SetAside& run, Stop stop) {
    if (!beginrun(run)) ::_exit(1);
    if (stop == Stop::aside) return;
    (void)savecfg(session, run.name(), withCodes);
    if (stop == Stop::written) return;  // before its identity is noted
    run.noteWritten();
    if (stop == Stop::noted) return;
    // The emulator writes a file of its own and renames it over the name.
    writeFile("new.tmp", "-vp 9\r\n");
    fs::rename("new.tmp", "zux-dos.cfg");
}

// Runs body in a child process that ends there without a destructor; its exit status.
int inChild(const std::function<void()>& body) {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        try {
            body();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(RunFiles, AStartAfterAKillAtAnyStepPutsTheUsersFileBackAndReadsItsDefaultsFromIt) {
    struct Case {
        const char* name;
        Stop stop;
    };
    const Case cases[] = {
        {"with the user's file aside", Stop::aside},
        {"with the generated file written, its identity not yet noted", Stop::written},
        {"with the generated file noted", Stop::noted},
        {"after the emulator renamed a file of its own over it", Stop::replaced},
    };
    for (const Case& c : cases)
        for (UserFile kind : {UserFile::none, UserFile::regular, UserFile::link}) {
            SCOPED_TRACE(std::string(c.name) + ", " + userFileName(kind));
            clean();
            makeUserFile(kind);
            ASSERT_EQ(inChild([&] {
                          SetAside run = optionRun(session);
                          runUntil(session, run, c.stop);
                          ::_exit(0);
                      }),
                      0);
            EXPECT_TRUE(recoverOptionFile(session).ok);
            EXPECT_EQ(folderState(), atRest(kind));
            filldefault(session, defaultsOnly);
            EXPECT_EQ(session.cfgdef.vperiod.str(), kind == UserFile::none ? "10000" : "500");
        }
}

TEST_F(RunFiles, WhileAnotherLaunchersRunHasTheFileAsideItsDefaultsComeFromTheUsersFile) {
    for (UserFile kind : {UserFile::none, UserFile::regular, UserFile::link}) {
        SCOPED_TRACE(userFileName(kind));
        clean();
        makeUserFile(kind);
        fs::create_directory("other");
        // The other launcher's run, stopped mid-way until this one has looked.
        int ready[2], go[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(go), 0);
        std::fflush(nullptr);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            SetAside run = optionRun(session);
            runUntil(session, run, Stop::noted);
            char byte = 1;
            if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) < 0) ::_exit(1);
            (void)endrun(run);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        const std::string during = folderState();

        // This launcher in a folder of its own, with the same emulator on a drive.
        ::setenv("ZUXL_DRIVE_E", fs::current_path().c_str(), 1);
        fs::current_path("other");
        session.exeName = "E:\\zux-dos.exe";
        EXPECT_FALSE(recoverOptionFile(session).ok);
        filldefault(session, defaultsOnly);
        fs::current_path("..");
        ::unsetenv("ZUXL_DRIVE_E");
        session.exeName = "zux-dos.exe";
        EXPECT_EQ(session.cfgdef.vperiod.str(), kind == UserFile::none ? "10000" : "500");
        EXPECT_EQ(folderState(), during);  // its start left the run alone

        ::close(go[1]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(ready[0]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        fs::remove("other");
        EXPECT_EQ(folderState(), atRest(kind));
    }
}

TEST_F(RunFiles, ALinkAtTheBackupsNameThatNoRunPutThereIsNeverTakenForTheUsersFile) {
    struct Case {
        const char* name;
        UserFile kind;  // what the run that left a record set aside
        bool record;
    };
    const Case cases[] = {
        {"no record", UserFile::none, false},
        {"a record of a run whose user had no file", UserFile::none, true},
        {"a record of a run that set another file aside", UserFile::regular, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clean();
        makeUserFile(c.kind);
        if (c.record) {
            ASSERT_EQ(inChild([this] {
                          SetAside run = optionRun(session);
                          runUntil(session, run, Stop::aside);
                          ::_exit(0);
                      }),
                      0);
        }
        fs::remove("zux-dos.gfc");
        writeFile("store/notes.txt", "mine\n");
        fs::create_symlink("store/notes.txt", "zux-dos.gfc");
        EXPECT_TRUE(recoverOptionFile(session).ok);
        EXPECT_EQ(folderState(),
                  "store/\nstore/notes.txt: mine\\n\nzux-dos.gfc -> store/notes.txt\n");
    }
    // The set-aside file's inode number given to the link once the file was gone: the number
    // alone is not the file (the time its bytes last changed goes with it).
    clean();
    writeFile("store/notes.txt", "mine\n");
    fs::create_symlink("store/notes.txt", "zux-dos.gfc");
    struct stat link;
    ASSERT_EQ(::lstat("zux-dos.gfc", &link), 0);
    writeFile("zux-dos.lck", "zuxl run\naside\t" + std::to_string(link.st_dev) + "\t" +
                                 std::to_string(link.st_ino) + "\t1\t" +
                                 dos::absolutePath("zux-dos.gfc") + "\t" +
                                 dos::absolutePath("zux-dos.cfg") + "\n");
    EXPECT_TRUE(recoverOptionFile(session).ok);
    EXPECT_EQ(folderState(), "store/\nstore/notes.txt: mine\\n\nzux-dos.gfc -> store/notes.txt\n");
}

// What a run leaves that cannot be put back stays, with a box; the user may set it right by
// hand, and the next run then takes only what it wrote, not a file the user made meanwhile.
TEST_F(RunFiles, WhatCannotBePutBackIsShownAndAFileTheUserMakesAfterIsTheirs) {
    for (UserFile kind : {UserFile::none, UserFile::regular}) {
        SCOPED_TRACE(userFileName(kind));
        clean();
        makeUserFile(kind);
        setEmulator("rm zux-dos.cfg && mkdir zux-dos.cfg\n");
        EXPECT_THROW(runzux(session), virt::ScriptExhausted);
        EXPECT_EQ(virt::text(9, 9, 57),
                  "zux-dos.cfg could not be put back in order after the run.");
        if (kind == UserFile::regular) {
            EXPECT_EQ(virt::text(9, 10, 43), "Your own option file is kept as zux-dos.gfc");
            // Until then no run starts over it.
            const std::string before = folderState();
            EXPECT_THROW(runzux(session), virt::ScriptExhausted);
            EXPECT_EQ(virt::text(9, 9, 61),
                      "An earlier run's option files could not be put back in order.");
            EXPECT_EQ(virt::text(9, 10, 42), "Your own option file waits as zux-dos.gfc.");
            EXPECT_EQ(folderState(), before);
        }

        fs::remove("zux-dos.cfg");
        if (kind == UserFile::none) writeFile("zux-dos.cfg", "-vp 700\r\n");
        setEmulator("");
        runzux(session);  // without a box
        EXPECT_EQ(readFile("rec/seen.cfg"), "-vp 100\r\n-cheat ABC-DEF\r\n");
        EXPECT_EQ(folderState(),
                  kind == UserFile::none ? "zux-dos.cfg: -vp 700\\r\\n\n" : atRest(kind));
    }
}

TEST_F(RunFiles, ANameAlikeButForCaseBesideTheUsersFileStopsTheRunWithBothKept) {
    writeFile("zux-dos.cfg", "-vp 500\r\n");
    writeFile("ZUX-DOS.CFG", "-vp 600\r\n");
    EXPECT_THROW(runzux(session), virt::ScriptExhausted);
    EXPECT_EQ(virt::text(9, 9, 53), "Another file answers to zux-dos.cfg, beside your own.");
    EXPECT_EQ(readFile("rec/seen.cfg"), "<none>");
    EXPECT_EQ(folderState(), "ZUX-DOS.CFG: -vp 600\\r\\n\nzux-dos.cfg: -vp 500\\r\\n\n");
}

// ---- mGBA's cheats file beside the cartridge ----

// The user's GAME1.cheats before the run: the kinds of the option file, or only a name alike but
// for case, which mGBA does not read.
enum class UserCheats { none, regular, link, caseVariant };

const char* userCheatsName(UserCheats kind) {
    switch (kind) {
        case UserCheats::none:
            return "no cheats file of the user's";
        case UserCheats::regular:
            return "the user's GAME1.cheats";
        case UserCheats::link:
            return "a link into the user's store";
        case UserCheats::caseVariant:
            return "only a game1.cheats of the user's";
    }
    return "";
}

// The user's own sets, in DOS line ends and without a last one: they must come through as
// they are.
constexpr const char* userSets = "!disabled\r\n# Mine\r\n01FF00C0";
constexpr const char* runSets = "# Lives\nABC-DEF\n";

void makeUserCheats(UserCheats kind) {
    if (kind == UserCheats::regular) writeFile("GAME1.cheats", userSets);
    if (kind == UserCheats::caseVariant) writeFile("game1.cheats", userSets);
    if (kind == UserCheats::link) {
        writeFile("store/mine.cheats", userSets);
        fs::create_symlink("store/mine.cheats", "GAME1.cheats");
    }
}

std::string cheatsAtRest(UserCheats kind) {
    const std::string sets = shown(userSets);
    switch (kind) {
        case UserCheats::none:
            return "";
        case UserCheats::regular:
            return "GAME1.cheats: " + sets + "\n";
        case UserCheats::link:
            return "GAME1.cheats -> store/mine.cheats\nstore/\nstore/mine.cheats: " + sets + "\n";
        case UserCheats::caseVariant:
            return "game1.cheats: " + sets + "\n";
    }
    return "";
}

// A stand-in named mgba: it notes its arguments, the cheats file beside the cartridge as it
// found it and one given with -c; extra is what it does then.
std::string mgbaStandIn(const std::string& extra) {
    return "#!/bin/sh\n"
           "mkdir -p rec\n"
           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > rec/args\n"
           "[ -L GAME1.cheats ] && echo a link > rec/kind\n"
           "[ -e GAME1.cheats ] && cp GAME1.cheats rec/beside\n"
           "while [ $# -gt 0 ]; do [ \"$1\" = -c ] && cp \"$2\" rec/given; shift; done\n" +
           extra;
}

class MgbaCheatsFile : public RunFiles {
   protected:
    void SetUp() override {
        RunFiles::SetUp();
        session.exeName = "EMU\\mgba";
        game->genieDiz[0] = "Lives";
        setMgba("");
    }
    void setMgba(const std::string& extra) {
        writeFile("EMU/mgba", mgbaStandIn(extra));
        ::chmod("EMU/mgba", 0755);
    }
    void clean() {
        for (const auto& e : fs::directory_iterator("."))
            if (e.path().filename() != "EMU") fs::remove_all(e.path());
    }
    static std::string cheatsName() { return mgbaCheatsFile(dos::absolutePath("GAME1.GB")); }
};

TEST_F(MgbaCheatsFile, TheCodesAreBesideTheCartridgeBeforeTheUsersSetsAndTheUsersFileComesBack) {
    struct Emulator {
        const char* name;
        const char* extra;
    };
    const Emulator emulators[] = {
        {"reads it", ""},
        {"writes it in place", "printf '# Its own\\n' > GAME1.cheats\n"},
        {"renames a file of its own over it", "echo x > new.tmp && mv new.tmp GAME1.cheats\n"},
        {"deletes it", "rm GAME1.cheats\n"},
        {"puts a link in its place", "rm GAME1.cheats && ln -s elsewhere GAME1.cheats\n"},
    };
    for (const Emulator& emu : emulators)
        for (UserCheats kind :
             {UserCheats::none, UserCheats::regular, UserCheats::link, UserCheats::caseVariant}) {
            SCOPED_TRACE(std::string(emu.name) + ", " + userCheatsName(kind));
            clean();
            setMgba(emu.extra);
            makeUserCheats(kind);
            runzux(session);  // a box would wait for a key, which the script does not have
            const bool follows = kind == UserCheats::regular || kind == UserCheats::link;
            EXPECT_EQ(readFile("rec/beside"), std::string(runSets) + (follows ? userSets : ""));
            EXPECT_EQ(readFile("rec/kind"), "<none>");  // a file of its own, not the link
            EXPECT_EQ(readFile("rec/given"), "<none>");
            EXPECT_EQ(readFile("rec/args"), "-C\ncheatsPath=\n--\n./GAME1.GB\n");
            EXPECT_EQ(folderState(), cheatsAtRest(kind));
        }
}

// The words of the message box that waits, its lines joined by blanks, up to its key prompt.
std::string boxWords() {
    std::string words;
    for (int row = 9; row <= 22; ++row) {
        std::string line = virt::text(9, row, 65);
        line.erase(line.find_last_not_of(' ') + 1);
        if (line == "Press any key to continue.") break;
        words += (words.empty() ? "" : " ") + line;
    }
    return words;
}

// A run is over when its emulator is: an emulator that outlives its launcher's kill -9 still
// holds the run, so a new launcher leaves its files alone, saying so, until the emulator has
// ended; what it wrote last, under the user's spelling, is the run's.
TEST_F(RunFiles, AnEmulatorThatOutlivesItsKilledLauncherHoldsTheRunUntilItEnds) {
    const std::string ownEnd =
        "kill -9 $PPID\n"
        "i=0; while [ ! -e rec/go ] && [ $i -lt 500 ]; do sleep 0.01; i=$((i + 1)); done\n"
        "printf -- '-vp 9\\r\\n' > ZUX-DOS.CFG\n";
    for (UserFile kind : {UserFile::none, UserFile::regular, UserFile::link}) {
        SCOPED_TRACE(userFileName(kind));
        clean();
        makeUserFile(kind);
        setEmulator(ownEnd);
        EXPECT_EQ(inChild([this] { runzux(session); }), -1);  // killed
        const std::string during = folderState();

        const dos::Result start = recoverOptionFile(session);
        EXPECT_FALSE(start.ok);
        EXPECT_EQ(start.reason,
                  "zux-dos.exe is still running,\n"
                  "started by another launcher or by one that was stopped:\n"
                  "its option file is left as it is until it has ended.");
        EXPECT_EQ(folderState(), during);
        filldefault(session, defaultsOnly);  // from the user's file, wherever the run has it
        EXPECT_EQ(session.cfgdef.vperiod.str(), kind == UserFile::none ? "10000" : "500");
        EXPECT_THROW(runzux(session), virt::ScriptExhausted);
        EXPECT_EQ(boxWords(), "ZUX-DOS is running from another launcher: wait until it has ended.");
        EXPECT_EQ(folderState(), during);

        writeFile("rec/go", "");
        waitForRunEnd();
        EXPECT_TRUE(recoverOptionFile(session).ok);
        EXPECT_EQ(folderState(), atRest(kind));
    }
}

// Runs body where the folder takes no new file: as nobody in a child when the test runs as
// root (whom no mode keeps out), else with the folder's write right taken away.
void inReadOnlyFolder(const std::function<void()>& body) {
    fs::create_directory("rec");  // where the stand-in notes what it got
    if (::geteuid() != 0) {
        fs::permissions(".", fs::perms::owner_write, fs::perm_options::remove);
        body();
        fs::permissions(".", fs::perms::owner_write, fs::perm_options::add);
        return;
    }
    fs::permissions(".", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    ASSERT_EQ(::chown("rec", 65534, 65534), 0);
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        try {
            body();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run as nobody failed";
}

TEST_F(MgbaCheatsFile, WhereTheFileCannotGoBesideTheCodesGoWithDashCAndNothingThereMoves) {
    struct Case {
        const char* name;
        std::function<void()> make;
        bool readOnly = false;
        bool root = false;
    };
    const std::vector<Case> cases = {
        {"a read-only collection", [] { makeUserCheats(UserCheats::regular); }, true},
        {"a link of another user's at the name",
         [] {
             writeFile("theirs.txt", "their secrets\n");
             fs::create_symlink("theirs.txt", "GAME1.cheats");
             ASSERT_EQ(::lchown("GAME1.cheats", 65534, 65534), 0);
         },
         false, true},
        {"a folder at the name", [] { fs::create_directory("GAME1.cheats"); }},
        {"a file of the user's at the backup's name",
         [] {
             makeUserCheats(UserCheats::regular);
             writeFile("GAME1.cheats.zuxl", "mine too\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.root && ::geteuid() != 0) {
            std::printf("skipped (needs root): %s\n", c.name);
            continue;
        }
        clean();
        c.make();
        const std::string before = folderState();
        if (c.readOnly)
            inReadOnlyFolder([this] { runzux(session); });
        else
            runzux(session);  // no box: mGBA's fault at its exit after -c is not shown
        EXPECT_EQ(readFile("rec/given"), runSets);
        EXPECT_EQ(readFile("rec/args").substr(0, 3), "-c\n");
        EXPECT_EQ(folderState(), before);
    }
}

// The stand-in ends as mGBA 0.10 does after -c: the C library's message, then SIGABRT.
TEST_F(MgbaCheatsFile, OnlyMgbasOwnFaultAtItsExitAfterDashCGoesWithoutABox) {
    fs::create_directory("GAME1.cheats");  // the codes go with -c
    setMgba("echo 'free(): double free detected in tcache 2' >&2\nkill -ABRT $$\n");
    runzux(session);
    EXPECT_EQ(readFile("rec/given"), runSets);

    setMgba("echo 'Segmentation fault in the core' >&2\nkill -ABRT $$\n");
    EXPECT_THROW(runzux(session), virt::ScriptExhausted);
    EXPECT_EQ(virt::text(9, 9, 26), "EMU\\mgba was ended by SIGA");
}

// Where the child launcher is stopped, as a kill -9 stops it.
SetAside cheatsRun() {
    return cheatsguard(mgbaCheatsFile(dos::absolutePath("GAME1.GB")));
}

void runCheatsUntil(SetAside& run, Stop stop) {
    const std::string name = run.name();
    if (begincheats(run).outcome != CheatsBegin::Outcome::beside) ::_exit(1);
    if (stop == Stop::aside) return;
    dos::OutFile out;
    if (!out.create(name, false, dos::OutFile::Kind::fresh) || !out.write(runSets) || !out.commit())
        ::_exit(1);
    if (stop == Stop::written) return;
    run.noteWritten();
    if (stop == Stop::noted) return;
    writeFile("new.tmp", "# Its own\n");
    fs::rename("new.tmp", name);
}

TEST_F(MgbaCheatsFile, AStartAfterAKillAtAnyStepPutsTheUsersFileBack) {
    struct Case {
        const char* name;
        Stop stop;
    };
    const Case cases[] = {
        {"with the user's file aside", Stop::aside},
        {"with the run's file written, its identity not yet noted", Stop::written},
        {"with the run's file noted", Stop::noted},
        {"after mGBA renamed a file of its own over it", Stop::replaced},
    };
    for (const Case& c : cases)
        for (UserCheats kind :
             {UserCheats::none, UserCheats::regular, UserCheats::link, UserCheats::caseVariant}) {
            SCOPED_TRACE(std::string(c.name) + ", " + userCheatsName(kind));
            clean();
            makeUserCheats(kind);
            ASSERT_EQ(inChild([&] {
                          SetAside run = cheatsRun();
                          runCheatsUntil(run, c.stop);
                          ::_exit(0);
                      }),
                      0);
            EXPECT_NE(folderState(), cheatsAtRest(kind));
            EXPECT_TRUE(recoverOptionFile(session).ok);
            EXPECT_EQ(folderState(), cheatsAtRest(kind));
        }
}

TEST_F(MgbaCheatsFile, AnotherLaunchersRunWithCodesFromTheFolderIsWaitedFor) {
    makeUserCheats(UserCheats::regular);
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ::close(go[1]);
        SetAside run = cheatsRun();
        runCheatsUntil(run, Stop::noted);
        char byte = 1;
        if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) < 0) ::_exit(1);
        ::_exit(endcheats(run) ? 0 : 1);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    const std::string during = folderState();

    EXPECT_FALSE(recoverOptionFile(session).ok);
    EXPECT_THROW(runzux(session), virt::ScriptExhausted);
    EXPECT_EQ(boxWords(),
              "mGBA is running with codes from another launcher: wait until it has ended.");
    EXPECT_EQ(readFile("rec/args"), "<none>");
    EXPECT_EQ(folderState(), during);

    ::close(go[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(ready[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(folderState(), cheatsAtRest(UserCheats::regular));
}

TEST_F(MgbaCheatsFile, WhatCannotBePutBackIsShownAndNoRunWithCodesStartsOverIt) {
    makeUserCheats(UserCheats::regular);
    setMgba("rm GAME1.cheats && mkdir GAME1.cheats\n");
    EXPECT_THROW(runzux(session), virt::ScriptExhausted);
    EXPECT_EQ(boxWords(), cheatsName() +
                              " could not be put back in order after the run. Your own cheats "
                              "file is kept as " +
                              cheatsName() + ".zuxl.");
    EXPECT_EQ(readFile("GAME1.cheats.zuxl"), userSets);

    setMgba("");
    fs::remove_all("rec");
    EXPECT_THROW(runzux(session), virt::ScriptExhausted);
    EXPECT_EQ(boxWords(),
              "An earlier run's cheats files could not be put back in order. Your own "
              "cheats file waits as " +
                  cheatsName() + ".zuxl. The game was not run.");
    EXPECT_EQ(readFile("rec/beside"), "<none>");

    // Once the user has taken the folder away, the next run puts the file back first.
    fs::remove("GAME1.cheats");
    runzux(session);
    EXPECT_EQ(readFile("rec/beside"), std::string(runSets) + userSets);
    EXPECT_EQ(folderState(), cheatsAtRest(UserCheats::regular));
}

TEST_F(MgbaCheatsFile, AFailedRunShowsTheEmulatorsWholeLastLineAsTheLocaleSpellsIt) {
    // Longer than two lines of the box, in UTF-8, with a character that CP437 lacks.
    std::string said = "Could not load ./Caf\u00e9 \u00fcber \u20ac:";
    for (int i = 0; i < 12; ++i) said += " word" + std::to_string(i);
    setMgba("echo 'loading' >&2\nprintf '%s\\n' '" + said + "' >&2\nexit 3\n");
    struct Case {
        bool utf8;
        const char* shown;  // how the start of the line reads in the box
    };
    for (const Case& c : {Case{true, "Could not load ./Caf\u00e9 \u00fcber ?:"},
                          Case{false, "Could not load ./Caf?? ??ber ???:"}}) {
        SCOPED_TRACE(c.utf8 ? "a UTF-8 locale" : "an 8-bit locale");
        virt::utf8Locale(c.utf8);
        EXPECT_THROW(runzux(session), virt::ScriptExhausted);
        std::string rest;
        for (int i = 0; i < 12; ++i) rest += " word" + std::to_string(i);
        EXPECT_EQ(boxWords(), "EMU\\mgba ended with exit status 3 " + std::string(c.shown) + rest);
    }
}

}  // namespace
