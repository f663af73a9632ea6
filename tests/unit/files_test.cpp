// The DOS file services on a real folder: text and binary modes, DOS names matched without
// regard to case, the *.gb search and the atomic replacement of a file.
#include "dos/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tempfolder.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> listing() {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator("."))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string readAll(dos::InFile& in) {
    std::string text;
    for (int c; (c = in.getc()) != EOF;) text += static_cast<char>(c);
    return text;
}

// Each test runs in a fresh folder of its own.
class DosFiles : public testing::Test {
   protected:
    TempFolder folder_{"dosfiles-test"};
};

TEST_F(DosFiles, TextModeWritesAndReadsCrLfBinaryModeLeavesBytesAlone) {
    {
        dos::OutFile out;
        ASSERT_TRUE(out.create("TEXT.TXT", true));
        EXPECT_TRUE(out.write("one\ntwo\n"));
        EXPECT_TRUE(out.printf("%d\n", 3));
        ASSERT_TRUE(out.commit());
    }
    EXPECT_EQ(readFile("TEXT.TXT"), "one\r\ntwo\r\n3\r\n");
    {
        dos::OutFile out;
        ASSERT_TRUE(out.create("BIN.DAT", false));
        EXPECT_TRUE(out.write("a\nb\r\n"));
        ASSERT_TRUE(out.commit());
    }
    EXPECT_EQ(readFile("BIN.DAT"), "a\nb\r\n");

    // A CR without its LF stays; a Ctrl-Z ends a text file.
    writeFile("MIXED.TXT", "one\r\ntwo\rthree\n\x1Arest");
    dos::InFile in;
    ASSERT_TRUE(in.open("MIXED.TXT", true));
    char line[80];
    ASSERT_TRUE(in.gets(line, sizeof line));
    EXPECT_STREQ(line, "one\n");
    EXPECT_EQ(readAll(in), "two\rthree\n");
    EXPECT_FALSE(in.gets(line, sizeof line));
    ASSERT_TRUE(in.open("MIXED.TXT", false));
    EXPECT_EQ(readAll(in), "one\r\ntwo\rthree\n\x1Arest");
}

TEST_F(DosFiles, NamesMatchWithoutRegardToCase) {
    writeFile("zuxl.cfg", "cfg\n");
    fs::create_directory("Carts");
    writeFile("Carts/game.gb", "rom");
    dos::InFile in;
    ASSERT_TRUE(in.open("Zuxl.Cfg", true));
    EXPECT_EQ(readAll(in), "cfg\n");
    EXPECT_TRUE(dos::exists("ZUXL.CFG"));
    EXPECT_TRUE(dos::exists("CARTS"));
    EXPECT_EQ(dos::fileSize("CARTS\\GAME.GB"), 3);
    EXPECT_FALSE(dos::exists("NOTHERE.CFG"));
    EXPECT_EQ(dos::fileSize("NOTHERE.CFG"), -1);

    // A file created under another case replaces the one that is there.
    writeFile("GAME.DAT", "old");
    {
        dos::OutFile out;
        ASSERT_TRUE(out.create("GAME.dat", false));
        out.write("new");
        ASSERT_TRUE(out.commit());
    }
    EXPECT_EQ(readFile("GAME.DAT"), "new");

    // Rename never replaces; rename and delete find their file in any case.
    EXPECT_FALSE(dos::renameFile("game.dat", "Zuxl.CFG"));
    EXPECT_TRUE(dos::renameFile("game.dat", "GAME.GFC"));
    EXPECT_TRUE(dos::removeFile("zuxl.CFG"));
    EXPECT_FALSE(dos::removeFile("zuxl.cfg"));
    EXPECT_EQ(listing(), (std::vector<std::string>{"Carts", "GAME.GFC"}));
    EXPECT_EQ(readFile("GAME.GFC"), "new");
}

TEST_F(DosFiles, SearchFindsOnlyRegularDosNamedFilesOfTheExtension) {
    for (const char* name : {"a.gb", "B.Gb", ".hidden.gb", "TOOLONGNAME.GB", "c.gbx", "d.txt",
                             "NOEXT", "x.y.gb", "two\nline.gb"})
        writeFile(name, "rom");
    fs::create_directory("X.GB");
    fs::create_directory("sub");
    writeFile("sub/E.GB", "rom");
    fs::create_symlink("a.gb", "LINK.GB");
    fs::create_symlink("X.GB", "DIRLINK.GB");

    std::vector<std::string> found = dos::findFiles("*.gb");
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"B.Gb", "LINK.GB", "a.gb"}));
    EXPECT_EQ(dos::findFiles("SUB\\*.GB"), std::vector<std::string>{"E.GB"});
    EXPECT_TRUE(dos::findFiles("none\\*.gb").empty());
}

TEST_F(DosFiles, AFailedReplacementKeepsTheOldFile) {
    writeFile("ZUXL.CFG", "the user's data\n");
    const std::vector<std::string> before = listing();

    {  // never committed
        dos::OutFile out;
        ASSERT_TRUE(out.create("zuxl.cfg", true));
        out.write("half of it");
    }
    EXPECT_EQ(readFile("ZUXL.CFG"), "the user's data\n");
    EXPECT_EQ(listing(), before);

    {  // the disk refuses the bytes (a file size limit holds for root too)
        struct rlimit old;
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit small = old;
        small.rlim_cur = 64;
        auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        dos::OutFile out;
        bool created = out.create("zuxl.cfg", true);
        out.write(std::string(10000, 'x'));
        bool committed = out.commit();
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, oldHandler);
        EXPECT_TRUE(created);
        EXPECT_FALSE(committed);
    }
    EXPECT_EQ(readFile("ZUXL.CFG"), "the user's data\n");
    EXPECT_EQ(listing(), before);

    // Where the file should be there is a folder.
    fs::create_directory("OPTIONS.CFG");
    dos::OutFile onFolder;
    EXPECT_FALSE(onFolder.create("options.cfg", true));
    EXPECT_FALSE(onFolder.create("options.cfg", true, dos::OutFile::Kind::direct));
    EXPECT_TRUE(fs::is_directory("OPTIONS.CFG"));
}

TEST_F(DosFiles, AReplacementInAReadOnlyFolderFailsAndKeepsTheOldFile) {
    writeFile("ZUXL.CFG", "the user's data\n");
    fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(".", W_OK) == 0) GTEST_SKIP() << "permissions do not bind this user (root)";
    dos::OutFile out;
    EXPECT_FALSE(out.create("zuxl.cfg", true));
    EXPECT_EQ(readFile("ZUXL.CFG"), "the user's data\n");
}

TEST_F(DosFiles, ADirectoryOrAMissingFileCannotBeOpenedForReading) {
    fs::create_directory("DIR.GB");
    dos::InFile in;
    EXPECT_FALSE(in.open("dir.gb", false));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(in.open("missing.gb", false));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(in.isOpen());
}

}  // namespace

// The header read of the inventory: every way it can fail says which step failed and leaves
// the system's reason for it in errno (the close afterwards must not replace it), and a short
// file gives what it has.
TEST_F(DosFiles, HeaderReadSaysWhichStepFailedAndWhy) {
    writeFile("FULL.GB", std::string(400, 'h'));
    writeFile("SHORT.GB", "tiny");
    fs::create_directory("DIR.GB");
    ASSERT_EQ(::mkfifo("PIPE.GB", 0600), 0);
    using Failed = dos::HeadRead::Failed;
    struct Case {
        const char* name;
        Failed failed;
        int error;       // errno after a failure
        long long size;  // when nothing failed
        std::size_t got;
    } cases[] = {
        {"FULL.GB", Failed::none, 0, 400, 336},
        {"SHORT.GB", Failed::none, 0, 4, 4},
        {"MISSING.GB", Failed::open, ENOENT, 0, 0},
        {"full.gb", Failed::open, ENOENT, 0, 0},  // the stored name, never a DOS mapping
        {"PIPE.GB", Failed::size, ESPIPE, 0, 0},  // and no wait for a writer
        {"DIR.GB", Failed::read, EISDIR, 0, 0},
    };
    for (const Case& c : cases) {
        unsigned char hdr[336] = {};
        errno = 0;
        dos::HeadRead head = dos::readHead(c.name, hdr, sizeof hdr);
        int error = errno;
        EXPECT_EQ(head.failed, c.failed) << c.name;
        if (c.failed == Failed::none) {
            EXPECT_EQ(head.size, c.size) << c.name;
        } else {
            EXPECT_EQ(error, c.error) << c.name;
        }
        EXPECT_EQ(head.got, c.got) << c.name;
    }
}
