// Files that cannot be written: the launcher file and the option files on a full disk or with no
// folder to go to. The launcher file's write ends the program with its message and status 1;
// an option file's is reported and the program goes on. Either way the user's old file is
// still whole afterwards. A full disk is a file size limit in a child process, which binds root
// as well (permissions would not).
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/virtual.h"
#include "launcher/catalogue.h"
#include "launcher/cfgfile.h"
#include "launcher/codemenu.h"
#include "launcher/entry.h"
#include "launcher/options.h"
#include "launcher/zl_scrn.h"
#include "launcher/zuxl.h"
#include "tests/unit/launcher_fixture.h"

using namespace launchertest;

namespace {

struct Ending {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out;  // what it wrote to standard output
};

constexpr uid_t nobody = 65534;

// Runs body in a child process whose files cannot grow beyond limit bytes (0: no limit), as the
// user nobody when asNobody; the launcher's fatal path ends it.
Ending inChild(long limit, const std::function<void()>& body, bool asNobody = false) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], 1);
        ::alarm(10);
        if (limit > 0) {
            ::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit then fails with EFBIG
            rlimit small{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        if (asNobody && (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
                         ::setresuid(nobody, nobody, nobody) != 0))
            ::_exit(99);
        body();
        std::fflush(stdout);
        ::_exit(0);
    }
    ::close(fds[1]);
    Ending e;
    char chunk[512];
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) e.out.append(chunk, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) e.status = WEXITSTATUS(status);
    return e;
}

// The lines of the message box that waits, up to its key prompt.
std::string boxText() {
    std::string text;
    for (int row = 9; row <= 11; ++row) {
        std::string line = dos::virt::text(9, row, 65);
        line.erase(line.find_last_not_of(' ') + 1);
        if (line == "Press any key to continue.") break;
        text += line + "\n";
    }
    return text;
}

std::vector<std::string> listing() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class WriteFailure : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        session.exeName = "zux-dos.exe";
        session.gamePath = ".\\";
        game = addGame(session, "GAME.GB");
        session.current = game;
        game->gameDiz[0] = "A description long enough to pass the limit on its own";
        game->genieCode[0] = "ABC-DEF";
        game->genieActive[0] = 1;
        session.mainset = settings{};
        session.mainset.vperiod = "100";
        session.mainset.bground = std::string(59, 'B');
    }
    gbfile* game = nullptr;
};

TEST_F(WriteFailure, TheOldFileStaysWholeAndOnlyTheLauncherFileEndsTheProgram) {
    const std::string oldCfg = crlf("zux-dos.exe\n.\\\n*GAME.GB\nthe user's words\n**\n");
    const std::string oldOptions = "-vp 500\r\n";
    using Files = std::vector<std::pair<std::string, std::string>>;
    const Files untouched = {{"GAME.dat", oldOptions},
                             {"zux-dos.cfg", oldOptions},
                             {"zux-dos.exe", "#!/bin/sh\n"},
                             {"zuxl.cfg", oldCfg}};
    // An option file's write gives its reason; the child prints it.
    auto saveGameOptions = [this](const char* file) {
        dos::Result saved = savecfg(session, file, 0);
        std::printf("%d %s\n", saved.ok, saved.reason.c_str());
    };
    struct Case {
        const char* name;
        long limit;
        std::function<void()> body;
        int status;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"launcher file, refused at the final flush", 40, [this] { savediz(session); }, 1,
         "Error writing to ZUXL.CFG file!\n"},
        {"launcher file, refused while writing", 40,
         [this] {
             // More than the stream's buffer, so a write fails before the final flush.
             for (int i = 0; i < 1000; ++i)
                 addGame(session, "G" + std::to_string(i) + ".GB")->gameDiz[0] = "x";
             savediz(session);
         },
         1, "Error writing to ZUXL.CFG file!\n"},
        {"game option file", 20, [&] { saveGameOptions("GAME.dat"); }, 0, "0 File too large\n"},
        {"game option file in a folder that is not there", 0,
         [&] { saveGameOptions("NOPE\\GAME.dat"); }, 0, "0 No such file or directory\n"},
        // The run stops at the box; the user's file is back under its own name by then.
        {"emulator option file at a run", 20,
         [this] {
             try {
                 runzux(session);
             } catch (const dos::virt::ScriptExhausted&) {
                 std::fputs(boxText().c_str(), stdout);
             }
         },
         0, "Error writing to zux-dos.cfg file!\nFile too large\nThe game was not run.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
        for (const auto& [file, bytes] : untouched) writeFile(file, bytes);
        ::chmod("zux-dos.exe", 0755);

        Ending e = inChild(c.limit, [&] {
            dos::virt::reset(false);
            c.body();
        });
        EXPECT_EQ(e.status, c.status);
        EXPECT_EQ(e.out, c.out);
        // No temporary file is left behind either.
        // The lock file of a run stays with its record (cut short by the limit) for the next
        // start.
        Files after;
        for (const std::string& file : listing()) after.emplace_back(file, readFile(file));
        EXPECT_EQ(after, untouched);
    }
}

TEST_F(WriteFailure, ALauncherFileThatCannotBeCreatedAtTheFirstStartEndsTheProgram) {
    // The defaults take 20 bytes.
    Ending e = inChild(8, [this] {
        dos::virt::reset(false);
        getcfg(session);
    });
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.out, "ZUXL: Error creating ZUXL.CFG file!\n");
    EXPECT_EQ(listing(), std::vector<std::string>{});
}

}  // namespace

// zuxl.cfg in a folder that takes no new file (a shared collection), or behind another user's
// link: a box at start says whether what is typed can be saved, and the session goes on. A
// file that is ours to write is written in place at exit.
TEST_F(WriteFailure, AFileThatCannotBeReplacedIsSaidAtStartAndWrittenInPlaceWhenItCanBe) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's folder needs root";
    const std::string start = crlf("zux-dos.exe\n.\\\n*GAME.GB\nfrom the start\n**\n");
    const std::string typed = crlf("zux-dos.exe\n.\\\n*GAME.GB\ntyped\n**\n");
    struct Case {
        const char* name;
        bool asNobody;
        uid_t fileOwner;
        bool link;  // zuxl.cfg a link of nobody's to REAL.CFG
        bool type;
        std::string box, out, cfgAfter;
        int status;
    } cases[] = {
        {"the file is ours, the folder is not", true, nobody, false, true, "", "", typed, 0},
        {"neither is ours", true, 0, false, true,
         "ZUXL.CFG cannot be written: Permission denied.\n"
         "What is typed in this session goes to another file.\n",
         "Error writing to ZUXL.CFG file!\n", start, 1},
        {"neither is ours, nothing typed", true, 0, false, false,
         "ZUXL.CFG cannot be written: Permission denied.\n"
         "What is typed in this session goes to another file.\n",
         "", start, 0},
        {"another user's link", false, 0, true, true,
         "ZUXL.CFG cannot be written:\n"
         "zuxl.cfg is a link owned by another user.\n"
         "What is typed in this session goes to another file.\n",
         "ZUXL.CFG could not be written (zuxl.cfg is a link owned by\n"
         "another user) and is left as it was.\n"
         "This session's descriptions and codes are in zuxl-1.cfg.\n",
         start, 0},
    };
    namespace fs = std::filesystem;
    fs::permissions(".", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
        writeFile("GAME.GB", "cart");
        const char* real = c.link ? "REAL.CFG" : "zuxl.cfg";
        writeFile(real, start);
        ASSERT_EQ(::chown(real, c.fileOwner, c.fileOwner), 0);
        if (c.link) {
            fs::create_symlink("REAL.CFG", "zuxl.cfg");
            ASSERT_EQ(::lchown("zuxl.cfg", nobody, nobody), 0);
        }
        Ending e = inChild(
            0,
            [&] {
                dos::virt::reset(false);
                newSession();
                getcfg(session);
                session.first = new gbfile{};
                getgames(session);
                try {
                    checkcfgwritable(session);
                } catch (const dos::virt::ScriptExhausted&) {
                    std::fputs(boxText().c_str(), stdout);
                }
                if (c.type) session.first->next->gameDiz[0] = "typed";
                try {
                    savediz(session);
                } catch (const dos::virt::ScriptExhausted&) {
                    std::fputs(boxText().c_str(), stdout);
                }
            },
            c.asNobody);
        EXPECT_EQ(e.out, c.box + c.out);
        EXPECT_EQ(e.status, c.status);
        EXPECT_EQ(readFile(real), c.cfgAfter);
        // Where another user's link stands, the session goes to a new file beside it.
        EXPECT_EQ(listing(), c.link ? (std::vector<std::string>{"GAME.GB", "REAL.CFG", "zuxl-1.cfg",
                                                                "zuxl.cfg"})
                                    : (std::vector<std::string>{"GAME.GB", "zuxl.cfg"}));
        if (c.link) {
            EXPECT_EQ(readFile("zuxl-1.cfg"), typed);
        }
    }
}
