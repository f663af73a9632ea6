// The command interpreter stand-in, with stand-in programs written as shell scripts into a
// fresh folder: arguments arrive literally, "y" arrives on standard input, and a program that
// cannot be started says so.
#include "dos/command.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dos/virtual.h"
#include "tempfolder.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeProgram(const fs::path& path, const std::string& script, bool executable = true) {
    std::ofstream(path, std::ios::binary) << script;
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read);
}

// Records its arguments, one a line, its standard input, and whether its standard output
// goes nowhere; the files land in the folder it was started in.
const char* const recorder =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$@\" > args.out\n"
    "cat > stdin.out\n"
    "if [ /dev/stdout -ef /dev/null ]; then echo discarded > stdout.out; fi\n"
    "exit 7\n";

class DosCommand : public testing::Test {
   protected:
    void SetUp() override { dos::virt::reset(); }
    TempFolder folder_{"doscommand-test"};
};

TEST_F(DosCommand, TheProgramGetsItsArgumentsLiterallyAndYOnItsInput) {
    writeProgram("zux-dos.exe", recorder);
    const std::vector<std::string> args{"-sound", "x;id>y.gb", "two words", "$HOME", "*", ""};
    int suspendsBefore = dos::virt::suspends();

    dos::RunResult result = dos::runProgram("ZUX-DOS.EXE", args, "y\n");
    ASSERT_TRUE(result.started) << result.error;
    EXPECT_EQ(result.status, 7);
    EXPECT_EQ(readFile("args.out"), "-sound\nx;id>y.gb\ntwo words\n$HOME\n*\n\n");
    EXPECT_EQ(readFile("stdin.out"), "y\n");
    EXPECT_EQ(readFile("stdout.out"), "discarded\n");
    EXPECT_FALSE(fs::exists("y"));
    EXPECT_FALSE(fs::exists("y.gb"));
    EXPECT_EQ(dos::virt::suspends(), suspendsBefore + 1);  // the screen was left for the run

    // A name with a directory part is mapped like any DOS name; a bare one is also looked for
    // on PATH.
    fs::create_directory("Emu");
    writeProgram("Emu/zux.exe", recorder);
    result = dos::runProgram("EMU\\ZUX.EXE", {"game.gb"}, "y\n");
    EXPECT_TRUE(result.started && result.status == 7) << result.error;
    EXPECT_EQ(readFile("args.out"), "game.gb\n");
    result = dos::runProgram("true", {}, "y\n");
    EXPECT_TRUE(result.started && result.status == 0) << result.error;
}

// An emulator's own environment for a run: a name given replaces ours, the rest is ours.
TEST_F(DosCommand, TheProgramGetsTheEnvironmentAsked) {
    ::setenv("ZUXL_TEST_KEPT", "ours", 1);
    ::setenv("ZUXL_TEST_SET", "ours", 1);
    writeProgram("env.sh", "#!/bin/sh\nenv | grep '^ZUXL_TEST_' | sort > env.out\n");
    dos::RunResult result =
        dos::runProgram("./env.sh", {}, "", false, {"ZUXL_TEST_SET=its", "ZUXL_TEST_NEW=a=b"});
    ASSERT_TRUE(result.started && result.status == 0) << result.error;
    EXPECT_EQ(readFile("env.out"), "ZUXL_TEST_KEPT=ours\nZUXL_TEST_NEW=a=b\nZUXL_TEST_SET=its\n");
    ::unsetenv("ZUXL_TEST_KEPT");
    ::unsetenv("ZUXL_TEST_SET");
}

// The file a cartridge's DOS link leads to, from the link's own folder, along a chain of links;
// anything else as it stands, a dangling link too.
TEST_F(DosCommand, FollowLinksGivesTheTargetInItsOwnFolder) {
    fs::create_directories("carts/long");
    std::ofstream("carts/long/Game (World).gb") << "rom";
    std::ofstream("carts/PLAIN.GB") << "rom";
    fs::create_symlink("long/Game (World).gb", "carts/NEAR.GB");
    fs::create_symlink("NEAR.GB", "carts/CHAIN.GB");
    fs::create_symlink(fs::absolute("carts/PLAIN.GB"), "carts/FAR.GB");
    fs::create_symlink("nowhere.gb", "carts/DANGLE.GB");
    struct Case {
        std::string path, followed;
    } cases[] = {
        {"./carts/NEAR.GB", "./carts/long/Game (World).gb"},
        {"carts/CHAIN.GB", "carts/long/Game (World).gb"},
        {"carts/FAR.GB", fs::absolute("carts/PLAIN.GB").string()},
        {"carts/PLAIN.GB", "carts/PLAIN.GB"},
        {"carts/DANGLE.GB", "carts/DANGLE.GB"},
        {"carts/MISSING.GB", "carts/MISSING.GB"},
    };
    for (const Case& c : cases) EXPECT_EQ(dos::followLinks(c.path), c.followed) << c.path;
}

TEST_F(DosCommand, AProgramThatCannotBeStartedIsReported) {
    writeProgram("plain.exe", recorder, false);
    writeProgram("junk.exe",
                 "\x7F"
                 "ELF but nothing more");
    fs::create_directory("dir.exe");
    for (const char* program : {"missing.exe", "plain.exe", "junk.exe", "dir.exe", "NONE\\X.EXE"}) {
        dos::RunResult result = dos::runProgram(program, {"game.gb"}, "y\n");
        EXPECT_FALSE(result.started) << program;
        EXPECT_FALSE(result.error.empty()) << program;
    }
    EXPECT_FALSE(fs::exists("args.out"));
}

TEST_F(DosCommand, ACtrlCDuringTheRunIsForTheProgramNotForUs) {
    // The program interrupts its parent (as a Ctrl-C on the terminal would reach both), which
    // must survive it, then itself, which must end by it.
    writeProgram("zux.exe",
                 "#!/bin/sh\n"
                 "kill -INT $PPID\n"
                 "kill -INT $$\n"
                 "exit 3\n");
    struct sigaction before {};
    ::sigaction(SIGINT, nullptr, &before);

    dos::RunResult result = dos::runProgram("zux.exe", {}, "y\n");
    ASSERT_TRUE(result.started) << result.error;
    EXPECT_EQ(result.status, -1);  // ended by the signal, not by exit 3
    struct sigaction after {};
    ::sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
