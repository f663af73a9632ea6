#include "launcher/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dos/files.h"
#include "launcher/zuxl.h"
#include "tests/unit/launcher_fixture.h"

using namespace launchertest;

namespace {

// Every option by the name it is written with, so that a mismatch shows which one differs.
std::string describe(settings s) {
    std::string out;
    for (const OptionRow& row : optionTable()) {
        if (row.field.flag != nullptr) {
            out += std::string(row.keywords[0]) + "=" + std::to_string(s.*row.field.flag) + " ";
        } else {
            const char* name = row.keywords[1] != nullptr ? row.keywords[1] : row.keywords[0];
            out += std::string(name) + "=" + std::string(row.field.text(s).view()) + " ";
        }
    }
    return out;
}

class OptionFiles : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        session.exeName = "ZUX-DOS.EXE";
        session.gamePath = "GAMES\\";
        filldefault(session, 0);
        builtin = session.cfgdef;
    }
    settings builtin;
};

}  // namespace

TEST_F(OptionFiles, BuiltInDefaultsWithoutAnyOptionFile) {
    EXPECT_EQ(describe(builtin),
              "ifreq=60 vp=10000 up=2 delay=1 crc=1 c0=DEFAULT c1=DEFAULT c2=DEFAULT c3=DEFAULT "
              "sc0=DEFAULT sc1=DEFAULT sc2=DEFAULT sc3=DEFAULT cs=0 scs=0 br=0 sbr=0 video=0 "
              "sound=1 volume=10 swap=0 background=ZUX-DOS.GIF stereo=1 wbr=0 wc0=DEFAULT "
              "wc1=DEFAULT wc2=DEFAULT wc3=DEFAULT ");
    session.current = addGame(session, "GAME.GB");
    filldefault(session, 1);
    EXPECT_EQ(describe(session.mainset), describe(builtin));
}

TEST_F(OptionFiles, ReaderStopsAtTheFirstTokenThatIsNoKeyword) {
    struct Case {
        std::string file;
        std::function<void(settings&)> change;
    } cases[] = {
        {"-vp 100\n-c0 red\n", [](settings& s) { s.vperiod = "100", s.color0 = "RED"; }},
        {"-vp 100\r\n-up 3\r\n", [](settings& s) { s.vperiod = "100", s.uperiod = "3"; }},
        {"-VP 100\n-up 3\n", [](settings&) {}},  // keywords are case-sensitive
        {"-joy 1\n-up 3\n", [](settings&) {}},   // the unknown keyword's value ends it
        {"-cheat 00A-17B-C49\n-up 3\n", [](settings&) {}},
        {"-vp  100\n-up 3\n", [](settings& s) { s.vperiod = ""; }},
        {"-vp 100 \n-up 3\n", [](settings& s) { s.vperiod = "100"; }},
        {"-vp 100\n\n-up 3\n", [](settings& s) { s.vperiod = "100"; }},
        // The last line without its line end, as an editor may save it, is read whole.
        {"-up 3\n-nocrc", [](settings& s) { s.uperiod = "3", s.crc = 0; }},
        {"-up 3\r\n-video 3", [](settings& s) { s.uperiod = "3", s.video = "3"; }},
        {"-up 3\n-vp", [](settings& s) { s.uperiod = "3", s.vperiod = ""; }},
        {"-br -50\n-sbr 5\n", [](settings& s) { s.bright = "-50", s.sbright = "5"; }},
        {"-nodelay\n-nocrc\n-delay\n", [](settings& s) { s.crc = 0; }},
        {"-\n-swap 2\n", [](settings& s) { s.swapbuttons = "2"; }},
        {"-vperiod 200\n-spritecolor3 Blue\n-windowcolor0 #ff00ff\n-c1 default\n",
         [](settings& s) { s.vperiod = "200", s.scolor3 = "BLUE", s.wcolor0 = "#FF00FF"; }},
        // A value is cut only to what its field holds: a picture name keeps all 59 characters,
        // more than the 57 cells its editor shows.
        {"-vp 1234567\n-background " + std::string(70, 'b') + "\n-up 3\n",
         [](settings& s) {
             s.vperiod = "123456", s.bground = std::string(59, 'b'), s.uperiod = "3";
         }},
        {"-background " + std::string(58, 'b') + "\n",
         [](settings& s) { s.bground = std::string(58, 'b'); }},
        {"-" + std::string(100, 'k') + "\n-up 3\n", [](settings& s) { s.uperiod = "3"; }},
        // The cut-off rest of a long token is skipped, never taken as a token of its own.
        {"-" + std::string(78, 'k') + "-vp 5\n-up 3\n", [](settings&) {}},
    };
    for (const Case& c : cases) {
        writeFile("ZUX-DOS.cfg", c.file);
        filldefault(session, 0);
        settings expected = builtin;
        c.change(expected);
        EXPECT_EQ(describe(session.cfgdef), describe(expected)) << c.file;
        EXPECT_EQ(describe(session.mainset), describe(session.cfgdef)) << c.file;
    }
}

TEST_F(OptionFiles, GameOptionsApplyOverTheEmulatorDefaultsOnEveryChange) {
    writeFile("ZUX-DOS.cfg", "-vp 100\n-c1 green\n");
    writeFile("GAMES/BLUE.dat", "-c0 blue\n");
    writeFile("GAMES/SLOW.DAT", "-up 3\n");
    writeFile("GAMES/.dat", "-up 9\n");  // the name of the empty list head: never read
    gbfile* blue = addGame(session, "BLUE.GB");
    gbfile* plain = addGame(session, "PLAIN.GB");
    gbfile* slow = addGame(session, "SLOW.GB");
    settings emulator = builtin;
    emulator.vperiod = "100";
    emulator.color1 = "GREEN";

    struct Case {
        gbfile* game;
        std::function<void(settings&)> change;
    } cases[] = {
        {blue, [](settings& s) { s.color0 = "BLUE"; }},
        {slow, [](settings& s) { s.uperiod = "3"; }},  // nothing of BLUE.GB is kept
        {plain, [](settings&) {}},
        {session.first, [](settings&) {}},
    };
    for (const Case& c : cases) {
        session.current = c.game;
        filldefault(session, 1);
        settings expected = emulator;
        c.change(expected);
        EXPECT_EQ(describe(session.cfgdef), describe(emulator));
        EXPECT_EQ(describe(session.mainset), describe(expected)) << c.game->gameName.str();
    }
    session.current = blue;
    filldefault(session, 0);  // the defaults command ignores the game's file
    EXPECT_EQ(describe(session.mainset), describe(emulator));
}

TEST_F(OptionFiles, WriterLeavesOutDefaultsAndLowerCasesColours) {
    fs::create_directory("GAMES");
    session.current = addGame(session, "GAME.GB");
    session.mainset = builtin;
    ASSERT_TRUE(savecfg(session, "GAMES\\GAME.dat", 0).ok);
    EXPECT_EQ(readFile("GAMES/GAME.dat"), "");

    settings& s = session.mainset;
    // An empty value is left out: "-vp" alone would take the next line for its value.
    s.ifreq = "0", s.vperiod = "", s.uperiod = "1", s.delay = 0, s.crc = 0;
    s.color0 = "RED", s.color1 = "#00FF00", s.color2 = "DEFAULT", s.color3 = "Black";
    s.scolor0 = "A", s.scolor1 = "B", s.scolor2 = "C", s.scolor3 = "default";
    s.scheme = "1", s.sscheme = "2", s.bright = "-5", s.sbright = "5", s.video = "2";
    s.sound = "0", s.volume = "15", s.swapbuttons = "1", s.bground = "zux-dos.gif";
    s.stereo = "2", s.wbright = "7", s.wcolor0 = "W", s.wcolor1 = "X", s.wcolor2 = "Y";
    s.wcolor3 = "Z";
    // Only codes of letters, digits and "-" reach the emulator, never one that would make
    // another option or a line of its own.
    const char* codes[10] = {"0\t-video\t3", "0 -nocrc", "00A-17B-C49", "0\r\n-nocrc", "",
                             "ABC-DEF",      "#00A",     "OFF-OFF-OFF", "00A\f",       "-video"};
    for (int slot = 0; slot < 10; ++slot) {
        session.current->genieCode[slot] = codes[slot];
        session.current->genieActive[slot] = slot == 7 ? 0 : 1;
    }
    settings written = session.mainset;
    ASSERT_TRUE(savecfg(session, "ZUX-DOS.cfg", 1).ok);
    EXPECT_EQ(readFile("ZUX-DOS.cfg"),
              crlf("-ifreq 0\n-up 1\n-nodelay\n-nocrc\n-c0 red\n-c1 #00ff00\n-c3 black\n"
                   "-sc0 a\n-sc1 b\n-sc2 c\n-sc3 default\n-cs 1\n-scs 2\n-br -5\n-sbr 5\n"
                   "-video 2\n-sound 0\n-volume 15\n-swap 1\n-background zux-dos.gif\n"
                   "-stereo 2\n-wbr 7\n-wc0 w\n-wc1 x\n-wc2 y\n-wc3 z\n"
                   "-cheat 00A-17B-C49\n-cheat ABC-DEF\n"));
    EXPECT_EQ(session.mainset.color0.str(), "red");
    EXPECT_EQ(session.mainset.scolor3.str(), "default");
    EXPECT_EQ(session.mainset.color2.str(), "DEFAULT");

    // Read back, the file gives what was written (colours upper-cased again).
    filldefault(session, 0);
    written.vperiod = "10000";
    written.color3 = "BLACK";
    written.scolor3 = "DEFAULT";
    EXPECT_EQ(describe(session.cfgdef), describe(written));
}

TEST_F(OptionFiles, FileThatCannotBeWrittenGivesTheReasonAndTheProgramGoesOn) {
    fs::create_directories("GAMES/GAME.dat");
    session.mainset = builtin;
    session.mainset.vperiod = "100";
    dos::Result saved = savecfg(session, "GAMES\\GAME.dat", 0);
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.reason, "Is a directory");
    EXPECT_TRUE(fs::is_directory("GAMES/GAME.dat"));

    saved = savecfg(session, "NOPE\\GAME.dat", 0);
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.reason, "No such file or directory");
}

TEST(OptionTable, KeywordsKeepTheirFixedOrder) {
    // clang-format off
    const std::vector<std::string> keywords = {
        "ifreq", "vperiod", "vp", "uperiod", "up", "delay", "nodelay", "crc", "nocrc",
        "color0", "c0", "color1", "c1", "color2", "c2", "color3", "c3",
        "spritecolor0", "sc0", "spritecolor1", "sc1", "spritecolor2", "sc2", "spritecolor3", "sc3",
        "colorscheme", "cs", "spritecolorscheme", "scs", "brightness", "br", "spritebrightness", "sbr",
        "video", "sound", "volume", "swapbuttons", "swap", "background", "stereo",
        "windowbrightness", "wbr",
        "windowcolor0", "wc0", "windowcolor1", "wc1", "windowcolor2", "wc2", "windowcolor3", "wc3"};
    // clang-format on
    ASSERT_EQ(Options().size(), keywords.size() + 1);
    for (std::size_t i = 0; i < keywords.size(); ++i)
        EXPECT_EQ(Options()[i] != nullptr ? Options()[i] : "(null)", keywords[i]) << "index " << i;
    EXPECT_EQ(Options().back(), nullptr);
}

// An option is one row: a table of the test's own, over fields of the record, is read, written
// and defaulted with nothing else added.
TEST_F(OptionFiles, ATableOfItsOwnIsReadWrittenAndDefaultedFromItsRowsAlone) {
    // clang-format off
    const OptionRow rows[] = {
        {{"turbo", "tb"},      textField<&settings::video>,      "3",       false, 0, 0, "", ' '},
        {{"tint", nullptr},    textField<&settings::color2>,     "DEFAULT", true,  0, 0, "", ' '},
        {{"pause", "nopause"}, &settings::crc,                   "0",       false, 0, 0, "", ' '},
        {{"name", nullptr},    textField<&settings::bground, 4>, "none",    false, 0, 0, "", ' '},
    };
    // clang-format on
    settings s{};
    setdefaults(s, rows);
    EXPECT_EQ(s.video.str() + " " + s.color2.str() + " " + std::to_string(s.crc) + " " +
                  s.bground.str() + " [" + s.vperiod.str() + "]",
              "3 DEFAULT 0 none []");

    // Only what differs from its default, in row order, by the short spelling, a flag by the
    // keyword of its state, a colour lower-cased (and kept so).
    s.video = "5", s.color2 = "Red", s.crc = 1, s.vperiod = "100";
    dos::OutFile out;
    ASSERT_TRUE(out.create("T.cfg", true));
    EXPECT_TRUE(writeoptions(out, s, rows));
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(readFile("T.cfg"), crlf("-tb 5\n-tint red\n-pause\n"));
    EXPECT_EQ(s.color2.str(), "red");

    // Both spellings are read, a value is cut to the row's limit, and the launcher's own
    // keywords mean nothing to this table: "-vp" and its value end the reading.
    writeFile("T.cfg", "-turbo 7\n-tint blue\n-nopause\n-name abcdefg\n-vp 100\n-tb 9\n");
    settings r{};
    setdefaults(r, rows);
    r.crc = 1;
    dos::InFile in;
    ASSERT_TRUE(in.open("T.cfg", true));
    readoptions(in, r, rows);
    EXPECT_EQ(r.video.str() + " " + r.color2.str() + " " + std::to_string(r.crc) + " " +
                  r.bground.str() + " [" + r.vperiod.str() + "]",
              "7 BLUE 0 abcd []");
}
