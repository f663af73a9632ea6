// Hostile input: cartridge names full of shell syntax and bytes that are not UTF-8, an emulator
// name with shell syntax, and launcher and option files of random bytes, endless lines and
// tokens. Names stay literal from the folder to the emulator's argument list, nothing is ever
// run through a shell, and no field overflows (the suite also runs under AddressSanitizer).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/files.h"
#include "dos/virtual.h"
#include "launcher/catalogue.h"
#include "launcher/cfgfile.h"
#include "launcher/codemenu.h"
#include "launcher/entry.h"
#include "launcher/mainscreen.h"
#include "launcher/options.h"
#include "launcher/strings.h"
#include "launcher/zl_scrn.h"
#include "launcher/zuxl.h"
#include "tests/unit/launcher_fixture.h"
#include "tests/unit/screen_fixture.h"

using namespace launchertest;
using namespace std::string_literals;

namespace {

// Printable, legal 8.3 names that a shell would take apart; the last is CP437 "é" and a
// non-breaking space, which is not UTF-8.
const std::vector<std::string> hostileNames = {"A&B.GB",   "`ID`.GB",  "A'B.GB",
                                               "$(ID).GB", "{X}~1.GB", "\x82\xFF.GB"};

// Records its arguments separated by NULs, so that any byte but NUL shows.
constexpr const char* recordingEmulator =
    "#!/bin/sh\n"
    "printf '%s\\000' \"$@\" > args.bin\n";

std::string nulJoined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += w + '\0';
    return out;
}

std::vector<std::string> listNames(const Session& session) {
    std::vector<std::string> names;
    for (gbfile* g = session.first->next; g != nullptr; g = g->next)
        names.push_back(g->gameName.str());
    return names;
}

class Hostile : public LauncherTest {
   protected:
    // The list from the cartridges in the current folder, as start-up builds it.
    void scan() {
        getcfg(session);
        session.first = new gbfile{};
        getgames(session);
        session.current = session.first->next != nullptr ? session.first->next : session.first;
    }
};

TEST_F(Hostile, ControlBytesAndCharactersDosForbidsMakeNoDosName) {
    struct Case {
        std::string name;
        bool dos;
    };
    const std::vector<Case> cases = {
        {"A&B.GB", true},    {"`ID`.GB", true},     {"A'B.GB", true},       {"$(ID).GB", true},
        {"{X}~1.GB", true},  {"\x82\xFF.GB", true}, {"A\nB.GB", false},     {"TAB\tX.GB", false},
        {"A\x01.GB", false}, {"\x1F.GB", false},    {"DEL\x7F.GB", false},  {"CR\r.GB", false},
        {"A.G\x1A", false},  {"\x1BX.GB", false},   {"A B.GB", false},      {"\"Q\".GB", false},
        {"X;ID.GB", false},  {"A>B.GB", false},     {"\\SUB\\X.GB", false}, {"A\\B.GB", false},
        {"A|B.GB", false},   {"A+B.GB", false},     {"A,B.GB", false},      {"A=B.GB", false},
        {"[A].GB", false},   {"A:B.GB", false},     {"A?.GB", false},       {"*.GB", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos::isDosName(c.name), c.dos) << testing::PrintToString(c.name);
        writeFile(c.name, "cart");
    }
    // A line feed in a name would split the launcher file's section line in two.
    std::vector<std::string> found = dos::findFiles("*.gb");
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected = hostileNames;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST_F(Hostile, NamesAreListedShownAndReachTheEmulatorAsOneLiteralArgumentEach) {
    for (const std::string& name : hostileNames) writeFile(name, "cart");
    writeFile("zux-dos.exe", recordingEmulator);
    ::chmod("zux-dos.exe", 0755);
    scan();

    std::vector<std::string> sorted = hostileNames;
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return std::strcmp(a.c_str(), b.c_str()) < 0;
    });
    EXPECT_EQ(listNames(session), sorted);

    // Each base name in its list slot, as the locale (UTF-8) spells it: 0x82 0xFF are no
    // character there.
    filldefault(session, 1);
    mainmenu();
    updateMenu(session, 0, static_cast<int16_t>(sorted.size()), 0, 1);
    const std::vector<std::string> shown = {"$(ID)   ", "A&B     ", "A'B     ",
                                            "`ID`    ", "{X}~1   ", "??      "};
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(dos::virt::text(39, 5 + static_cast<int>(i), 8), shown[i]) << sorted[i];

    launchertest::launcherArgs(session, {"-x", "$(ID)"});
    for (gbfile* g = session.first->next; g != nullptr; g = g->next) {
        SCOPED_TRACE(testing::PrintToString(g->gameName.str()));
        session.current = g;
        fs::remove("args.bin");
        runzux(session);
        EXPECT_EQ(readFile("args.bin"), nulJoined({"-x", "$(ID)", "./" + g->gameName.str()}));
    }
    EXPECT_FALSE(fs::exists("ID"));
}

TEST_F(Hostile, DescriptionsCodesAndOptionsOfSuchNamesSurviveARestart) {
    for (const std::string& name : hostileNames) writeFile(name, "cart");
    scan();
    for (gbfile* g = session.first->next; g != nullptr; g = g->next) {
        g->gameDiz[0] = "About it";
        g->genieCode[0] = "ABC-DEF";
        session.current = g;
        session.mainset.vperiod = "123";
        ASSERT_TRUE(
            savecfg(session, session.gamePath.str() + newname(g->gameName, "dat").str(), 0).ok);
    }
    savediz(session);

    newSession();
    scan();
    ASSERT_EQ(listNames(session).size(), hostileNames.size());
    for (gbfile* g = session.first->next; g != nullptr; g = g->next) {
        SCOPED_TRACE(testing::PrintToString(g->gameName.str()));
        session.current = g;
        filldefault(session, 1);
        EXPECT_EQ(session.mainset.vperiod.str(), "123");
        EXPECT_EQ(g->gameDiz[0].str(), "About it");
        EXPECT_EQ(g->genieCode[0].str(), "ABC-DEF");
    }
}

TEST_F(Hostile, AnEmulatorNameWithShellSyntaxIsOnlyEverAProgramName) {
    writeFile("zuxl.cfg", "x\r\n.\\\r\n**\r\n");
    writeFile("GAME.GB", "cart");
    scan();
    struct Case {
        std::string exe;
        bool exists;  // a program of exactly that name is in the folder
    };
    const std::vector<Case> cases = {
        {"zux;touch x", false}, {"$(touch x)", false},  {"`touch x`", false},
        {"zux>x", false},       {"zux|touch x", false}, {"zux;touch x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exe + (c.exists ? " (there)" : ""));
        dos::virt::reset(false);
        fs::remove("args.bin");
        if (c.exists) {
            writeFile(c.exe, recordingEmulator);
            ::chmod(c.exe.c_str(), 0755);
        }
        session.exeName = c.exe;
        if (c.exists) {
            runzux(session);
            EXPECT_EQ(readFile("args.bin"), nulJoined({"./GAME.GB"}));
        } else {
            // The script ends while the message waits for its key.
            EXPECT_THROW(runzux(session), dos::virt::ScriptExhausted);
            const std::string message = c.exe + " not found";
            EXPECT_EQ(dos::virt::text(9, 9, static_cast<int>(message.size())), message);
            EXPECT_EQ(dos::virt::suspends(), 0);
        }
        EXPECT_FALSE(fs::exists("x"));
    }
}

// Contents for files that the launcher reads: random bytes, and the shapes a reader with fixed
// buffers must survive.
std::vector<std::pair<std::string, std::string>> hostileContents() {
    std::vector<std::pair<std::string, std::string>> contents;
    std::mt19937 random(9);
    for (int i = 0; i < 8; ++i) {
        std::string bytes(1 + random() % 3000, '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        contents.emplace_back("random bytes " + std::to_string(i), bytes);
    }
    // Random lines made of the structure's own pieces, so that sections and codes do occur.
    const std::vector<std::string> pieces = {
        "*A.GB",      "*B.GB", "**",  "!GG codes", "*",
        "ABC-DEF hi", "-vp",   "100", "",          std::string(100, 'w'),
        "\xFF\v",     "-c0",   "\x1A"};
    for (int i = 0; i < 8; ++i) {
        std::string text;
        for (int line = 0; line < 40; ++line)
            text += pieces[random() % pieces.size()] + (random() % 4 ? "\r\n" : "\n");
        contents.emplace_back("structure pieces " + std::to_string(i), text);
    }
    const std::string huge(100000, 'z');
    contents.emplace_back("one endless line", "zux-dos.exe .\\\r\n*A.GB\r\n" + huge + "\r\n**\r\n");
    contents.emplace_back("endless head words", huge + " " + huge + "\r\n*A.GB\r\nx\r\n");
    contents.emplace_back("endless token", "-vp " + huge + "\r\n-c0 " + huge + " -sound 0\r\n");
    contents.emplace_back("no line end at all", "zux-dos.exe .\\ *A.GB desc !GG codes **");
    contents.emplace_back("no end line", "zux-dos.exe\r\n.\\\r\n*A.GB\r\none\r\n!GG codes\r\n" +
                                             std::string(40, 'c') + " " + huge);
    contents.emplace_back(
        "endless codes", "z\r\n.\\\r\n*B.GB\r\n!GG codes\r\n" + [] {
            std::string s;
            for (int i = 0; i < 5000; ++i) s += "C" + std::to_string(i) + " d\r\n";
            return s;
        }());
    contents.emplace_back("empty", "");
    contents.emplace_back("NULs", std::string(500, '\0'));
    return contents;
}

template <std::size_t N>
testing::AssertionResult fits(const Text<N>& field, std::size_t width, const char* what) {
    if (field.size() <= width) return testing::AssertionSuccess();
    return testing::AssertionFailure() << what << " holds " << field.size() << " characters";
}

TEST_F(Hostile, LauncherFileOfAnyBytesLoadsWithinItsFieldsAndSavesStably) {
    for (const auto& [name, bytes] : hostileContents()) {
        SCOPED_TRACE(name);
        newSession();
        for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        writeFile("zuxl.cfg", bytes);
        writeFile("A.GB", "cart");
        writeFile("B.GB", "cart");
        scan();
        EXPECT_TRUE(fits(session.exeName, 79, "exeName"));
        EXPECT_TRUE(fits(session.gamePath, 79, "gamePath"));
        for (gbfile* g = session.first->next; g != nullptr; g = g->next) {
            for (const auto& d : g->gameDiz) EXPECT_TRUE(fits(d, 57, "a description line"));
            for (const auto& c : g->genieCode) EXPECT_TRUE(fits(c, 11, "a code"));
            for (const auto& d : g->genieDiz) EXPECT_TRUE(fits(d, 33, "a code description"));
        }
        // What is written reads back as it was: the next start writes the same file. A file
        // whose sections could not be read is kept as it is, after a message and its key.
        dos::virt::keys("k");
        savediz(session);
        const std::string saved = readFile("zuxl.cfg");
        newSession();
        scan();
        dos::virt::keys("k");
        savediz(session);
        EXPECT_EQ(readFile("zuxl.cfg"), saved);
    }
}

TEST_F(Hostile, OptionFilesOfAnyBytesLoadWithinTheirFields) {
    writeFile("zuxl.cfg", "zux-dos.exe\r\n.\\\r\n**\r\n");
    writeFile("A.GB", "cart");
    scan();
    for (const auto& [name, bytes] : hostileContents()) {
        SCOPED_TRACE(name);
        writeFile("zux-dos.cfg", bytes);
        writeFile("A.dat", bytes);
        filldefault(session, 1);
        for (const settings* s : {&session.cfgdef, &session.mainset}) {
            for (const Text<10>* c : {&s->color0, &s->scolor3, &s->wcolor1})
                EXPECT_TRUE(fits(*c, 9, "a colour"));
            for (const Text<7>* v : {&s->vperiod, &s->sound, &s->ifreq, &s->wbright})
                EXPECT_TRUE(fits(*v, 6, "a value"));
            EXPECT_TRUE(fits(s->bground, 59, "bground"));
        }
        // What was read is written so that it reads back the same: a second write gives the
        // same file.
        ASSERT_TRUE(savecfg(session, "A.dat", 0).ok);
        const std::string written = readFile("A.dat");
        filldefault(session, 1);
        ASSERT_TRUE(savecfg(session, "A.dat", 0).ok);
        EXPECT_EQ(readFile("A.dat"), written);
    }
}

}  // namespace
