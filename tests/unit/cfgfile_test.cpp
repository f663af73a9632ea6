#include "launcher/cfgfile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/files.h"
#include "dos/statefolder.h"
#include "dos/virtual.h"
#include "launcher/catalogue.h"
#include "launcher/entry.h"
#include "launcher/options.h"
#include "launcher/strings.h"
#include "launcher/zuxl.h"
#include "tests/unit/launcher_fixture.h"

using namespace launchertest;

namespace {

class LauncherFile : public LauncherTest {
   protected:
    // Builds the list from the cartridges in the current folder, as start-up does.
    void scan(std::vector<std::string> carts) {
        for (const std::string& name : carts) writeFile(name, "cart");
        getcfg(session);
        session.first = new gbfile{};
        getgames(session);
    }
    gbfile* game(std::string_view name) {
        for (gbfile* g = session.first->next; g != nullptr; g = g->next)
            if (g->gameName == name) return g;
        ADD_FAILURE() << "no game " << name;
        return session.first;
    }
    // Forgets the list and reads it again from the file, as the next start does.
    void restart(std::vector<std::string> carts) {
        newSession();
        scan(carts);
    }
};

using LauncherFileDeathTest = LauncherFile;

}  // namespace

TEST_F(LauncherFile, HeadIsReadAsTwoWords) {
    struct Case {
        std::string file, exe, path;
    } cases[] = {
        {"ZUX.EXE GAMES\\\r\n**\r\n", "ZUX.EXE", "GAMES\\"},
        {"  \r\n\tC:\\EMU\\ZUX.EXE\r\n\r\n  GB\\ \r\n**\r\n", "C:\\EMU\\ZUX.EXE", "GB\\"},
        {std::string(100, 'e') + "\r\nP\\\r\n", std::string(79, 'e'), "P\\"},
        // A lost head line does not turn a section or the end line into the folder prefix.
        {"ZUX.EXE\r\n*GAME.GB\r\nx\r\n**\r\n", "ZUX.EXE", ".\\"},
        {"ZUX.EXE\r\n**\r\n", "ZUX.EXE", ".\\"},
        // Once the head has ended at a section or the end line, the rest of it is default.
        {"*GAME.GB\r\nGAMES\\\r\n**\r\n", "zux-dos.exe", ".\\"},
        {"**\r\nZUX.EXE GAMES\\\r\n", "zux-dos.exe", ".\\"},
        {"", "zux-dos.exe", ".\\"},
    };
    for (const Case& c : cases) {
        writeFile("zuxl.cfg", c.file);
        getcfg(session);
        EXPECT_EQ(session.exeName.str(), c.exe) << c.file;
        EXPECT_EQ(session.gamePath.str(), c.path) << c.file;
        EXPECT_EQ(readFile("zuxl.cfg"), c.file);
    }
}

TEST_F(LauncherFile, MissingFileIsCreatedWithTheDefaults) {
    writeFile("GAME.GB", "cart");
    getcfg(session);
    EXPECT_EQ(readFile("zuxl.cfg"), "zux-dos.exe\r\n.\\\r\n**\r\n");
    EXPECT_EQ(session.exeName.str(), "zux-dos.exe");
    EXPECT_EQ(session.gamePath.str(), ".\\");
    session.first = new gbfile{};
    EXPECT_EQ(getgames(session), 1);  // the default prefix finds the current folder's cartridges
}

TEST_F(LauncherFile, SectionsLoadAndAreWrittenBackInListOrder) {
    writeFile("zuxl.cfg", crlf("ZUX.EXE\n.\\\n"
                               "*TWO.GB\nFirst line\nSecond line\n!GG codes\n"
                               "00A-17B-C49 Infinite lives\nABC-DEF Short code\n0A1-B2C-D3E \n"
                               "*game.gb\nlower-case section\n"
                               "*GONE.GB\ncartridge removed\n"
                               "*LONG.GB\n" +
                               std::string(70, 'L') +
                               "\n!GG codes\n"
                               "C01 one\nC02 two\nC03 three\nC04 four\nC05 five\nC06 six\n"
                               "C07 seven\nC08 eight\nC09 nine\nC10 ten\nC11 eleven\n"
                               "*FIVE.GB\nl1\nl2\nl3\nl4\nl5\n!GG codes\nFFF-FFF-FFF five\n"
                               "*CODES.GB\n!GG codes\n111-111-111 first\n"
                               "**\n*CODES.GB\nafter the end line\n"));
    writeFile("CODES.diz", "Imported\r\n");
    scan({"TWO.GB", "GAME.GB", "LONG.GB", "FIVE.GB", "CODES.GB"});

    gbfile* two = game("TWO.GB");
    EXPECT_EQ(two->gameDiz[0].str(), "First line");
    EXPECT_EQ(two->gameDiz[1].str(), "Second line");
    EXPECT_EQ(two->gameDiz[2].str(), "");
    EXPECT_EQ(two->genieCode[0].str(), "00A-17B-C49");
    EXPECT_EQ(two->genieDiz[0].str(), "Infinite lives");
    EXPECT_EQ(two->genieCode[1].str(), "ABC-DEF");  // a short code reads back unchanged
    EXPECT_EQ(two->genieDiz[1].str(), "Short code");
    EXPECT_EQ(two->genieCode[2].str(), "0A1-B2C-D3E");
    EXPECT_EQ(two->genieDiz[2].str(), "");
    EXPECT_EQ(two->genieCode[3].str(), "");
    EXPECT_EQ(game("GAME.GB")->gameDiz[0].str(), "");  // section names are case-sensitive
    EXPECT_EQ(game("LONG.GB")->gameDiz[0].str(), std::string(57, 'L'));
    EXPECT_EQ(game("LONG.GB")->genieCode[9].str(), "C10");
    EXPECT_EQ(game("FIVE.GB")->gameDiz[3].str(), "l4");
    EXPECT_EQ(game("FIVE.GB")->genieCode[0].str(), "FFF-FFF-FFF");  // found past a fifth line
    // A section that starts with its codes has no description: the scan goes on (up to the
    // end line), the description file is imported, and deleted once the text is saved.
    EXPECT_EQ(game("CODES.GB")->gameDiz[0].str(), "Imported");
    EXPECT_EQ(game("CODES.GB")->genieCode[0].str(), "111-111-111");

    savediz(session);
    EXPECT_EQ(readFile("CODES.diz"), "<none>");
    EXPECT_EQ(readFile("zuxl.cfg"),
              crlf("ZUX.EXE\n.\\\n"
                   "*CODES.GB\nImported\n!GG codes\n111-111-111 first\n"
                   "*FIVE.GB\nl1\nl2\nl3\nl4\n!GG codes\nFFF-FFF-FFF five\n"
                   "*LONG.GB\n" +
                   std::string(57, 'L') +
                   "\n!GG codes\n"
                   "C01 one\nC02 two\nC03 three\nC04 four\nC05 five\nC06 six\n"
                   "C07 seven\nC08 eight\nC09 nine\nC10 ten\n"
                   "*TWO.GB\nFirst line\nSecond line\n!GG codes\n"
                   "00A-17B-C49 Infinite lives\nABC-DEF Short code\n0A1-B2C-D3E \n"
                   // The sections of no cartridge found, as they were and in their order.
                   "*game.gb\nlower-case section\n*GONE.GB\ncartridge removed\n"
                   "**\n"));
}

TEST_F(LauncherFile, EmptySlotsCloseUpAndCodesStartSwitchedOff) {
    scan({"GAME.GB", "PLAIN.GB"});
    gbfile* g = game("GAME.GB");
    g->gameDiz[0] = "top";
    g->gameDiz[2] = "third";
    g->genieCode[0] = "AAA-AAA-AAA";
    g->genieDiz[0] = "zero";
    g->genieCode[5] = "BBB-BBB-BBB";
    g->genieActive[5] = 1;
    g->genieDiz[7] = "description without a code";
    savediz(session);
    EXPECT_EQ(readFile("zuxl.cfg"), crlf("zux-dos.exe\n.\\\n*GAME.GB\ntop\nthird\n!GG codes\n"
                                         "AAA-AAA-AAA zero\nBBB-BBB-BBB \n**\n"));

    restart({"GAME.GB", "PLAIN.GB"});
    g = game("GAME.GB");
    EXPECT_EQ(g->gameDiz[1].str(), "third");
    EXPECT_EQ(g->genieCode[1].str(), "BBB-BBB-BBB");
    EXPECT_EQ(g->genieCode[5].str(), "");
    EXPECT_EQ(g->genieActive[1], 0);
}

TEST_F(LauncherFile, TextThatLooksLikeStructureNeverDamagesOtherGames) {
    scan({"A.GB", "B.GB", "C.GB"});
    gbfile* a = game("A.GB");
    a->gameDiz[0] = "*B.GB";
    a->gameDiz[1] = "!GG codes";
    a->gameDiz[2] = "**";
    a->gameDiz[3] = "x\n*B.GB";
    a->genieCode[0] = "*X";
    a->genieDiz[0] = "not a code";
    a->genieCode[1] = "ABC";
    a->genieDiz[1] = "ends\x1A here";
    game("B.GB")->gameDiz[0] = "b";
    game("B.GB")->genieCode[0] = "BBB-BBB-BBB";
    game("C.GB")->genieCode[3] = "**";
    savediz(session);

    restart({"A.GB", "B.GB", "C.GB"});
    a = game("A.GB");
    EXPECT_EQ(a->gameDiz[0].str(), " *B.GB");
    EXPECT_EQ(a->gameDiz[1].str(), " !GG codes");
    EXPECT_EQ(a->gameDiz[2].str(), " **");
    EXPECT_EQ(a->gameDiz[3].str(), "x*B.GB");
    EXPECT_EQ(a->genieCode[0].str(), "ABC");
    EXPECT_EQ(a->genieDiz[0].str(), "ends here");
    EXPECT_EQ(game("B.GB")->gameDiz[0].str(), "b");
    EXPECT_EQ(game("B.GB")->genieCode[0].str(), "BBB-BBB-BBB");
    EXPECT_EQ(readFile("zuxl.cfg").find("*C.GB"), std::string::npos);
}

TEST_F(LauncherFile, SectionAtTheEndWithoutEndLineIsReadOnce) {
    writeFile("zuxl.cfg", "Z.EXE\r\n.\\\r\n*A.GB\r\nonly\r\n!GG codes\r\nAAA-AAA-AAA a");
    scan({"A.GB"});
    gbfile* g = game("A.GB");
    EXPECT_EQ(g->gameDiz[0].str(), "only");
    EXPECT_EQ(g->gameDiz[1].str(), "");
    EXPECT_EQ(g->genieCode[0].str(), "AAA-AAA-AAA");
    EXPECT_EQ(g->genieDiz[0].str(), "a");
    EXPECT_EQ(g->genieCode[1].str(), "");
}

TEST_F(LauncherFile, DescriptionFileGivesFourLinesAndIsDeletedOnceSaved) {
    writeFile("zuxl.cfg", crlf("Z.EXE\nGAMES\\\n*KEEP.GB\nkept\n**\n"));
    std::string fiftySix(56, 'a');
    writeFile("GAMES/NEW.DIZ", crlf("Imported\n" + std::string(70, 'x') + "\n" + fiftySix +
                                    "\vbb\nfourth\nfifth\n"));
    writeFile("GAMES/KEEP.diz", "not imported\r\n");
    writeFile("GAMES/NEW.GB", "cart");
    writeFile("GAMES/KEEP.GB", "cart");
    getcfg(session);
    session.first = new gbfile{};
    getgames(session);
    gbfile* g = game("NEW.GB");
    EXPECT_EQ(g->gameDiz[0].str(), "Imported");
    EXPECT_EQ(g->gameDiz[1].str(), std::string(57, 'x'));
    EXPECT_EQ(g->gameDiz[2].str(), fiftySix);  // cut to 57 first, then stripped
    EXPECT_EQ(g->gameDiz[3].str(), "fourth");
    EXPECT_EQ(game("KEEP.GB")->gameDiz[0].str(), "kept");
    savediz(session);
    EXPECT_EQ(readFile("zuxl.cfg"),
              crlf("Z.EXE\nGAMES\\\n*KEEP.GB\nkept\n*NEW.GB\nImported\n" + std::string(57, 'x') +
                   "\n" + fiftySix + "\nfourth\n**\n"));
    EXPECT_EQ(readFile("GAMES/NEW.DIZ"), "<none>");
    EXPECT_EQ(readFile("GAMES/KEEP.diz"), "not imported\r\n");
}

// An imported description lives only in memory until the launcher file holds it: a run that
// dies on the way, or cannot write the file, leaves the description file where it was.
TEST_F(LauncherFileDeathTest, ADescriptionFileOutlivesARunThatDiesBeforeItIsSaved) {
    const std::string file = crlf("Z.EXE\n.\\\n**\n");
    writeFile("zuxl.cfg", file);
    writeFile("A.GB", "cart");
    writeFile("A.diz", "Only here, in the description file\r\n");
    EXPECT_EXIT((scan({}), std::raise(SIGKILL)), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(readFile("A.diz"), "Only here, in the description file\r\n");
    EXPECT_EQ(readFile("zuxl.cfg"), file);

    // A disk that takes the message but not the file.
    auto fullDisk = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small{40, 40};
        ::setrlimit(RLIMIT_FSIZE, &small);
    };
    EXPECT_EXIT((stdoutToStderr(), scan({}), fullDisk(), savediz(session)),
                testing::ExitedWithCode(1), "Error writing to ZUXL.CFG file!");
    EXPECT_EQ(readFile("A.diz"), "Only here, in the description file\r\n");
    EXPECT_EQ(readFile("zuxl.cfg"), file);

    scan({});
    savediz(session);
    EXPECT_EQ(readFile("A.diz"), "<none>");
    EXPECT_EQ(readFile("zuxl.cfg"),
              crlf("Z.EXE\n.\\\n*A.GB\nOnly here, in the description file\n**\n"));
}

TEST_F(LauncherFile, AnExitThatChangedNothingWritesNothing) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::string file;
        bool edit;
        bool written;
    } cases[] = {
        {"as zuxl writes it, nothing typed", crlf("ZUX.EXE\n.\\\n*A.GB\nline\n**\n"), false, false},
        {"as zuxl writes it, a line typed", crlf("ZUX.EXE\n.\\\n*A.GB\nline\n**\n"), true, true},
        // Bytes zuxl spells otherwise are written as zuxl spells them, as every exit did.
        {"line feeds alone, nothing typed", "ZUX.EXE\n.\\\n*A.GB\nline\n**\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newSession();
        writeFile("zuxl.cfg", c.file);
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
        fs::last_write_time("zuxl.cfg", old);
        struct stat before {};
        ASSERT_EQ(::stat("zuxl.cfg", &before), 0);
        scan({"A.GB"});
        if (c.edit) game("A.GB")->gameDiz[1] = "typed";
        savediz(session);
        struct stat after {};
        ASSERT_EQ(::stat("zuxl.cfg", &after), 0);
        EXPECT_EQ(fs::last_write_time("zuxl.cfg") != old, c.written);
        EXPECT_EQ(after.st_ino != before.st_ino, c.written);
        if (!c.written) {
            EXPECT_EQ(readFile("zuxl.cfg"), c.file);
        }
        if (c.edit) {
            EXPECT_NE(readFile("zuxl.cfg").find("typed"), std::string::npos);
        }
    }
}

TEST_F(LauncherFile, NoCartridgeLeavesTheFileUntouched) {
    std::string file = crlf("Z.EXE\n.\\\n*GONE.GB\ngone\n**\n");
    writeFile("zuxl.cfg", file);
    scan({});
    savediz(session);
    EXPECT_EQ(readFile("zuxl.cfg"), file);
}

TEST_F(LauncherFileDeathTest, FailuresEndWithTheirMessageAndStatus1) {
    fs::create_directory("zuxl.cfg");  // can be neither read nor created
    EXPECT_EXIT((stdoutToStderr(), getcfg(session)), testing::ExitedWithCode(1),
                "ZUXL: Error creating ZUXL.CFG file!");
    fs::remove("zuxl.cfg");
    writeFile("A.GB", "cart");
    EXPECT_EXIT((stdoutToStderr(), getgames(session)), testing::ExitedWithCode(1),
                "Error opening ZUXL.CFG file!!");
}

TEST_F(LauncherFile, LoneCrAndDoubledLineEndsEndLinesAsCrLfDoes) {
    const std::string lines[] = {"ZUX.EXE",    ".\\",   "*A.GB",   "About A", "!GG codes",
                                 "ABC-DEF hi", "*B.GB", "About B", "**"};
    struct Case {
        const char* name;
        const char* end;
    } cases[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"lone CR", "\r"}, {"CR CR LF", "\r\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file;
        for (const std::string& line : lines) file += line + c.end;
        writeFile("zuxl.cfg", file);
        restart({"A.GB", "B.GB"});
        EXPECT_EQ(session.exeName.str(), "ZUX.EXE");
        EXPECT_EQ(game("A.GB")->gameDiz[0].str(), "About A");
        EXPECT_EQ(game("A.GB")->genieCode[0].str(), "ABC-DEF");
        EXPECT_EQ(game("A.GB")->genieDiz[0].str(), "hi");
        EXPECT_EQ(game("B.GB")->gameDiz[0].str(), "About B");
        EXPECT_EQ(game("B.GB")->gameDiz[1].str(), "");
        savediz(session);
        EXPECT_EQ(
            readFile("zuxl.cfg"),
            crlf("ZUX.EXE\n.\\\n*A.GB\nAbout A\n!GG codes\nABC-DEF hi\n*B.GB\nAbout B\n**\n"));
    }
}

TEST_F(LauncherFile, AFileWithSectionsTheReaderCannotSeeIsNeverRewritten) {
    // A Ctrl-Z ends a DOS text file; the sections behind it are the user's all the same. Behind
    // an end line they are no part of the file: it is read and written as ever.
    struct Case {
        const char* name;
        std::string file, after;  // after: "" when the file stays as it was
    } cases[] = {
        {"sections behind a Ctrl-Z", crlf("ZUX.EXE\n.\\\n\x1A\n*A.GB\nAbout A\n**\n"), ""},
        {"sections behind the end line", crlf("ZUX.EXE\n.\\\n**\n*A.GB\nAbout A\n*B.GB\n"),
         crlf("ZUX.EXE\n.\\\n*A.GB\nImported\ntyped\n**\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("zuxl.cfg", c.file);
        writeFile("A.diz", "Imported\r\n");
        restart({"A.GB"});
        game("A.GB")->gameDiz[1] = "typed";
        dos::virt::keys("k");
        savediz(session);
        const bool kept = c.after.empty();
        EXPECT_EQ(dos::virt::pending(), kept ? 0 : 1);  // only the refusal waits for a key
        dos::flushKeys();
        EXPECT_EQ(readFile("zuxl.cfg"), kept ? c.file : c.after);
        EXPECT_EQ(readFile("A.diz"), kept ? "Imported\r\n" : "<none>");
    }

    // A file with no section at all is rewritten as ever.
    writeFile("zuxl.cfg", crlf("ZUX.EXE\n.\\\n**\n"));
    writeFile("A.diz", "Imported\r\n");
    restart({"A.GB"});
    savediz(session);
    EXPECT_EQ(readFile("zuxl.cfg"), crlf("ZUX.EXE\n.\\\n*A.GB\nImported\n**\n"));
}

// zuxl.cfg changed by hand, or by another program, while the launcher ran: what was written
// meanwhile stays, what the session changed goes to a file beside it under a new name, and a
// box says where each is.
TEST_F(LauncherFile, AFileChangedDuringTheSessionIsNeverOverwritten) {
    const std::string start = crlf("ZUX.EXE\n.\\\n*A.GB\nfrom the start\n**\n");
    const std::string edited = crlf("ZUX.EXE\n.\\\n*A.GB\nedited by hand meanwhile\n**\n");
    const std::string sessionText = crlf("ZUX.EXE\n.\\\n*A.GB\ntyped in the session\n**\n");
    const std::string usersOwn = "the user's own zuxl-1.cfg\r\n";
    auto inPlace = [&] { std::ofstream("zuxl.cfg", std::ios::binary | std::ios::trunc) << edited; };
    auto byRename = [&] {
        writeFile("edit.tmp", edited);
        fs::rename("edit.tmp", "zuxl.cfg");
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        bool typed;
        std::string cfg, copy;  // zuxl.cfg and zuxl-2.cfg afterwards
        std::string box;
    } cases[] = {
        {"written in place", inPlace, true, edited, sessionText,
         "ZUXL.CFG changed while the launcher ran and is left as it is.\n"
         "This session's descriptions and codes are in zuxl-2.cfg.\n"},
        {"replaced", byRename, true, edited, sessionText,
         "ZUXL.CFG changed while the launcher ran and is left as it is.\n"
         "This session's descriptions and codes are in zuxl-2.cfg.\n"},
        {"written in place, nothing typed", inPlace, false, edited, "<none>", ""},
        {"removed", [] { fs::remove("zuxl.cfg"); }, true, sessionText, "<none>", ""},
        {"left alone", [] {}, true, sessionText, "<none>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"zuxl.cfg", "zuxl-1.cfg", "zuxl-2.cfg"}) fs::remove(name);
        writeFile("zuxl.cfg", start);
        writeFile("zuxl-1.cfg", usersOwn);
        restart({"A.GB"});
        if (c.typed) game("A.GB")->gameDiz[0] = "typed in the session";
        c.change();
        std::string box;
        try {
            savediz(session);
        } catch (const dos::virt::ScriptExhausted&) {
            for (int row = 9; row <= 10; ++row) {
                std::string line = dos::virt::text(9, row, 65);
                box += line.erase(line.find_last_not_of(' ') + 1) + "\n";
            }
        }
        EXPECT_EQ(box, c.box);
        EXPECT_EQ(readFile("zuxl.cfg"), c.cfg);
        EXPECT_EQ(readFile("zuxl-1.cfg"), usersOwn);
        EXPECT_EQ(readFile("zuxl-2.cfg"), c.copy);
    }
}

// A description file rewritten after its import holds text the launcher never read: it stays.
TEST_F(LauncherFile, OnlyADescriptionFileUnchangedSinceItsImportIsDeleted) {
    writeFile("zuxl.cfg", crlf("ZUX.EXE\n.\\\n**\n"));
    for (const char* name : {"A.diz", "B.diz", "C.diz"}) writeFile(name, "Imported\r\n");
    scan({"A.GB", "B.GB", "C.GB"});
    std::ofstream("B.diz", std::ios::binary | std::ios::trunc) << "Rewritten in place\r\n";
    writeFile("new.tmp", "Replaced\r\n");
    fs::rename("new.tmp", "C.diz");
    savediz(session);
    EXPECT_EQ(readFile("A.diz"), "<none>");
    EXPECT_EQ(readFile("B.diz"), "Rewritten in place\r\n");
    EXPECT_EQ(readFile("C.diz"), "Replaced\r\n");
    EXPECT_EQ(readFile("zuxl.cfg"),
              crlf("ZUX.EXE\n.\\\n*A.GB\nImported\n*B.GB\nImported\n*C.GB\nImported\n**\n"));
}

// Only a file whose name carries our temporary file's mark, old enough and not held by a
// writer, is ours to sweep up; every name a user could have chosen stays, however it looks.
TEST_F(LauncherFile, StaleTemporaryFilesOfOurSavesGoAtStartAndNothingElse) {
    writeFile("zuxl.cfg", crlf("ZUX.EXE\n.\\\n**\n"));
    const std::vector<std::string> stale = {".zuxl.cfg.zuxl-temp-Ab12Cd",
                                            ".ZUXL.CFG.zuxl-temp-000000"};
    const std::vector<std::string> kept = {
        ".zuxl.cfg.backup",          ".zuxl.cfg.SAVED1",
        ".zuxl.cfg.Ab12Cd",          ".zux-dos.cfg.SAVED1",
        ".zuxl.cfg.zuxl-temp-short", ".zuxl.cfg.zuxl-temp-Ab12C!",
        "zuxl.cfg.zuxl-temp-Ab12Cd", ".other.cfg.zuxl-temp-Ab12Cd",
        ".zuxl.cfg.zuxl-temp-Fresh1"};
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const std::string& name : stale) writeFile(name, "half");
    for (const std::string& name : kept) writeFile(name, "theirs");
    for (const std::string& name : stale) fs::last_write_time(name, old);
    for (const std::string& name : kept)
        if (name != ".zuxl.cfg.zuxl-temp-Fresh1") fs::last_write_time(name, old);
    // Marked, but a link or a folder: never ours.
    writeFile("precious.txt", "the user's notes");
    fs::create_symlink("precious.txt", ".zuxl.cfg.zuxl-temp-Link01");
    fs::create_directory(".zuxl.cfg.zuxl-temp-Fold01");
    // A replacement being written right now by another launcher holds its file.
    dos::OutFile busy;
    ASSERT_TRUE(busy.create("zuxl.cfg", true));
    std::string busyTemp;
    for (const auto& e : fs::directory_iterator(".")) {
        std::string name = e.path().filename();
        if (name.rfind(".zuxl.cfg.zuxl-temp-", 0) == 0 &&
            std::find(kept.begin(), kept.end(), name) == kept.end() &&
            std::find(stale.begin(), stale.end(), name) == stale.end() &&
            !fs::is_symlink(e.symlink_status()) && !fs::is_directory(e.status()))
            busyTemp = name;
    }
    ASSERT_FALSE(busyTemp.empty());
    fs::last_write_time(busyTemp, old);

    getcfg(session);
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(name)) << name;
    for (const std::string& name : kept) EXPECT_EQ(readFile(name), "theirs") << name;
    EXPECT_TRUE(fs::is_symlink(".zuxl.cfg.zuxl-temp-Link01"));
    EXPECT_EQ(readFile("precious.txt"), "the user's notes");
    EXPECT_TRUE(fs::is_directory(".zuxl.cfg.zuxl-temp-Fold01"));
    EXPECT_TRUE(fs::exists(busyTemp));
    EXPECT_TRUE(busy.write("zux-dos.exe\n.\\\n**\n"));
    EXPECT_TRUE(busy.commit());
}

TEST_F(LauncherFile, GamesNamedAlikeButForCaseReachOnlyTheirOwnFiles) {
    writeFile("zuxl.cfg", crlf("zux-dos.exe\n.\\\n**\n"));
    writeFile("a.dat", "-vp 500\r\n");
    writeFile("a.diz", "Lower\r\n");
    writeFile("b.dat", "-vp 700\r\n");  // one game alone still finds its file in any case
    session.exeName = "zux-dos.exe";
    scan({"A.GB", "a.gb", "B.GB"});
    EXPECT_EQ(game("a.gb")->gameDiz[0].str(), "Lower");
    EXPECT_EQ(game("A.GB")->gameDiz[0].str(), "");
    const struct {
        const char* name;
        const char* vperiod;
    } loads[] = {{"A.GB", "10000"}, {"a.gb", "500"}, {"B.GB", "700"}};
    for (const auto& l : loads) {
        session.current = game(l.name);
        filldefault(session, 1);
        EXPECT_EQ(session.mainset.vperiod.str(), l.vperiod) << l.name;
    }
    session.current = game("A.GB");
    session.mainset.vperiod = "123";
    ASSERT_TRUE(savecfg(session,
                        session.gamePath.str() + newname(session.current->gameName, "dat").str(), 0)
                    .ok);
    EXPECT_EQ(readFile("A.dat"), "-vp 123\r\n");
    EXPECT_EQ(readFile("a.dat"), "-vp 500\r\n");
    dos::setExactNames({});
}

TEST_F(LauncherFile, ADescriptionFileTwoGamesDeriveAlikeGoesToOneOfThem) {
    writeFile("zuxl.cfg", crlf("zux-dos.exe\n.\\\n**\n"));
    writeFile("A.diz", "Shared\r\n");
    session.exeName = "zux-dos.exe";
    scan({"A.GB", "A.gb"});
    const int taken =
        (game("A.GB")->gameDiz[0] == "Shared") + (game("A.gb")->gameDiz[0] == "Shared");
    EXPECT_EQ(taken, 1);
    dos::setExactNames({});
}

// Memory for the file's index grows with the file; when there is none to be had, the program
// ends with its message before anything is written.
TEST_F(LauncherFileDeathTest, ALauncherFileTooLargeForMemoryEndsTheProgramUntouched) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address space limit does not go with AddressSanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "an address space limit does not go with AddressSanitizer";
#endif
#endif
    std::string file = crlf("zux-dos.exe\n.\\\n");
    const std::string sections = crlf("*A.GB\nAbout A\n");
    while (file.size() < 64u << 20) file += sections;
    writeFile("zuxl.cfg", file);
    writeFile("A.GB", "cart");
    getcfg(session);
    auto startWithLittleMemory = [this] {
        stdoutToStderr();
        // Room for what is in use now and a little more, not for the file.
        std::ifstream statm("/proc/self/statm");
        unsigned long pages = 0;
        statm >> pages;
        rlim_t room = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (16u << 20);
        rlimit limit{room, room};
        ::setrlimit(RLIMIT_AS, &limit);
        session.first = new gbfile{};
        getgames(session);
        savediz(session);
        std::exit(0);
    };
    EXPECT_EXIT(startWithLittleMemory(), testing::ExitedWithCode(1),
                "ZUXL: Not enough memory to read ZUXL.CFG!");
    EXPECT_TRUE(readFile("zuxl.cfg") == file);
}

// The sections of cartridges that are not there at start (moved away for a while, a drive not
// mounted, a link undone) are the user's: written back byte for byte, whatever their line
// ends and bytes, after the games found and in the file's order; back in use with the
// cartridge.
TEST_F(LauncherFile, SectionsOfCartridgesNotFoundStayByteForByteUntilTheyAreBack) {
    const std::string gone =
        "*GONE.GB\r\n" + std::string(90, 'g') + "\r\n!GG codes\r\n" + "ABC-DEF lives \xFF\r\n";
    const std::string lf = "*LF.GB\nline feeds only\n!GG codes\n0A1-B9F a\n";
    const std::string cr = "*CR.GB\rlone CR\r\r\n";
    const std::string lower = "*game.gb\r\nnot GAME.GB's\r\n";
    const std::string longName = "*A-LONG-NAME.GB\r\nno DOS name\r\n";
    // A line of 79 characters and more, read as two: its second piece starts a section.
    const std::string split = "*SPLIT.GB\r\n" + std::string(79, 's');
    const std::string inner = "*INNER.GB\r\nsplit off\r\n";
    const std::string last = "*LAST.GB\r\nthe last line, without its end";
    writeFile("zuxl.cfg", crlf("ZUX.EXE\n.\\\n*B.GB\nB before\n") + gone + lf +
                              crlf("*GAME.GB\nfound\n") + cr + lower + longName + split + inner +
                              last);
    scan({"B.GB", "GAME.GB"});
    game("B.GB")->gameDiz[1] = "typed";
    savediz(session);
    const std::string kept =
        gone + lf + cr + lower + longName + split + "\r\n" + inner + last + "\r\n";
    const std::string written =
        crlf("ZUX.EXE\n.\\\n*B.GB\nB before\ntyped\n*GAME.GB\nfound\n") + kept + "**\r\n";
    EXPECT_EQ(readFile("zuxl.cfg"), written);
    // A session that changes nothing leaves such a file as it was written.
    restart({"B.GB", "GAME.GB"});
    savediz(session);
    EXPECT_EQ(readFile("zuxl.cfg"), written);

    // GONE.GB is back: its section is its own again, written as the launcher writes a game's.
    restart({"B.GB", "GAME.GB", "GONE.GB"});
    EXPECT_EQ(game("GONE.GB")->gameDiz[0].str(), std::string(57, 'g'));
    EXPECT_EQ(game("GONE.GB")->genieCode[0].str(), "ABC-DEF");
    savediz(session);
    EXPECT_EQ(
        readFile("zuxl.cfg"),
        crlf("ZUX.EXE\n.\\\n*B.GB\nB before\ntyped\n*GAME.GB\nfound\n*GONE.GB\n" +
             std::string(57, 'g') + "\n" + std::string(11, 'g') + "\n!GG codes\nABC-DEF lives \n") +
            lf + cr + lower + longName + split + "\r\n" + inner + last + "\r\n**\r\n");
}

// zuxl.cfg changed during the session and no zuxl-N.cfg can be made beside it: the session's
// version goes to the state folder, and the box gives its path; zuxl.cfg and every zuxl-N.cfg
// stay as they were.
TEST_F(LauncherFile, ASessionsTextWithNoRoomBesideZuxlCfgGoesToTheStateFolder) {
    const std::string start = crlf("ZUX.EXE\n.\\\n*A.GB\nfrom the start\n**\n");
    const std::string edited = crlf("ZUX.EXE\n.\\\n*A.GB\nedited meanwhile\n**\n");
    const std::string sessionText = crlf("ZUX.EXE\n.\\\n*A.GB\ntyped in the session\n**\n");
    const std::string state = (fs::current_path() / "state").string();
    const char* old = std::getenv("XDG_STATE_HOME");
    const std::string saved = old != nullptr ? old : "";
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    for (int n = 1; n <= 999; ++n) writeFile("zuxl-" + std::to_string(n) + ".cfg", "mine\r\n");
    writeFile("zuxl.cfg", start);
    restart({"A.GB"});
    game("A.GB")->gameDiz[0] = "typed in the session";
    std::ofstream("zuxl.cfg", std::ios::binary | std::ios::trunc) << edited;
    std::string box;
    try {
        savediz(session);
    } catch (const dos::virt::ScriptExhausted&) {
        for (int row = 8; row <= 12; ++row) {
            std::string line = dos::virt::text(9, row, 65);
            box += line.erase(line.find_last_not_of(' ') + 1) + "\n";
        }
    }
    if (old != nullptr)
        ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
    EXPECT_NE(box.find("ZUXL.CFG changed while the launcher ran and is left as it is."),
              std::string::npos)
        << box;
    std::string joined = box;
    std::erase(joined, '\n');
    EXPECT_NE(joined.find(state + "/zux-launcher/zuxl-1.cfg"), std::string::npos) << box;
    EXPECT_EQ(readFile(state + "/zux-launcher/zuxl-1.cfg"), sessionText);
    EXPECT_EQ(fs::status(state + "/zux-launcher").permissions() & fs::perms::all,
              fs::perms::owner_all);
    EXPECT_EQ(readFile("zuxl.cfg"), edited);
    for (int n = 1; n <= 999; ++n)
        EXPECT_EQ(readFile("zuxl-" + std::to_string(n) + ".cfg"), "mine\r\n");
}

// Where the state folder is, and where there is none to use: a session's text never goes
// through a link, nor into a folder of another user's.
TEST_F(LauncherFile, TheStateFolderIsTheUsersOwnOrNone) {
    const std::string here = fs::current_path().string();
    auto env = [](const char* name, const char* value) {
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    };
    const char* oldState = std::getenv("XDG_STATE_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string savedState = oldState ? oldState : "", savedHome = oldHome ? oldHome : "";
    fs::create_directories("linked/target");
    fs::create_symlink(here + "/linked/target", "linked/zux-launcher");
    fs::create_directory("others");
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown("others", 65534, 65534), 0);
    }
    struct Case {
        const char* what;
        std::string state;  // XDG_STATE_HOME, or unset when empty
        std::string home;   // HOME, or unset when empty
        std::string folder;
    } cases[] = {
        {"XDG_STATE_HOME, made", here + "/st/a", here + "/h", here + "/st/a/zux-launcher/"},
        {"a relative XDG_STATE_HOME is passed over", "rel", here + "/h",
         here + "/h/.local/state/zux-launcher/"},
        {"no home at all", "", "", ""},
        {"a link at its name", here + "/linked", "", ""},
        {"a backslash in its name", here + "/back\\slash", "", ""},
        {"in a folder of another user's", root ? here + "/others/state" : "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env("XDG_STATE_HOME", c.state.empty() ? nullptr : c.state.c_str());
        env("HOME", c.home.empty() ? nullptr : c.home.c_str());
        const std::string folder = dos::stateFolder("zux-launcher");
        EXPECT_EQ(folder, c.folder);
        if (!folder.empty()) {
            EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
        }
    }
    EXPECT_FALSE(fs::exists("others/state"));
    EXPECT_TRUE(fs::is_empty("linked/target"));
    env("XDG_STATE_HOME", oldState ? savedState.c_str() : nullptr);
    env("HOME", oldHome ? savedHome.c_str() : nullptr);
}
