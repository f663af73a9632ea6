// zuxl's own command line (--help, --version) and its refusal of terminals it cannot drive:
// the real binary, started without a controlling terminal in a fresh folder, so that anything
// that needed the terminal or wrote a file would show.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dos/virtual.h"
#include "launcher/entry.h"
#include "launcher/zuxl.h"
#include "launcher_fixture.h"
#include "tempfolder.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    std::string out, err;
    int status = -1;
};

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs zuxl with args and exactly the environment env, in a session of its own (no terminal),
// its output kept outside the current folder.
Outcome runZuxl(const std::vector<std::string>& args, std::vector<std::string> env,
                const fs::path& outside) {
    std::vector<std::string> words{"zuxl"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    fs::path out = outside / "stdout", err = outside / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid;
    Outcome run;
    int rc = posix_spawn(&pid, ZUXL_PATH, &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = slurp(out);
    run.err = slurp(err);
    return run;
}

bool emptyFolder(const fs::path& dir) {
    return fs::directory_iterator(dir) == fs::directory_iterator();
}

class ZuxlCommandLine : public testing::Test {
   protected:
    void SetUp() override {
        fs::create_directory(outside_.path() / "run");
        fs::current_path(outside_.path() / "run");
    }
    fs::path outside() const { return outside_.path(); }
    TempFolder outside_{"zuxl-cmdline"};
};

}  // namespace

TEST_F(ZuxlCommandLine, HelpAndVersionAloneAreAnsweredWithoutATerminalOrAFile) {
    struct Row {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> outHas;  // empty: nothing on standard output
    } rows[] = {
        {{"--help"},
         0,
         {"Usage: zuxl", "Ctrl-Z", "PgUp", "zuxl.cfg", "ZUXL_DOSBOX", "ZUXL_DRIVE_"}},
        {{"--version"}, 0, {std::string("zuxl (ZUX Launcher) ") + ZUX_VERSION + "\n"}},
        // Not the launcher's own: they are the emulator's, so the launcher goes on to start,
        // which it cannot do here.
        {{"--help", "x"}, 1, {}},
        {{"-h"}, 1, {}},
        {{"--version", "--help"}, 1, {}},
    };
    for (const Row& r : rows) {
        std::string what = r.args[0] + (r.args.size() > 1 ? " " + r.args[1] : "");
        // TERM=dumb: the answer needs no terminal at all.
        Outcome run = runZuxl(r.args, {"TERM=dumb", "PATH=/usr/bin:/bin"}, outside());
        EXPECT_EQ(run.status, r.status) << what;
        for (const std::string& text : r.outHas)
            EXPECT_NE(run.out.find(text), std::string::npos) << what << " lacks " << text;
        if (r.outHas.empty()) {
            EXPECT_EQ(run.out, "") << what;
        } else {
            EXPECT_EQ(run.err, "") << what;
        }
        EXPECT_TRUE(emptyFolder(".")) << what;
    }
}

TEST_F(ZuxlCommandLine, TerminalsThatCannotShowTheScreenAreRefusedBeforeAnyFile) {
    // A terminfo entry of our own that knows no cursor addressing.
    fs::path terminfo = outside() / "terminfo";
    std::ofstream(outside() / "nocup.src") << "nocup|no cursor addressing,\n\tcols#80, lines#24, "
                                              "clear=\\E[H\\E[2J, bel=^G,\n";
    std::string tic =
        "tic -o '" + terminfo.string() + "' '" + (outside() / "nocup.src").string() + "'";
    ASSERT_EQ(std::system(tic.c_str()), 0) << tic;
    struct Row {
        std::vector<std::string> env;
        std::string err;
    } rows[] = {
        {{"TERM=dumb"}, "zuxl: this terminal (TERM=dumb) cannot show a full-screen program\n"},
        {{}, "zuxl: this terminal (TERM is not set) cannot show a full-screen program\n"},
        {{"TERM=nocup", "TERMINFO=" + terminfo.string()},
         "zuxl: this terminal (TERM=nocup) cannot show a full-screen program\n"},
        {{"TERM=no-such-terminal"},
         "zuxl: this terminal (TERM=no-such-terminal) is not known: no terminfo entry of that "
         "name\n"},
        // A terminal type that would do, but no terminal: the session has none.
        {{"TERM=xterm"}, "zuxl: this program needs a terminal (/dev/tty cannot be opened)\n"},
    };
    for (const Row& r : rows) {
        Outcome run = runZuxl({}, r.env, outside());
        EXPECT_EQ(run.status, 1) << r.err;
        EXPECT_EQ(run.err, r.err);
        EXPECT_EQ(run.out, "") << r.err;
        EXPECT_TRUE(emptyFolder(".")) << r.err;
    }
}

class ZuxlArguments : public launchertest::LauncherTest {};

// Anything but a sole --help or --version is the emulator's, as every argument always was: a
// DOS program gets them joined into its command tail, a native one each as it was typed.
TEST_F(ZuxlArguments, OnlyASoleOptionIsTheLaunchersOwn) {
    struct Row {
        std::vector<std::string> args;
        std::string pass;
        std::vector<std::string> each;
    } rows[] = {
        {{"zuxl", "--help", "x"}, " --help x ", {"--help", "x"}},
        {{"zuxl", "-h"}, " -h ", {"-h"}},
        {{"zuxl", "x", "--version"}, " x --version ", {"x", "--version"}},
        {{"zuxl", "a b", "c"}, " a b c ", {"a b", "c"}},
    };
    for (Row& r : rows) {
        launchertest::writeFile("zuxl.cfg", "ZUX.EXE\r\n.\\\r\n**\r\n");
        dos::virt::reset(false);
        dos::virt::keys("k\x1bYk");  // title, exit question, yes, goodbye
        std::vector<char*> argv;
        for (std::string& a : r.args) argv.push_back(a.data());
        EXPECT_EQ(zuxlMain(session, static_cast<int>(argv.size()), argv.data()), 0);
        EXPECT_EQ(session.exePass.str(), r.pass);
        EXPECT_EQ(session.exeArgs, r.each) << r.pass;
        newSession();
    }
}
