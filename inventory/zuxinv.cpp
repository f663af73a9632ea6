// zuxinv: writes a text report of the Game Boy cartridge files (*.gb) of the current directory,
// one line per file with its name, its size and the title from its cartridge header, sorted by
// name, and a totals line.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cart/gamelist.h"
#include "cart/header.h"
#include "cart/notes.h"
#include "cart/text.h"
#include "cart/tool.h"
#include "dos/ascii.h"
#include "dos/files.h"
#include "inventory/report.h"

namespace {

const char* const banner = "ZUX Inventory Maker v1.0 by the ZUX Launcher contributors";
const char* const rule =
    "------------------------------------------------------------------------\n";

// One cartridge file: its 8.3 name, and its place in the list.
struct gbfile {
    Text<13> gameName;
    gbfile* next = nullptr;
    gbfile* prev = nullptr;
};

gbfile* first;    // list head: not a game, its next is the first game
long longNamed;   // cartridges left out for names that are not DOS names
long gbcFiles;    // Game Boy Color cartridges (*.gbc), never listed
gbfile* current;  // the game being reported
// The cartridge file's first bytes, up to the end of its header.
unsigned char HDR[cart::headerSize];

// The standard error-text printer for word, after ending the progress line; the report keeps
// what was written so far (the streams are flushed by exit).
[[noreturn]] void systemError(const char* word) {
    std::printf("\n");
    std::fflush(stdout);
    std::perror(word);
    std::exit(1);
}

[[noreturn]] void reportError(const char* name) {
    std::printf("\n  Error writing to %s file!\n", name);
    std::exit(1);
}

// Prints the next progress mark over the previous one. The marks reach a terminal a few times
// a second rather than once per file, which would cost a system call per cartridge. Output
// that goes to a file or a pipe gets no marks: there the backspaces would only be litter.
void spinner() {
    static const bool onTerminal = dos::stdoutIsTerminal();
    if (!onTerminal) return;
    static short state = 1;
    static auto lastShown = std::chrono::steady_clock::now();
    static const char marks[] = "-\\|/";
    std::putchar('\b');
    std::putchar(marks[state - 1]);
    if (++state > 4) state = 1;
    auto now = std::chrono::steady_clock::now();
    if (now - lastShown >= std::chrono::milliseconds(50)) {
        std::fflush(stdout);
        lastShown = now;
    }
}

// Finds the cartridge files and links them under first in name order, as the launcher lists them.
long getgames() {
    std::vector<gbfile*> games;
    dos::SearchCounts left;
    for (const std::string& name : dos::findFiles("*.gb", "*.gbc", left)) {
        games.push_back(new gbfile);
        games.back()->gameName = name;
    }
    longNamed = left.longNames;
    gbcFiles = left.aside;
    cart::linkgames(first, games);
    return static_cast<long>(games.size());
}

// Said last, so that it never lands inside the progress line.
void noteUnlisted() {
    if (longNamed == 0 && gbcFiles == 0) return;
    std::fflush(stdout);
    if (longNamed > 0) std::fputs(cart::longNameNote("zuxinv", longNamed).c_str(), stderr);
    if (gbcFiles > 0) std::fputs(cart::gbcNote("zuxinv", gbcFiles).c_str(), stderr);
}

// True when name is one of the listed cartridge files: creating the report there would wipe
// out the cartridge (a shell expands "zuxinv *.gb" to the first cartridge's name). Only a file
// of this folder can be one, unless the report has further names (hard links) elsewhere.
bool isListedCartridge(const char* name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path report = fs::canonical(dos::hostPath(name), ec);
    if (ec || !fs::is_regular_file(report, ec)) return false;  // nothing there to lose
    // A listed name may be a link to a long-named file of this folder (a DOS name given to
    // it): creating the report through that name, or by the long name, wipes out the
    // cartridge all the same, so a report here is compared by the file it is.
    if (fs::hard_link_count(report, ec) <= 1 && report.parent_path() != fs::canonical(".", ec))
        return false;
    for (gbfile* game = first->next; game; game = game->next)
        if (fs::equivalent(report, game->gameName.c_str(), ec)) return true;
    return false;
}

// True when name ends in .gb or .gbc, in any case: a cartridge's name, which a report never
// takes, whether or not a cartridge stands there now.
bool isCartridgeName(std::string_view name) {
    return dos::endsInFolded(name, ".gb") || dos::endsInFolded(name, ".gbc");
}

// Why no report may be written at name, or null when one may. What stands there is looked at
// without opening anything but a regular file, and that without waiting. A terminal, a pipe or
// a FIFO that a program reads, and a device such as /dev/null take the report as it is
// written; a FIFO that nobody reads is refused when the report is opened, which never waits.
const char* refusal(const char* name) {
    namespace fs = std::filesystem;
    if (isListedCartridge(name)) return "is one of the *.GB files to list";
    std::string path = dos::hostPath(name);
    std::error_code ec;
    fs::file_status there = fs::status(path, ec);  // through a link, to what the report would be
    if (fs::is_directory(there)) return "is a folder";
    if (fs::is_block_file(there)) return "is a disk device";
    if (fs::is_socket(there)) return "is a socket";
    if (fs::is_regular_file(there)) {
        // A file that cannot be read cannot be told from a report; it is written as before.
        unsigned char head[cart::headerSize];
        dos::HeadRead read = dos::readHead(path.c_str(), head, sizeof head);
        if (read.failed == dos::HeadRead::Failed::none && cart::hasCartridgeHeader(head, read.got))
            return "holds a Game Boy cartridge";
    }
    if (isCartridgeName(name)) return "is named like a cartridge file (*.GB, *.GBC)";
    return nullptr;
}

// A cartridge too short to hold a header is no system error: the message says which file and
// why instead of a system text for an error that never happened.
[[noreturn]] void shortCartridge(const char* name) {
    std::printf("\n");
    std::fflush(stdout);
    std::fprintf(stderr, "%s: shorter than a cartridge header\n", name);
    std::exit(1);
}

void usage(const char* self) {
    std::fprintf(stderr, "  Usage: %s [filename]\n", self);
    std::fprintf(stderr,
                 "    This program collects information on all *.GB files in the\n"
                 "    current directory, and outputs it to the text file [filename].\n");
}

// --help and --version, taken only as the sole argument; true when one was answered.
bool answerOption(int argc, char** argv) {
    if (argc != 2) return false;
    std::string_view arg = argv[1];
    if (arg == "--version") {
        std::fputs(cart::versionLine("zuxinv").c_str(), stdout);
        return true;
    }
    if (arg != "--help") return false;
    std::printf(
        "Usage: zuxinv REPORT-FILE\n"
        "Writes a text report (DOS line ends) of the Game Boy cartridge files (*.gb, 8.3 names)\n"
        "of the current directory: name, size and header title of each, sorted by name, and\n"
        "the totals. Only the first argument is used; a report name may not begin with \"-\"\n"
        "(write ./-name for such a file).\n"
        "\n"
        "  --help     show this text and exit\n"
        "  --version  show the version and exit\n"
        "\n"
        "Exit status: 0 when the report is complete, 1 on any error.\n"
        "ZUX Launcher %s, MIT licence: see the LICENSE file and zuxinv(1).\n",
        cart::version());
    return true;
}

int run(int argc, char** argv) {
    if (answerOption(argc, argv)) return 0;
    std::printf("%s\n", banner);
    const char* self = argc > 0 ? argv[0] : "zuxinv";
    if (argc < 2) {
        usage(self);
        return 1;
    }
    // An option we do not know (-h, a --help with more words) would otherwise become the name
    // of a report file nobody asked for.
    if (argv[1][0] == '-') {
        usage(self);
        return 1;
    }
    const char* reportName = argv[1];
    first = new gbfile;
    long numofgames = getgames();
    if (numofgames == 0) {
        std::fprintf(stderr, "  Error: No *.GB files to list!\n");
        noteUnlisted();
        return 1;
    }
    std::printf("  Collecting information into file:  ");
    current = first->next;
    if (const char* why = refusal(reportName)) {
        std::printf("\n  Error: %s %s!\n", reportName, why);
        return 1;
    }
    // Said before the report starts, which may go to the same place (zuxinv /dev/stdout | less).
    std::fflush(stdout);
    dos::OutFile fp;
    if (!fp.create(reportName, true, dos::OutFile::Kind::direct)) {
        if (fp.noReader()) {
            std::printf("\n  Error: %s is a FIFO that no program reads!\n", reportName);
            return 1;
        }
        reportError(reportName);
    }
    bool written = fp.write(rule) && fp.printf("     %s\n", banner) && fp.write(rule) &&
                   fp.write("Filename        Size    Cartridge Name\n") && fp.write(rule);
    if (!written) reportError(reportName);

    unsigned long long fullsize = 0;
    for (; current; current = current->next) {
        // The name is the search's own, as stored on the disk, so it needs no DOS mapping; the
        // read keeps the work per cartridge at the four system calls it needs.
        dos::HeadRead head = dos::readHead(current->gameName.c_str(), HDR, sizeof HDR);
        using Failed = dos::HeadRead::Failed;
        if (head.failed == Failed::open) systemError("fopen");
        if (head.failed == Failed::size) systemError("fstat");
        if (head.failed == Failed::read) systemError("fread");
        if (head.got != sizeof HDR) shortCartridge(current->gameName.c_str());
        long long size = head.size;
        const char* title = cart::cartridgeTitle(HDR);
        char line[inventory::lineSize];
        std::size_t length = inventory::reportLine(line, current->gameName.c_str(), size, title);
        if (!fp.write(std::string_view(line, length))) reportError(reportName);
        fullsize += static_cast<unsigned long long>(size);
        spinner();
    }

    written = fp.write(rule) &&
              fp.printf("  %ld game files (%llu bytes) in total\n", numofgames, fullsize) &&
              fp.write(rule) && fp.commit();
    if (!written) reportError(reportName);
    std::printf("\n  Finished writing file.\n");
    noteUnlisted();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return cart::toolmain(argc, argv, run,
                          "  Error: Not enough memory for the list of *.GB files!\n");
}
