// The real zuxinv binary, run in a fresh folder of cartridge files written here; its report,
// standard output, error stream and exit status are compared byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tempfolder.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names in the current directory, sorted.
std::vector<std::string> listing() {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator("."))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A cartridge file, cut or stretched (sparsely) to size bytes. Its header holds title from
// offset 0x134 on, over a 16-byte title field of NULs; every other byte is filler that is never
// a NUL, so a title that fills its field runs on into the bytes after it.
struct Cart {
    std::string name;
    long size;
    std::string title;
};

std::string cartridge(const Cart& cart) {
    std::string bytes(0x150, '\xC3');
    bytes.replace(0x134, 16, 16, '\0');
    bytes.replace(0x134, cart.title.size(), cart.title);
    return bytes;
}

// bytes with the header checksum at 0x14D made right for 0x134-0x14C.
std::string withChecksum(std::string bytes) {
    unsigned char sum = 0;
    for (int i = 0x134; i <= 0x14C; ++i) sum = static_cast<unsigned char>(sum - bytes[i] - 1);
    bytes[0x14D] = static_cast<char>(sum);
    return bytes;
}

// A cartridge as a Game Boy takes it: a ROM of 32 KiB, a header with its checksum right.
void writeRealCart(const fs::path& path, const std::string& title) {
    std::string bytes = cartridge({"", 0, title});
    bytes[0x147] = bytes[0x148] = bytes[0x149] = '\0';
    writeFile(path, withChecksum(bytes));
    fs::resize_file(path, 32768);
}

void writeCart(const Cart& cart) {
    writeFile(cart.name, cartridge(cart));
    fs::resize_file(cart.name, static_cast<std::uintmax_t>(cart.size));
}

// What a run could have damaged of a cartridge: its size and its first bytes.
std::string fingerprint(const std::string& name) {
    std::string head(0x200, '\0');
    std::ifstream(name, std::ios::binary).read(head.data(), 0x200);
    return std::to_string(fs::file_size(name)) + ":" + head;
}

struct Outcome {
    std::string out, err;
    int status = -1;
};

// Runs zuxinv with args in the current directory, its argument 0 being "zuxinv"; standard
// output goes to the file of that name when one is given (and out stays empty).
Outcome runZuxinv(const std::vector<std::string>& args, const fs::path& scratch,
                  const char* stdoutTo = nullptr) {
    std::vector<std::string> words{"zuxinv"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    fs::path out = stdoutTo ? fs::path(stdoutTo) : scratch / "stdout", err = scratch / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    Outcome run;
    int rc = posix_spawn(&pid, ZUXINV_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return run;
    // A run that hangs (a report opened on a FIFO waits for a reader) fails the test instead.
    int status = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; ++waited) {
        if (waited == 1000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "zuxinv hung and was killed";
            break;
        }
        usleep(10000);
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!stdoutTo) run.out = readFile(out);
    run.err = readFile(err);
    return run;
}

const std::string rule(72, '-');
const std::string banner = "ZUX Inventory Maker v1.0 by the ZUX Launcher contributors\n";
const std::string collecting = banner + "  Collecting information into file:  ";

// The report's fixed head, the given game lines and, when totals are given, the tail; every
// line ends in CR LF.
std::string report(const std::vector<std::string>& games, const std::string& totals = "") {
    std::vector<std::string> lines{rule, "     " + banner.substr(0, banner.size() - 1), rule,
                                   "Filename        Size    Cartridge Name", rule};
    lines.insert(lines.end(), games.begin(), games.end());
    if (!totals.empty()) lines.insert(lines.end(), {rule, totals, rule});
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

struct Case {
    const char* what;
    std::vector<Cart> carts;
    std::vector<std::string> args;
    std::string out, err;
    int status;
    std::optional<std::string> report;  // nullopt: no report file may appear
};

const Case cases[] = {
    // Names compared as DOS spelt them, in upper case: "_" after the letters.
    {"mixed folder: DOS name order, only 8.3 regular *.gb files",
     {{"MARIO2.GB", 32768, "MARIO TWO"},
      {"alpha.gb", 400, "ALPHA"},
      {"_TOP.GB", 336, "TOP"},
      {"MARIO.GB", 65536, "MARIO"},
      {"Zelda.Gb", 524288, "ZELDA"},
      {"1942.GB", 336, "1942"},
      {"TOOLONGNAME.GB", 32768, "LONG NAME"},
      {"notes.txt", 32768, "NOT A CART"}},
     {"report.txt", "ignored"},
     collecting + "\n  Finished writing file.\n",
     "zuxinv: 1 cartridge with a long name is not listed; zuxalias gives it a DOS name\n",
     0,
     report({"1942.GB             336 1942                ",
             "alpha.gb            400 ALPHA               ",
             "MARIO.GB          65536 MARIO               ",
             "MARIO2.GB         32768 MARIO TWO           ",
             "Zelda.Gb         524288 ZELDA               ",
             "_TOP.GB             336 TOP                 "},
            "  6 game files (623664 bytes) in total")},
    {"an upper-case folder in byte order",
     {{"B.GB", 336, "B"}, {"A_B.GB", 336, "A_B"}, {"AB.GB", 336, "AB"}, {"A.GB", 336, "A"}},
     {"report.txt"},
     collecting + "\n  Finished writing file.\n",
     "",
     0,
     report({"A.GB                336 A                   ",
             "AB.GB               336 AB                  ",
             "A_B.GB              336 A_B                 ",
             "B.GB                336 B                   "},
            "  4 game files (1344 bytes) in total")},
    {"Game Boy Color cartridges, DOS-named or not, are not listed and said to be",
     {{"TETRIS.GB", 32768, "TETRIS"},
      {"CRYSTAL.GBC", 32768, "PM CRYSTAL"},
      {"Link's Awakening DX.gbc", 32768, "ZELDA"},
      {"LONGNAMEDGAME.GB", 32768, "LONG"}},
     {"report.txt"},
     collecting + "\n  Finished writing file.\n",
     "zuxinv: 1 cartridge with a long name is not listed; zuxalias gives it a DOS name\n"
     "zuxinv: 2 .gbc cartridges are not listed: this inventory lists .gb cartridges; zuxalias "
     "gives them DOS names\n",
     0,
     report({"TETRIS.GB         32768 TETRIS              "},
            "  1 game files (32768 bytes) in total")},
    {"one Game Boy Color cartridge and nothing to list",
     {{"Gold.GbC", 32768, "GOLD"}},
     {"report.txt"},
     banner,
     "  Error: No *.GB files to list!\n"
     "zuxinv: 1 .gbc cartridge is not listed: this inventory lists .gb cartridges; zuxalias "
     "gives it a DOS name\n",
     1,
     std::nullopt},
    {"one cartridge of exactly 336 bytes",
     {{"EXACT.GB", 336, "EXACT"}},
     {"report.txt"},
     collecting + "\n  Finished writing file.\n",
     "",
     0,
     report({"EXACT.GB            336 EXACT               "},
            "  1 game files (336 bytes) in total")},
    {"a 335-byte cartridge stops the run, the report keeps the earlier lines",
     {{"A.GB", 32768, "FIRST"}, {"B.GB", 335, "SHORT"}, {"C.GB", 32768, "THIRD"}},
     {"report.txt"},
     collecting + "\n",
     "B.GB: shorter than a cartridge header\n",
     1,
     report({"A.GB              32768 FIRST               "})},
    {"an empty cartridge stops the run, naming itself",
     {{"EMPTY.GB", 0, ""}},
     {"report.txt"},
     collecting + "\n",
     "EMPTY.GB: shorter than a cartridge header\n",
     1,
     report({})},
    {"titles: 18 bytes at most, a NUL at 0x134 is empty, bytes copied as they are",
     {{"LONG.GB", 32768, "ABCDEFGHIJKLMNOPQRS"},
      {"EMPTY.GB", 32768, std::string("\0NOT SHOWN", 10)},
      {"RAW.GB", 32768, std::string("\x82\xFFok\0", 5)}},
     {"report.txt"},
     collecting + "\n  Finished writing file.\n",
     "",
     0,
     report({"EMPTY.GB          32768                     ",
             "LONG.GB           32768 ABCDEFGHIJKLMNOPQR  ",
             "RAW.GB            32768 \x82\xFFok                "},
            "  3 game files (98304 bytes) in total")},
    {"control bytes of a title are blanks: one line each, all of one width",
     {{"CTRL.GB", 32768, "A\nB\x1b[2J\x7f\tC\rD"}, {"PLAIN.GB", 32768, "PLAIN"}},
     {"report.txt"},
     collecting + "\n  Finished writing file.\n",
     "",
     0,
     report({"CTRL.GB           32768 A B [2J  C D        ",
             "PLAIN.GB          32768 PLAIN               "},
            "  2 game files (65536 bytes) in total")},
    {"a size of 8 digits widens its column",
     {{"BIG.GB", 10000000, "BIG"}, {"SMALL.GB", 9999999, "SMALL"}},
     {"report.txt"},
     collecting + "\n  Finished writing file.\n",
     "",
     0,
     report({"BIG.GB          10000000 BIG                 ",
             "SMALL.GB        9999999 SMALL               "},
            "  2 game files (19999999 bytes) in total")},
    {"no argument",
     {{"A.GB", 32768, "A"}},
     {},
     banner,
     "  Usage: zuxinv [filename]\n"
     "    This program collects information on all *.GB files in the\n"
     "    current directory, and outputs it to the text file [filename].\n",
     1,
     std::nullopt},
    {"no cartridge file: no report is created",
     {{"TOOLONGNAME.GB", 32768, "LONG NAME"}, {"notes.txt", 400, "TEXT"}},
     {"report.txt"},
     banner,
     "  Error: No *.GB files to list!\n"
     "zuxinv: 1 cartridge with a long name is not listed; zuxalias gives it a DOS name\n",
     1,
     std::nullopt},
    {"the report cannot be created",
     {{"A.GB", 32768, "A"}},
     {"nowhere/report.txt"},
     collecting + "\n  Error writing to nowhere/report.txt file!\n",
     "",
     1,
     std::nullopt},
    {"a report named like a cartridge (a shell's *.gb) leaves the cartridge alone",
     {{"A.GB", 32768, "A"}, {"B.GB", 32768, "B"}},
     {"a.gb", "B.GB"},
     collecting + "\n  Error: a.gb is one of the *.GB files to list!\n",
     "",
     1,
     std::nullopt},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class Zuxinv : public testing::TestWithParam<Case> {
   protected:
    // The cartridges' folder, inside a scratch folder that takes the reports of other names.
    void SetUp() override {
        fs::create_directory(scratch() / "carts");
        fs::current_path(scratch() / "carts");
    }
    const fs::path& scratch() const { return folder_.path(); }
    TempFolder folder_{"zuxinv-test"};
};

TEST_P(Zuxinv, ReportsAndMessages) {
    const Case& c = GetParam();
    std::vector<std::string> expected{"DIR.GB"};
    std::vector<std::string> before;
    for (const Cart& cart : c.carts) {
        writeCart(cart);
        expected.push_back(cart.name);
        before.push_back(fingerprint(cart.name));
    }
    fs::create_directory("DIR.GB");  // a folder named like a cartridge is never listed

    Outcome run = runZuxinv(c.args, scratch());
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    if (c.report) {
        EXPECT_EQ(readFile("report.txt"), *c.report);
        expected.push_back("report.txt");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing(), expected);
    for (std::size_t i = 0; i < c.carts.size(); ++i)
        EXPECT_EQ(fingerprint(c.carts[i].name), before[i]) << c.carts[i].name << " was changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, Zuxinv, testing::ValuesIn(cases));

// --help and --version only as the sole argument; any other word that begins with "-" is no
// report name, so nothing is written.
TEST_F(Zuxinv, OptionsAndNamesThatBeginWithADash) {
    const std::string usage =
        "  Usage: zuxinv [filename]\n"
        "    This program collects information on all *.GB files in the\n"
        "    current directory, and outputs it to the text file [filename].\n";
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string outStart, err;
    } rows[] = {
        {{"--help"}, 0, "Usage: zuxinv REPORT-FILE\n", ""},
        {{"--version"}, 0, std::string("zuxinv (ZUX Launcher) ") + ZUX_VERSION + "\n", ""},
        {{"-h"}, 1, banner, usage},
        {{"--help", "report.txt"}, 1, banner, usage},
        {{"-"}, 1, banner, usage},
    };
    writeCart({"A.GB", 336, "A"});
    for (const Row& r : rows) {
        Outcome run = runZuxinv(r.args, scratch());
        std::string what = r.args[0] + (r.args.size() > 1 ? " " + r.args[1] : "");
        EXPECT_EQ(run.status, r.status) << what;
        EXPECT_EQ(run.out.substr(0, r.outStart.size()), r.outStart) << what;
        if (r.status == 1) {
            EXPECT_EQ(run.out, r.outStart) << what;
        }
        EXPECT_EQ(run.err, r.err) << what;
        EXPECT_EQ(listing(), std::vector<std::string>{"A.GB"}) << what;
    }
}

// On a terminal each cartridge turns the mark in the column after the progress line.
TEST_F(Zuxinv, SpinnerTurnsOnATerminal) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    std::string slaveName = ptsname(master);
    int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);  // the bytes as written, no CR added to the line feeds
    tcsetattr(slave, TCSANOW, &raw);
    for (const char* name : {"A.GB", "B.GB", "C.GB", "D.GB", "E.GB"}) writeCart({name, 336, "X"});

    Outcome run = runZuxinv({"report.txt"}, scratch(), slaveName.c_str());
    std::string shown;
    char chunk[4096];
    fcntl(master, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = read(master, chunk, sizeof chunk)) > 0;) shown.append(chunk, n);
    close(slave);
    close(master);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(shown, collecting + "\b-\b\\\b|\b/\b-\n  Finished writing file.\n");
}

TEST_F(Zuxinv, ReplacesAnExistingReportOfAnotherCase) {
    writeCart({"A.GB", 336, "A"});
    writeFile("Report.Txt", std::string(5000, 'x'));
    Outcome run = runZuxinv({"REPORT.TXT"}, scratch());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(listing(), (std::vector<std::string>{"A.GB", "Report.Txt"}));
    EXPECT_EQ(readFile("Report.Txt"), report({"A.GB                336 A                   "},
                                             "  1 game files (336 bytes) in total"));
}

// Every name of a folder and its subfolders with what it is: a file by its size and a hash of
// all its bytes.
std::vector<std::string> contents(const fs::path& folder) {
    std::vector<std::string> all;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        std::string name = e.path().lexically_relative(folder);
        if (e.is_symlink()) {
            all.push_back(name + " -> " + fs::read_symlink(e.path()).string());
        } else if (e.is_regular_file()) {
            std::string bytes = readFile(e.path());
            all.push_back(name + ": " + std::to_string(bytes.size()) + " bytes, hash " +
                          std::to_string(std::hash<std::string>{}(bytes)));
        } else {
            all.push_back(name + " (" + std::to_string(static_cast<int>(e.status().type())) + ")");
        }
    }
    std::sort(all.begin(), all.end());
    return all;
}

// A report never replaces a cartridge, by whatever name it is given, nor goes to a folder, a
// socket or a FIFO that nobody reads (which would make it wait forever); the folder is left
// byte for byte as it was and nothing is created. An old report, or a text file whose bytes
// happen to give the header checksum, is replaced as ever.
TEST_F(Zuxinv, ReportNamesThatWouldDestroyACartridgeOrWaitAreRefused) {
    struct Row {
        const char* what;
        void (*plant)();
        std::vector<std::string> args;
        const char* why;  // null: the report is written
    } rows[] = {
        {"the shell's *.gb: a long-named cartridge sorts first",
         [] { writeRealCart("Alleyway (World).gb", "ALLEYWAY"); },
         {"Alleyway (World).gb", "GAME1.GB"},
         "holds a Game Boy cartridge"},
        {"a cartridge by another name",
         [] { writeRealCart("rom.bin", "ROM"); },
         {"rom.bin"},
         "holds a Game Boy cartridge"},
        {"a link to a cartridge of another folder",
         [] {
             fs::create_directory("elsewhere");
             writeRealCart("elsewhere/Far (World).gb", "FAR");
             fs::create_symlink("elsewhere/Far (World).gb", "far.txt");
         },
         {"far.txt"},
         "holds a Game Boy cartridge"},
        {"a damaged cartridge, named as one",
         [] {
             writeCart({"Broken (World).GB", 32768, "BROKEN"});
         },
         {"Broken (World).GB"},
         "is named like a cartridge file (*.GB, *.GBC)"},
        {"a cartridge name with nothing there",
         [] {},
         {"new.Gbc"},
         "is named like a cartridge file (*.GB, *.GBC)"},
        {"a FIFO that nobody reads",
         [] { ASSERT_EQ(mkfifo("r", 0644), 0); },
         {"r"},
         "is a FIFO that no program reads"},
        {"a folder", [] { fs::create_directory("out"); }, {"out"}, "is a folder"},
        {"a socket",
         [] {
             int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un at{};
             at.sun_family = AF_UNIX;
             std::strcpy(at.sun_path, "sock");
             ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
             close(fd);
         },
         {"sock"},
         "is a socket"},
        {"an old report",
         [] {
             writeFile("report.txt", report({"GAME1.GB          32768 GAME1               "},
                                            "  1 game files (32768 bytes) in total"));
         },
         {"report.txt"},
         nullptr},
        {"a text file whose checksum is right",
         [] {
             std::string text =
                 withChecksum(std::string(0x134, 'n') + std::string(25, 'x') + "?\nmore notes\n");
             ASSERT_TRUE(std::isprint(static_cast<unsigned char>(text[0x14D])));
             writeFile("notes.txt", text);
         },
         {"notes.txt"},
         nullptr},
    };
    for (const Row& r : rows) {
        fs::remove_all(scratch() / "carts");
        fs::create_directory(scratch() / "carts");
        fs::current_path(scratch() / "carts");
        writeRealCart("GAME1.GB", "GAME1");
        r.plant();
        const std::vector<std::string> before = contents(".");
        Outcome run = runZuxinv(r.args, scratch());
        if (r.why) {
            EXPECT_EQ(run.out, collecting + "\n  Error: " + r.args[0] + " " + r.why + "!\n")
                << r.what;
            EXPECT_EQ(run.status, 1) << r.what;
            EXPECT_EQ(contents("."), before) << r.what;
        } else {
            EXPECT_EQ(run.out, collecting + "\n  Finished writing file.\n") << r.what;
            EXPECT_EQ(run.status, 0) << r.what;
            EXPECT_TRUE(readFile(r.args[0]).starts_with(report({}))) << r.what;
        }
    }
}

// A report goes wherever a program takes it as it comes: a device (/dev/null), a FIFO that a
// program reads, standard output into a pipe (zuxinv /dev/stdout | less), after what zuxinv
// says before it.
TEST_F(Zuxinv, AReportGoesToADeviceOrToAFifoThatAProgramReads) {
    writeRealCart("GAME1.GB", "GAME1");
    const std::string expected = report({"GAME1.GB          32768 GAME1               "},
                                        "  1 game files (32768 bytes) in total");
    const std::string finished = "\n  Finished writing file.\n";

    Outcome run = runZuxinv({"/dev/null"}, scratch());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, collecting + finished);

    // The reader is there before zuxinv, and the FIFO holds the whole report until it reads.
    ASSERT_EQ(mkfifo("report.fifo", 0644), 0);
    int reader = open("report.fifo", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    run = runZuxinv({"report.fifo"}, scratch());
    std::string got;
    char chunk[4096];
    for (ssize_t n; (n = read(reader, chunk, sizeof chunk)) > 0;) got.append(chunk, n);
    close(reader);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, collecting + finished);
    EXPECT_EQ(got, expected);

    const std::string command = std::string(ZUXINV_PATH) + " /dev/stdout";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string piped;
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) piped.append(chunk, n);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(piped, collecting + expected + finished);
    EXPECT_EQ(listing(), (std::vector<std::string>{"GAME1.GB", "report.fifo"}));
}

}  // namespace
