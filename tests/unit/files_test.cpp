// The DOS file services on a real folder: text and binary modes, DOS names matched without
// regard to case, the *.gb search, the atomic replacement of a file and the writes that must
// spare a user's files.
#include "dos/files.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "dos/lock.h"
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

// The start-up's one read of the cartridge folder gives what the search gives, counts the
// files beside it of another pattern once each, and tells which names cannot be there at all.
TEST_F(DosFiles, OneReadOfAFolderSearchesCountsAndTellsWhatItHolds) {
    fs::create_directory("CARTS");
    for (const char* name : {"a.gb", "TOOLONGNAME.GB", "A.DIZ", "C.GBC", "Long Colour.gbc",
                             ".hidden.gbc", "notes.txt"})
        writeFile(fs::path("CARTS") / name, "rom");
    fs::create_directory("CARTS/FOLDER.GBC");
    fs::create_symlink("C.GBC", "CARTS/ALSO.GBC");          // the same file: counted once
    fs::create_hard_link("CARTS/C.GBC", "CARTS/HARD.GBC");  // again the same file

    const dos::FolderScan scan("carts\\*.gb", "*.gbc");
    EXPECT_EQ(scan.found(), dos::findFiles("carts\\*.gb"));
    EXPECT_EQ(scan.counts().longNames, 1);
    EXPECT_EQ(scan.counts().aside, 2);
    const struct {
        const char* name;
        bool mayHold;
    } lookups[] = {{"CARTS\\a.diz", true},  {"CARTS\\A.Diz", true},  {"carts/a.gb", true},
                   {"CARTS\\B.diz", false}, {"CARTS\\a.dat", false}, {"notes.txt", true},
                   {"CARTS\\NOTES", false}};
    for (const auto& l : lookups) EXPECT_EQ(scan.mayHold(l.name), l.mayHold) << l.name;

    // A folder that cannot be read holds nothing found, and might hold anything.
    const dos::FolderScan none("NONE\\*.gb", "*.gbc");
    EXPECT_TRUE(none.found().empty());
    EXPECT_TRUE(none.mayHold("NONE\\A.DIZ"));
}

// A folder changed a moment ago is read again for every lookup that misses its exact name:
// another process's change could hide behind the same time stamp. While the listings are held
// (the start), the first read serves every lookup; the program's own changes reach it, and a
// stale temporary file is swept from it too.
TEST_F(DosFiles, HeldListingsReadAFolderOnceAndTakeInTheProgramsOwnChanges) {
    writeFile("Zux-Dos.Cfg", "the user's options");
    writeFile(".zuxl.cfg.zuxl-temp-Ab12Cd", "half");
    fs::last_write_time(".zuxl.cfg.zuxl-temp-Ab12Cd",
                        fs::file_time_type::clock::now() - std::chrono::minutes(5));
    writeFile("zuxl.cfg", "cfg");

    // Not held: a change by another process right after a lookup shows at the next one.
    EXPECT_FALSE(dos::exists("other.txt"));
    writeFile("OTHER.TXT", "theirs");
    EXPECT_TRUE(dos::exists("other.txt"));

    dos::holdListings();
    EXPECT_EQ(dos::hostPath("zux-dos.cfg"), "Zux-Dos.Cfg");
    // Taken as changed after the start: the folder is not read again for it.
    writeFile("LATER.TXT", "theirs");
    EXPECT_FALSE(dos::exists("later.txt"));
    // The program's own lock file is found in any case as soon as it is made.
    {
        dos::RunLock lock;
        ASSERT_EQ(lock.take("zuxl.lck"), dos::RunLock::Take::taken);
        EXPECT_EQ(dos::hostPath("ZUXL.LCK"), "zuxl.lck");
        EXPECT_FALSE(dos::exists("later.txt"));
        // A temporary file it sweeps away has the folder read again.
        dos::removeStaleTemps("ZUXL.CFG");
        EXPECT_FALSE(fs::exists(".zuxl.cfg.zuxl-temp-Ab12Cd"));
        lock.release(true);
    }
    EXPECT_FALSE(dos::exists("zuxl.lck"));
    EXPECT_TRUE(dos::exists("later.txt"));
    writeFile("LAST.TXT", "theirs");
    EXPECT_FALSE(dos::exists("last.txt"));
    // A listing held for over a second is read again: a wait on the way is no stretch of it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_TRUE(dos::exists("last.txt"));
    writeFile("FINAL.TXT", "theirs");
    EXPECT_FALSE(dos::exists("final.txt"));
    // Released, the folder that changed a moment ago is read again for each lookup.
    dos::releaseListings();
    EXPECT_TRUE(dos::exists("final.txt"));
    EXPECT_EQ(dos::hostPath("zux-dos.cfg"), "Zux-Dos.Cfg");
}

// A start in a folder whose last change is old: the read of its first lookups serves the
// scan after the title too, the start's own lock files (made, and one deleted) taken in, until
// another process changes the folder while the title waits.
TEST_F(DosFiles, AScanReadsTheFolderAgainOnlyWhenAnotherProcessChangedItSinceTheStart) {
    writeFile("A.GB", "");
    writeFile("Zux-Dos.Cfg", "the user's options");
    const timespec hourAgo = {::time(nullptr) - 3600, 0};
    const timespec old[2] = {hourAgo, hourAgo};
    ASSERT_EQ(::utimensat(AT_FDCWD, ".", old, 0), 0);

    dos::holdListings();
    EXPECT_EQ(dos::hostPath("zux-dos.cfg"), "Zux-Dos.Cfg");
    dos::RunLock folderLock, optionsLock;
    ASSERT_EQ(folderLock.take("zuxl.lck"), dos::RunLock::Take::taken);
    ASSERT_EQ(optionsLock.take("zux-dos.lck"), dos::RunLock::Take::taken);
    optionsLock.release(true);
    dos::releaseListings();
    // A file put in with the folder's stamp set back, as a change within the tick of the
    // start's own would leave it: the scan that does not see it has not read the folder.
    struct stat st;
    ASSERT_EQ(::stat(".", &st), 0);
    writeFile("HIDDEN.GB", "");
    const timespec same[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, ".", same, 0), 0);
    auto scanned = [] {
        dos::holdListings();
        dos::FolderScan scan("*.gb", "*.gbc");
        std::vector<std::string> found = scan.found();
        std::sort(found.begin(), found.end());
        EXPECT_TRUE(scan.mayHold("ZUXL.LCK"));
        EXPECT_FALSE(scan.mayHold("zux-dos.lck"));
        dos::releaseListings();
        return found;
    };
    EXPECT_EQ(scanned(), std::vector<std::string>({"A.GB"}));
    // Another process's change moves the stamp, however soon after the start's own.
    writeFile("B.GB", "");
    EXPECT_EQ(scanned(), std::vector<std::string>({"A.GB", "B.GB", "HIDDEN.GB"}));
    folderLock.release(true);
}

// Another process's change between the start's read of the folder and its own lock file is
// not taken for the start's: the scan reads the folder again.
TEST_F(DosFiles, AChangeBeforeTheStartsOwnHasTheScanReadTheFolderAgain) {
    writeFile("A.GB", "");
    const timespec hourAgo = {::time(nullptr) - 3600, 0};
    const timespec old[2] = {hourAgo, hourAgo};
    ASSERT_EQ(::utimensat(AT_FDCWD, ".", old, 0), 0);
    dos::holdListings();
    EXPECT_FALSE(dos::exists("zux-dos.cfg"));
    writeFile("EARLY.GB", "");
    dos::RunLock lock;
    ASSERT_EQ(lock.take("zuxl.lck"), dos::RunLock::Take::taken);
    dos::releaseListings();
    dos::holdListings();
    dos::FolderScan scan("*.gb", "*.gbc");
    std::vector<std::string> found = scan.found();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, std::vector<std::string>({"A.GB", "EARLY.GB"}));
    dos::releaseListings();
    lock.release(true);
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
        bool created = out.create("zuxl.cfg", true).ok;
        out.write(std::string(10000, 'x'));
        bool committed = out.commit().ok;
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

// ---- the user's files: links, folders that take no new file, fresh names, drives ----

namespace {

constexpr uid_t nobody = 65534;

// Runs body in a child process as the user nobody; its result is the child's exit status
// (-1 when it did not exit).
int asNobody(const std::function<int()>& body) {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(10);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
            ::setresuid(nobody, nobody, nobody) != 0)
            ::_exit(99);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes bytes to the DOS name with a file of the kind; the reason when it failed, else "".
std::string writeAs(const char* dosName, dos::OutFile::Kind kind, const std::string& bytes) {
    dos::OutFile out;
    if (dos::Result created = out.create(dosName, false, kind); !created) return created.reason;
    out.write(bytes);
    return out.commit().reason;
}

ino_t inode(const fs::path& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class EnvVar {
   public:
    EnvVar(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) had_ = true, old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvVar() {
        if (had_)
            ::setenv(name_.c_str(), old_.c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

   private:
    std::string name_, old_;
    bool had_ = false;
};

}  // namespace

// A link planted by another user in a folder we may write (a shared collection) must not make a
// write land on the file it names: not by a replacement, not by a write in place. A link that
// is our own, or that of the folder's owner, is written through as ever.
TEST_F(DosFiles, AWriteNeverFollowsALinkOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "making another user's link needs root";
    fs::create_directories("precious");
    fs::create_directories("carts");
    fs::create_directories("shared");
    ASSERT_EQ(::chown("shared", nobody, nobody), 0);
    fs::create_directories("elsewhere");
    struct Case {
        const char* name;
        const char* link;     // the link made, relative to the current folder
        const char* to;       // what it holds
        uid_t owner;          // who owns it
        const char* written;  // the DOS name written
        const char* reason;   // "" when written through
    } cases[] = {
        {"our own link", "carts/GAME1.dat", "../precious/notes.txt", 0, "CARTS\\GAME1.DAT", ""},
        {"another user's link", "carts/GAME1.dat", "../precious/notes.txt", nobody,
         "carts\\game1.dat", "GAME1.dat is a link owned by another user"},
        {"the folder owner's link", "shared/GAME1.dat", "../precious/notes.txt", nobody,
         "SHARED\\GAME1.DAT", ""},
        {"another user's link further down a chain", "carts/GAME1.dat", "../carts/HOP.dat", 0,
         "CARTS\\GAME1.DAT", "HOP.dat is a link owned by another user"},
        {"another user's folder link", "carts/SUB", "../precious", nobody, "CARTS\\SUB\\notes.txt",
         "SUB is a link owned by another user"},
    };
    for (dos::OutFile::Kind kind : {dos::OutFile::Kind::replace, dos::OutFile::Kind::direct}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (kind == dos::OutFile::Kind::direct ? ", direct" : ""));
            writeFile("precious/notes.txt", "the user's notes\n");
            std::error_code ec;
            for (const char* old :
                 {"carts/GAME1.dat", "carts/HOP.dat", "carts/SUB", "shared/GAME1.dat"})
                fs::remove(old, ec);
            fs::create_symlink(c.to, c.link);
            ASSERT_EQ(::lchown(c.link, c.owner, c.owner), 0);
            if (std::string(c.to) == "../carts/HOP.dat") {
                fs::create_symlink("../precious/notes.txt", "carts/HOP.dat");
                ASSERT_EQ(::lchown("carts/HOP.dat", nobody, nobody), 0);
            }
            const std::vector<std::string> before = listing();
            errno = 0;
            EXPECT_EQ(dos::writable(c.written).reason, c.reason);
            EXPECT_EQ(writeAs(c.written, kind, "new options\r\n"), c.reason);
            const bool through = *c.reason == '\0';
            EXPECT_EQ(readFile("precious/notes.txt"),
                      through ? "new options\r\n" : "the user's notes\n");
            EXPECT_TRUE(fs::is_symlink(c.link));  // the link itself stays a link
            EXPECT_EQ(listing(), before);
        }
    }
    // The link's name, not the file it leads to, is the one the refusal tells.
    EXPECT_EQ(errno, EPERM);
}

// The other hard links of a file share the new content; a rename would leave them with the
// old one. The file is written in place: whole, at the commit, cut to its new length.
TEST_F(DosFiles, AFileWithOtherHardLinksIsWrittenInPlace) {
    writeFile("ZUXL.CFG", "the old content, longer than the new\r\n");
    fs::create_hard_link("ZUXL.CFG", "COPY.CFG");
    const ino_t before = inode("ZUXL.CFG");
    {  // never committed: nothing reaches the file
        dos::OutFile out;
        ASSERT_TRUE(out.create("zuxl.cfg", true));
        out.write("half");
    }
    EXPECT_EQ(readFile("COPY.CFG"), "the old content, longer than the new\r\n");
    EXPECT_EQ(writeAs("zuxl.cfg", dos::OutFile::Kind::replace, "new\r\n"), "");
    EXPECT_EQ(readFile("ZUXL.CFG"), "new\r\n");
    EXPECT_EQ(readFile("COPY.CFG"), "new\r\n");
    EXPECT_EQ(inode("ZUXL.CFG"), before);
    EXPECT_EQ(listing(), (std::vector<std::string>{"COPY.CFG", "ZUXL.CFG"}));

    // A write in place that a file-size limit refuses puts the old content back, at its old
    // length; an old file already past the limit (which refuses to write its bytes again) too.
    for (const std::string& oldBytes : {std::string("new\r\n"), std::string(200, 'o')}) {
        SCOPED_TRACE(oldBytes.size());
        writeFile("ZUXL.CFG", oldBytes);
        struct rlimit old;
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit small = old;
        small.rlim_cur = 64;
        auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        std::string failed =
            writeAs("zuxl.cfg", dos::OutFile::Kind::replace, std::string(1000, 'x'));
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(failed, "File too large");
        EXPECT_EQ(readFile("COPY.CFG"), oldBytes);
        EXPECT_EQ(listing(), (std::vector<std::string>{"COPY.CFG", "ZUXL.CFG"}));
    }
}

// A file we may write in a folder we may not (a shared collection): no temporary file can be
// made beside it, so it is written in place. A file that can be written neither way says why.
TEST_F(DosFiles, AFolderThatTakesNoNewFileGetsTheFileWrittenInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's folder needs root";
    fs::permissions(".", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    writeFile("OURS.CFG", "old content of ours\r\n");
    ASSERT_EQ(::chown("OURS.CFG", nobody, nobody), 0);
    writeFile("THEIRS.CFG", "root's own\r\n");
    const ino_t ours = inode("OURS.CFG");
    const std::vector<std::string> before = listing();
    int status = asNobody([] {
        int failures = 0;
        failures += dos::writable("ours.cfg").reason != "";
        failures += writeAs("ours.cfg", dos::OutFile::Kind::replace, "new\r\n") != "";
        failures += dos::writable("theirs.cfg").reason != "Permission denied";
        failures += writeAs("theirs.cfg", dos::OutFile::Kind::replace, "x") != "Permission denied";
        failures += dos::writable("new.cfg").reason != "Permission denied";
        failures += writeAs("new.cfg", dos::OutFile::Kind::replace, "x") != "Permission denied";
        return failures;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile("OURS.CFG"), "new\r\n");
    EXPECT_EQ(inode("OURS.CFG"), ours);
    EXPECT_EQ(readFile("THEIRS.CFG"), "root's own\r\n");
    EXPECT_EQ(listing(), before);
}

// A replaced file keeps its owner, group and mode (the set-id bits too, which a change of owner
// clears). Where the writer may not give the file to its owner, it is written in place, which
// keeps them; only a file that cannot be written in place either becomes the writer's.
TEST_F(DosFiles, AReplacementKeepsTheOwnerOrTheFileIsWrittenInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of other owners need root";
    struct Row {
        const char* what;
        bool asNobody;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool replaced;  // a new file took the name, else the old one was written
        uid_t ownerAfter;
        gid_t groupAfter;
    } rows[] = {
        {"root, a file of another owner", false, 1234, 5678, 0660, true, 1234, 5678},
        {"root, set-id bits", false, 1234, 5678, 06770, true, 1234, 5678},
        {"a user, a group not theirs", true, nobody, 0, 0664, false, nobody, 0},
        {"a user, a file of root's they may write", true, 0, 0, 0666, false, 0, 0},
        {"a user, a file of root's they may not write", true, 0, 0, 0644, true, nobody, nobody},
    };
    ASSERT_EQ(::chown(".", nobody, nobody), 0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        writeFile("ZUXL.CFG", "the old content\r\n");
        ASSERT_EQ(::chown("ZUXL.CFG", r.owner, r.group), 0);
        ASSERT_EQ(::chmod("ZUXL.CFG", r.mode), 0);
        const ino_t before = inode("ZUXL.CFG");
        auto write = [] {
            return writeAs("zuxl.cfg", dos::OutFile::Kind::replace, "new\r\n") == "";
        };
        EXPECT_EQ(r.asNobody ? asNobody([&] { return write() ? 0 : 1; }) : (write() ? 0 : 1), 0);
        struct stat st;
        ASSERT_EQ(::stat("ZUXL.CFG", &st), 0);
        EXPECT_EQ(readFile("ZUXL.CFG"), "new\r\n");
        EXPECT_EQ(st.st_ino != before, r.replaced);
        EXPECT_EQ(st.st_uid, r.ownerAfter);
        EXPECT_EQ(st.st_gid, r.groupAfter);
        EXPECT_EQ(st.st_mode & 07777, r.mode);
        EXPECT_EQ(listing(), std::vector<std::string>{"ZUXL.CFG"});
        fs::remove("ZUXL.CFG");
    }
}

TEST_F(DosFiles, AFreshFileNeverReplacesAName) {
    writeFile("ZUXL-1.CFG", "the user's\r\n");
    fs::create_symlink("nowhere", "ZUXL-2.CFG");
    EXPECT_EQ(writeAs("zuxl-1.cfg", dos::OutFile::Kind::fresh, "x"), "File exists");
    EXPECT_EQ(writeAs("zuxl-2.cfg", dos::OutFile::Kind::fresh, "x"), "File exists");
    EXPECT_EQ(writeAs("zuxl-3.cfg", dos::OutFile::Kind::fresh, "ours\r\n"), "");
    EXPECT_EQ(readFile("ZUXL-1.CFG"), "the user's\r\n");
    EXPECT_EQ(readFile("zuxl-3.cfg"), "ours\r\n");
    // Taken between the create and the commit: the commit fails and the name keeps its file.
    dos::OutFile out;
    ASSERT_TRUE(out.create("zuxl-4.cfg", false, dos::OutFile::Kind::fresh));
    out.write("ours");
    writeFile("zuxl-4.cfg", "came first");
    EXPECT_FALSE(out.commit());
    EXPECT_EQ(readFile("zuxl-4.cfg"), "came first");
    EXPECT_EQ(listing(),
              (std::vector<std::string>{"ZUXL-1.CFG", "ZUXL-2.CFG", "zuxl-3.cfg", "zuxl-4.cfg"}));
}

// A FIFO put at a report's name (after its writer looked) is refused at once, never waited on.
TEST_F(DosFiles, AFileWrittenInPlaceNeverWaitsOnAFifo) {
    ASSERT_EQ(::mkfifo("REPORT.TXT", 0600), 0);
    dos::OutFile out;
    dos::Result created = out.create("REPORT.TXT", true, dos::OutFile::Kind::direct);
    EXPECT_FALSE(created);
    EXPECT_EQ(created.reason, std::strerror(ENXIO));
    EXPECT_TRUE(out.noReader());
}

// Every form of a cartridge folder: the search and the host path of a name in it agree on the
// folder, and a drive-relative name means the drive's current folder, as DOSBox has it.
TEST_F(DosFiles, EveryFormOfAFolderNameFindsTheSameFolderBothWays) {
    // top/ROOT.GB, top/CARTS/TOP.GB, top/ZUX/HERE.GB (the launcher's folder), top/ZUX/CARTS/
    // SUB.GB, top/D/DROOT.GB, top/D/CARTS/DSUB.GB.
    const fs::path top = fs::current_path();
    for (const char* file : {"ROOT.GB", "CARTS/TOP.GB", "ZUX/HERE.GB", "ZUX/CARTS/SUB.GB",
                             "D/DROOT.GB", "D/CARTS/DSUB.GB"}) {
        fs::create_directories((top / file).parent_path());
        writeFile(top / file, "rom");
    }
    fs::current_path(top / "ZUX");
    struct Case {
        const char* c;  // ZUXL_DRIVE_C ("" for none), under top
        const char* d;  // ZUXL_DRIVE_D
        const char* gamePath;
        const char* found;  // the one cartridge found, relative to top; "" for none
    } cases[] = {
        {"", "D", ".\\", "ZUX/HERE.GB"},
        {"", "D", "CARTS\\", "ZUX/CARTS/SUB.GB"},
        {"", "D", "C:", "ZUX/HERE.GB"},
        {"", "D", "c:", "ZUX/HERE.GB"},
        {"", "D", "C:\\", "ZUX/HERE.GB"},
        {"", "D", "C:CARTS\\", "ZUX/CARTS/SUB.GB"},
        {"", "D", "C:\\CARTS\\", "ZUX/CARTS/SUB.GB"},
        {"", "D", "D:", "D/DROOT.GB"},
        {"", "D", "D:CARTS\\", "D/CARTS/DSUB.GB"},
        {"", "D", "D:\\CARTS\\", "D/CARTS/DSUB.GB"},
        {"", "", "D:", ""},
        {"ZUX", "", "C:", "ZUX/HERE.GB"},
        {".", "D", "C:", "ZUX/HERE.GB"},
        {".", "D", "C:\\", "ROOT.GB"},
        {".", "D", "C:CARTS\\", "ZUX/CARTS/SUB.GB"},
        {".", "D", "C:\\CARTS\\", "CARTS/TOP.GB"},
        {".", "D", "C:\\ZUX\\", "ZUX/HERE.GB"},
        // The launcher's folder on D: but not on C:.
        {"D", ".", "C:", "D/DROOT.GB"},
        {"D", ".", "D:", "ZUX/HERE.GB"},
        {"D", ".", "D:\\", "ROOT.GB"},
        {"D", ".", "D:CARTS\\", "ZUX/CARTS/SUB.GB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("C=") + c.c + " D=" + c.d + " " + c.gamePath);
        auto folder = [&](const char* rel) { return *rel ? (top / rel).string() : std::string(); };
        EnvVar driveC("ZUXL_DRIVE_C", folder(c.c)), driveD("ZUXL_DRIVE_D", folder(c.d));
        std::vector<std::string> found = dos::findFiles(std::string(c.gamePath) + "*.gb");
        if (*c.found == '\0') {
            EXPECT_TRUE(found.empty());
            continue;
        }
        const fs::path expected = top / c.found;
        ASSERT_EQ(found, std::vector<std::string>{expected.filename().string()});
        std::string host = dos::hostPath(std::string(c.gamePath) + found[0]);
        EXPECT_TRUE(fs::exists(host) && fs::equivalent(host, expected)) << host;
    }
}
