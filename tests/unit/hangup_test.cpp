// A hang-up or a stop request on the virtual console: every wait ends at once without taking an
// answer, and the session still ends as after a confirmed exit, with the launcher file written.
// Each case runs in a child process under a watchdog, so a wait that never ends fails the test
// instead of hanging it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/virtual.h"
#include "launcher/codemenu.h"
#include "launcher/entry.h"
#include "launcher/gameboxes.h"
#include "launcher/lineedit.h"
#include "launcher/options.h"
#include "launcher/refscreens.h"
#include "launcher/submenu.h"
#include "launcher/zl_scrn.h"
#include "launcher/zuxl.h"
#include "tests/unit/launcher_fixture.h"
#include "tests/unit/screen_fixture.h"

using namespace dos;
using namespace std::string_literals;
using launchertest::readFile;
using launchertest::writeFile;

namespace {

constexpr int watchdogSeconds = 5;

// What body returns, from a child process; "<hung>" when the watchdog had to end it,
// "<script ran out>" when it still waited for a step after the hang-up.
std::string inChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "<no pipe>";
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(watchdogSeconds);
        std::string out;
        try {
            out = body();
        } catch (const virt::ScriptExhausted&) {
            out = "<script ran out>";
        }
        for (std::size_t done = 0; done < out.size();) {
            ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) out.append(chunk, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? "<hung>"
                                           : "<signal " + std::to_string(WTERMSIG(status)) + ">";
    return out;
}

// The hang-up as the waiting loop meets it: the next step of the script, or already there with
// keys typed ahead that would answer the dialog.
enum class Arrival { nextStep, withTypeAhead };

void hangUp(Arrival how, std::string_view typeAhead) {
    if (how == Arrival::nextStep) {
        virt::hangup();
        return;
    }
    for (unsigned char c : typeAhead) queueKey(c);
    requestHangup();
}

class Hangup : public launchertest::LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        session.exeName = "zux-dos.exe";
        session.gamePath = ".\\";
        game = launchertest::addGame(session, "GAME1.GB");
        game->gameDiz[0] = "Kept";
        game->genieCode[0] = "ABC-DEF";
        session.current = game;
        filldefault(session, 0);
    }
    gbfile* game = nullptr;
};

TEST_F(Hangup, EveryDialogAndWaitEndsAtOnceWithoutAnAnswer) {
    struct Case {
        const char* name;
        std::string typeAhead;  // what would answer it, were it read
        std::function<std::string()> body;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"confirm", "y", [] { return std::to_string(confirm("Save?")); }, "0"},
        {"getnumber", "5", [] { return std::to_string(getnumber(0, 9, "Which?")); }, "99"},
        {"getinput keeps the old text", "new\r",
         [] {
             Text<20> field = "old";
             getinput(field, 5, 10, 19);
             return field.str();
         },
         "old"},
        {"title wait", "k", [] { return waitinput(false, true), std::string("back"); }, "back"},
        {"wait after a release", "k", [] { return waitinput(true, true), std::string("back"); },
         "back"},
        {"saved-file message", "k", [] { return filedone("GAME1.DAT"), std::string("back"); },
         "back"},
        {"help screen", "k", [] { return drawhelp(), std::string("back"); }, "back"},
        {"colour screen", "k", [] { return drawcolor(), std::string("back"); }, "back"},
        {"submenu", "sy",
         [this] { return submenu(session), std::string("back ") + readFile("GAME1.dat"); },
         "back <none>"},
        {"code menu does not run the game", "\r",
         [this] {
             int16_t ran = geniemenu(session);
             return std::to_string(ran) + " " + std::to_string(virt::suspends());
         },
         "0 0"},
    };
    for (const Case& c : cases)
        for (bool mouse : {false, true})
            for (Arrival how : {Arrival::nextStep, Arrival::withTypeAhead}) {
                SCOPED_TRACE(std::string(c.name) + (mouse ? ", mouse" : ", keyboard") +
                             (how == Arrival::nextStep ? ", as it waits" : ", keys typed ahead"));
                std::string got = inChild([&] {
                    std::filesystem::remove("GAME1.dat");
                    screentest::start(mouse);
                    // A button still held from the command that opened the dialog.
                    if (mouse) virt::mousePress(1, 1);
                    hangUp(how, c.typeAhead);
                    return c.body();
                });
                EXPECT_EQ(got, c.result);
            }
}

// Whole sessions: the hang-up comes at a point of the road, after some work the user did.
class HangupSession : public launchertest::LauncherTest {
   protected:
    // Two cartridges, the first with a description; set up afresh for every case, since the
    // children's writes stay on the disk.
    static void folder() {
        writeFile("zuxl.cfg", launchertest::crlf("zux-dos.exe\n.\\\n*A.GB\nold line\n**\n"));
        writeFile("A.GB", "cart");
        writeFile("B.GB", "cart");
    }
    // zuxlMain's status, the launcher file and whether the screen was left cleared.
    static std::string launcherRun() {
        std::string zuxl = "zuxl";
        char* argv[] = {zuxl.data()};
        int status = zuxlMain(1, argv);
        bool cleared = true;
        for (int row = 1; row <= screenHeight; ++row)
            for (int col = 1; col <= screenWidth; ++col)
                cleared = cleared && cellAt(col, row) == Cell{' ', 7};
        return std::to_string(status) + (cleared ? " cleared\n" : " not cleared\n") +
               readFile("zuxl.cfg");
    }
};

TEST_F(HangupSession, EndsAsAConfirmedExitAndWritesWhatWasEdited) {
    struct Case {
        const char* name;
        std::string keys;  // typed before the hang-up
        std::string file;  // the launcher file afterwards, line ends as LF
    };
    const std::string head = "zux-dos.exe\n.\\\n";
    const std::vector<Case> cases = {
        {"at the title", "", head + "*A.GB\nold line\n**\n"},
        {"at the main screen", "k", head + "*A.GB\nold line\n**\n"},
        {"at the exit question", "k\x1b", head + "*A.GB\nold line\n**\n"},
        // Second game, submenu, edit: one line typed, three kept empty, saved.
        {"in the submenu after an edited description", "k"s + '\0' + "\x50\rEBee\r\r\r\rY",
         head + "*A.GB\nold line\n*B.GB\nBee\n**\n"},
        // An edit not yet confirmed is not the user's word: the old text stays.
        {"while a description is typed", "k\rE\b\b\b\bnew", head + "*A.GB\nold line\n**\n"},
        {"in the code menu after an edited code", "k\r\rE0ABC-DEF\rHi\rY",
         head + "*A.GB\nold line\n!GG codes\nABC-DEF Hi\n**\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string got = inChild([&] {
            folder();
            virt::reset(false);
            virt::keys(c.keys);
            virt::hangup();
            return launcherRun();
        });
        EXPECT_EQ(got, "0 cleared\n" + launchertest::crlf(c.file));
    }
}

// The stand-in for the terminal backend's handler: a stop request only raises the flag.
void onStop(int) {
    requestHangup();
}

TEST_F(HangupSession, DuringARunWaitsForTheEmulatorThenPutsTheOptionFileBack) {
    // The emulator asks the launcher to stop, then goes on for a while: the user's option file
    // must still be aside when it ends.
    writeFile("zux-dos.exe",
              "#!/bin/sh\n"
              "kill -TERM $PPID\n"
              "sleep 0.3\n"
              "[ -f zux-dos.gfc ] && echo aside > state.txt\n");
    ::chmod("zux-dos.exe", 0755);
    writeFile("zux-dos.cfg", "-vp 500\r\n");
    folder();
    std::string got = inChild([] {
        struct sigaction sa {};
        sa.sa_handler = onStop;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGTERM, &sa, nullptr);
        virt::reset(false);
        virt::keys("k\r\r\r");  // title, submenu, code menu, run
        std::string ended = launcherRun();
        return ended + "|" + readFile("state.txt") + "|" + readFile("zux-dos.cfg") + "|" +
               readFile("zux-dos.gfc");
    });
    EXPECT_EQ(got, "0 cleared\n" + launchertest::crlf("zux-dos.exe\n.\\\n*A.GB\nold line\n**\n") +
                       "|aside\n|-vp 500\r\n|<none>");
}

}  // namespace
