// The mGBA adapter: which programs it serves, the cheats file and the argument list it makes
// from the options and the codes, and the real mGBA taking them where it is installed.
#include "launcher/mgba.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cart/cheatfile.h"
#include "cart/emulatorcodes.h"
#include "launcher/options.h"
#include "tests/unit/launcher_fixture.h"

using launchertest::readFile;
using launchertest::writeFile;

namespace {

using Args = std::vector<std::string>;

std::string joined(const Args& args) {
    std::string text;
    for (const std::string& a : args) text += (text.empty() ? "" : " ") + a;
    return text;
}

class MgbaAdapter : public launchertest::LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        session.exeName = "none.exe";
        filldefault(session, 0);
        builtin = session.mainset;
        game = launchertest::addGame(session, "GAME.GB");
    }
    settings builtin;
    gbfile* game = nullptr;
};

TEST(MgbaProgram, RecognisedByItsBaseNameInAnyFolderAndCase) {
    struct Case {
        const char* program;
        bool served;
    };
    const Case cases[] = {
        {"mgba", true},        {"/usr/games/mgba", true}, {"EMU\\MGBA-QT", true},
        {"../bin/mGBA", true}, {"mgba-sdl", false},       {"xmgba", false},
        {"mgba.exe", false},   {"zux-dos.exe", false},    {"mgba\\zux-dos.exe", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isMgba(c.program), c.served) << c.program;
}

TEST_F(MgbaAdapter, OptionsBecomeMgbasOwnBetweenTheLaunchersArgumentsAndTheCartridge) {
    struct Case {
        const char* name;
        std::function<void(settings&)> change;
        const char* options;  // what stands between the cheats file and "--"
    };
    const std::vector<Case> cases = {
        {"built-in defaults", [](settings&) {}, ""},
        {"a colour name in any case", [](settings& s) { s.color0 = "red"; },
         "-C gb.pal[0]=0xFF5555"},
        {"#RRGGBB onto both sprite palettes", [](settings& s) { s.scolor2 = "#12ab9F"; },
         "-C gb.pal[6]=0x12AB9F -C gb.pal[10]=0x12AB9F"},
        {"a window colour where the regular one is the default",
         [](settings& s) {
             s.wcolor1 = "PINK";
             s.wcolor2 = "ORANGE";
             s.color2 = "DKBLUE";
         },
         "-C gb.pal[1]=0xFFC0CB -C gb.pal[2]=0x0000AA"},
        {"colours mGBA cannot be given",
         [](settings& s) {
             s.color0 = "PURPLE";
             s.color1 = "#12345";
             s.color2 = "#GG0000";
             s.color3 = "default";
         },
         ""},
        {"sound off", [](settings& s) { s.sound = "0"; }, "-C mute=1"},
        {"loudest volume", [](settings& s) { s.volume = "15"; }, "-C volume=256"},
        {"silent volume", [](settings& s) { s.volume = "0"; }, "-C volume=0"},
        {"a volume that is no number", [](settings& s) { s.volume = "1x"; }, ""},
        {"full-screen video mode 2", [](settings& s) { s.video = "2"; }, "-f"},
        {"full-screen video mode 3", [](settings& s) { s.video = "3"; }, "-f"},
        {"windowed video mode 1", [](settings& s) { s.video = "1"; }, ""},
        {"every update", [](settings& s) { s.uperiod = "1"; }, "-s 0"},
        {"one update in five", [](settings& s) { s.uperiod = "5"; }, "-s 4"},
        {"an update period out of range", [](settings& s) { s.uperiod = "21"; }, ""},
        {"options without a counterpart",
         [](settings& s) {
             s.ifreq = "0", s.vperiod = "100", s.bright = "50", s.swapbuttons = "1";
             s.bground = "X.GIF", s.stereo = "2", s.delay = 0, s.crc = 0;
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings s = builtin;
        c.change(s);
        std::string expected = std::string("-3 --x -c /run/c.cheats ") + c.options;
        if (*c.options) expected += " ";
        EXPECT_EQ(
            joined(mgbaArgs(s, {"-3", "--x"}, CheatsAt::file, "/run/c.cheats", "-dir/GAME.GB")),
            expected + "-- -dir/GAME.GB");
    }
    // Without codes no cheats file is named; with the file beside the cartridge, mGBA's own
    // cheats folder is set back to the cartridge's folder.
    EXPECT_EQ(joined(mgbaArgs(builtin, {}, CheatsAt::none, "", "./GAME.GB")), "-- ./GAME.GB");
    EXPECT_EQ(joined(mgbaArgs(builtin, {"-3"}, CheatsAt::beside, "", "./GAME.GB")),
              "-3 -C cheatsPath= -- ./GAME.GB");
}

TEST(MgbaProgram, TheCheatsFileItLoadsLiesBesideTheCartridgePathWithoutItsExtension) {
    struct Case {
        const char* cartridge;
        const char* cheats;
    };
    const Case cases[] = {
        {"/c/GAME.GB", "/c/GAME.cheats"},
        {"/c/game.gb", "/c/game.cheats"},
        {"./A.B/TETRIS", "./A.B/TETRIS.cheats"},  // a dot in a folder is no extension
        {"GAME.GB", "GAME.cheats"},
        {"/c/.GB", "/c/.cheats"},
    };
    for (const Case& c : cases) EXPECT_EQ(mgbaCheatsFile(c.cartridge), c.cheats) << c.cartridge;
}

TEST_F(MgbaAdapter, CheatsFileHoldsTheActiveCodesInSlotOrderOneSetEach) {
    EXPECT_EQ(mgbaCheats(*game), "");

    // Codes of anything but letters, digits and "-" are left out: a "#" line would start a
    // set, a "!" line is a directive, and a line end would make a line of its own.
    const char* codes[10] = {"!disabled", "C1", "00A-17B-C49", "C3",   "#C4",
                             "ABC-DEF",   "",   "C7",          "0\tX", "0\f1"};
    for (int slot = 0; slot < 10; ++slot) game->genieCode[slot] = codes[slot];
    game->genieDiz[2] = "Infinite lives";
    game->genieDiz[5] = "  ";
    // mGBA reads its cheats file as UTF-8: CP437's 0x82 is an é there.
    game->genieDiz[7] = "Caf\x82 \x1b[2J\n!disabled\t\f";
    // Slot 6 is on but holds no code; only 1 counts as on.
    for (int slot : {0, 2, 4, 5, 6, 7, 8, 9}) game->genieActive[slot] = 1;
    game->genieActive[3] = 2;
    EXPECT_EQ(
        mgbaCheats(*game),
        "# Infinite lives\n00A-17B-C49\n# Code 5\nABC-DEF\n# Caf\xC3\xA9  [2J !disabled\nC7\n");
}

// The run's file and the code tool's export are one writer's: for the slots switched on, the
// same bytes but for the export's "!disabled" lines; a joined cheat is one set in both.
TEST_F(MgbaAdapter, CheatsFileIsTheExportOfTheSlotsSwitchedOn) {
    struct Slot {
        const char* code;
        const char* description;
        bool on;
    };
    const Slot table[10] = {
        {"3EC-9AA-80E", "Need 5 diamonds (1/2)", true},
        {"05C-9BA-193", "Need 5 diamonds (2/2)", true},
        {"00a17bc49", "\x82lan infinite", true},
        {"C0A5:63", "Jump \"high\"", true},
        {"C7", "", true},
        {"#C4", "a set", true},
        {"0A1-B9F", "left off", false},
        {"A+B", "no code", true},
        {"01ff12c3", " \x1b[2J ", true},
        {"", "no code at all", true},
    };
    for (int slot = 0; slot < 10; ++slot) {
        game->genieCode[slot] = table[slot].code;
        game->genieDiz[slot] = table[slot].description;
        game->genieActive[slot] = table[slot].on ? 1 : 0;
    }
    const std::string run = mgbaCheats(*game);
    EXPECT_EQ(run,
              "# Need 5 diamonds\n3EC-9AA-80E\n05C-9BA-193\n# \xC3\xA9lan infinite\n00A-17B-C49\n"
              "# Jump \"high\"\n0163A5C0\n# Code 4\nC7\n# [2J\n01FF12C3\n");

    cart::CodeSlots on = cart::slotsOf(*game);
    on[6] = {};
    std::string exported = cart::exportMgbaCheats(on).text;
    for (std::size_t at; (at = exported.find("!disabled\n")) != std::string::npos;)
        exported.erase(at, 10);
    EXPECT_EQ(run, exported);
}

TEST(MgbaProgram, CodesAreWrittenInTheFormMgbaAppliesAsTheyMean) {
    struct Case {
        const char* typed;
        const char* written;  // "" for none
    };
    const Case cases[] = {
        {"00a17bc49", "00A-17B-C49"},  // without dashes mGBA reads 9 characters as GameShark
        {"abcdef", "ABC-DEF"},         // and drops 6
        {"abc-def", "ABC-DEF"},
        {"C0A5:63", "0163A5C0"},   // mGBA writes the address's high byte for AAAA:VV
        {"01ff12c3", "01FF12C3"},  // GameShark
        {"C7", "C7"},              // unknown, but of letters and digits: as it stands
        {"!C7", ""},               // could be a directive of mGBA's
        {"#C7", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(mgbaCode(c.typed), c.written) << c.typed;
}

// Runs the program headless for a few seconds at most, input on its standard input and its
// output (standard output and error) in out; the status as waitpid gives it.
int runHeadless(const Args& program, int seconds, const std::string& input, std::string& out) {
    Args args = {"/usr/bin/timeout", std::to_string(seconds)};
    args.insert(args.end(), program.begin(), program.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    writeFile("in.txt", input);
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("HOME", ".", 1);  // mGBA's own configuration stays in the test's folder
        std::FILE* file = std::freopen("out.txt", "w", stdout);
        if (file == nullptr || ::dup2(1, 2) < 0 || std::freopen("in.txt", "r", stdin) == nullptr)
            ::_exit(99);
        ::execv(argv[0], argv.data());
        ::_exit(98);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    out = readFile("out.txt");
    return status;
}

int runForTwoSeconds(const Args& program, std::string& out) {
    return runHeadless(program, 2, "", out);
}

// The real mGBA, headless, on cartridges as makecart writes them, with nothing patched: one of
// the test's own and the first of the demo's. It must take the arguments, the cheats file and
// the cartridge and go on running until it is stopped (a refused option, cartridge or file
// makes it print a message and end at once).
TEST_F(MgbaAdapter, RealMgbaTakesTheArgumentsTheCheatsFileAndTheCartridges) {
    const char* mgba = "/usr/games/mgba";
    if (::access(mgba, X_OK) != 0) GTEST_SKIP() << "mgba-sdl is not installed";
    const std::string makecart = std::string("'") + MAKECART_PATH + "'";
    ASSERT_EQ(std::system((makecart + " GAME.GB ZUXTEST 32").c_str()), 0);
    std::filesystem::create_directory("demo");
    ASSERT_EQ(std::system((makecart + " -l '" SOURCE_DIR "/demo/carts.txt' demo").c_str()), 0);
    std::string demoCartridge;
    for (const auto& entry : std::filesystem::directory_iterator("demo"))
        if (demoCartridge.empty() || entry.path().string() < demoCartridge)
            demoCartridge = entry.path().string();

    game->genieCode[1] = "00A-17B-C49";
    game->genieActive[1] = 1;
    game->genieCode[4] = "01B-2CD";
    game->genieActive[4] = 1;
    writeFile("codes.cheats", mgbaCheats(*game));
    settings s = builtin;
    s.color0 = "YELLOW", s.scolor3 = "#102030", s.sound = "0", s.volume = "5", s.video = "2";
    s.uperiod = "3";
    for (const std::string& cartridge : {std::string("./GAME.GB"), demoCartridge}) {
        SCOPED_TRACE(cartridge);
        Args args = {mgba};
        for (const std::string& a :
             mgbaArgs(s, {"-l", "7"}, CheatsAt::file, "codes.cheats", cartridge))
            args.push_back(a);
        std::string out;
        int status = runForTwoSeconds(args, out);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 124) << "mGBA ended before it was stopped:\n" << out;
        for (const char* refusal : {"usage", "Could not", "heat", "rror"})
            EXPECT_EQ(out.find(refusal), std::string::npos) << out;
    }
}

// The real mGBA under its command-line debugger, a few frames into a cartridge of the test's
// own: the codes as the adapter spells them, then a user's own sets, in the cheats file beside
// the cartridge, change exactly the bytes they mean, though the user's mGBA configuration names
// another cheats folder.
TEST_F(MgbaAdapter, RealMgbaAppliesTheCodesOfTheCheatsFileBesideTheCartridge) {
    const char* mgba = "/usr/games/mgba";
    if (::access(mgba, X_OK) != 0) GTEST_SKIP() << "mgba-sdl is not installed";
    ASSERT_EQ(std::system((std::string("'") + MAKECART_PATH + "' GAME.GB ZUXTEST 32").c_str()), 0);
    writeFile(".config/mgba/config.ini", "[ports.sdl]\ncheatsPath=elsewhere\n");
    // The cartridge holds FF at 1000, 2000 and 7000; its RAM starts at 00.
    const char* codes[] = {"42000e", "43000D195", "C0C0:A5", "440-008"};
    for (int slot = 0; slot < 4; ++slot) game->genieCode[slot] = codes[slot];
    for (int slot = 0; slot < 3; ++slot) game->genieActive[slot] = 1;
    writeFile("GAME.cheats", mgbaCheats(*game) + "!disabled\n# Off\n01B6C1C0\n# On\n01C7C2C0\n");

    Args args = {mgba};
    for (const std::string& a : mgbaArgs(builtin, {"-d"}, CheatsAt::beside, "", "./GAME.GB"))
        args.push_back(a);
    std::string reads = "frame\nframe\nframe\n";
    for (const char* at : {"0x1000", "0x2000", "0xC0C0", "0x7000", "0xC0C1", "0xC0C2"})
        reads += std::string("r/1 ") + at + "\n";
    std::string out;
    const int status = runHeadless(args, 10, reads + "q\n", out);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    std::string bytes;
    for (std::size_t at = out.find("\n 0x"); at != std::string::npos;
         at = out.find("\n 0x", at + 1))
        bytes += out.substr(at + 2, 4) + " ";
    // A 6- and a 9-character Game Genie code typed without dashes, AAAA:VV, a code switched
    // off, the user's set switched off and the user's set switched on.
    EXPECT_EQ(bytes, "0x42 0x43 0xA5 0xFF 0x00 0xC7 ") << out;
}

}  // namespace
