// zuxinv: writes a text report of the Game Boy cartridge files (*.gb) of the current directory,
// one line per file with its name, its size and the title from its cartridge header, sorted by
// name, and a totals line.
#include <algorithm>
#include <cerrno>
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

#include "dos/files.h"

namespace {

const char* const banner = "ZUX Inventory Maker v1.0 by the ZUX Launcher contributors";
const char* const rule =
    "------------------------------------------------------------------------\n";

// One cartridge file. gameName holds an 8.3 name and its NUL; setName cuts anything longer.
struct gbfile {
    char gameName[13] = {};
    gbfile* next = nullptr;
    gbfile* prev = nullptr;

    void setName(std::string_view name) {
        std::size_t n = std::min(name.size(), sizeof gameName - 1);
        std::memcpy(gameName, name.data(), n);
        gameName[n] = '\0';
    }
};

gbfile* first;           // list head: not a game, its next is the first game
gbfile* current;         // the game being reported
unsigned char HDR[336];  // the cartridge file's first bytes, up to the end of its header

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
// a second rather than once per file, which would cost a system call per cartridge.
void spinner() {
    static short state = 1;
    static auto lastShown = std::chrono::steady_clock::now();
    static const char marks[] = "-\\|/";
    std::printf("\b%c", marks[state - 1]);
    if (++state > 4) state = 1;
    auto now = std::chrono::steady_clock::now();
    if (now - lastShown >= std::chrono::milliseconds(50)) {
        std::fflush(stdout);
        lastShown = now;
    }
}

// Finds the cartridge files and links them under first in ascending byte order of their names,
// the first game with a null prev. Sorting the names and then linking them gives the very list
// that inserting them one by one gives, without a walk of the list for every file.
long getgames() {
    std::vector<std::string> names = dos::findFiles("*.gb");
    std::sort(names.begin(), names.end());  // std::string compares bytes as unsigned, like strcmp
    gbfile* last = first;
    for (const std::string& name : names) {
        gbfile* game = new gbfile;
        game->setName(name);
        game->prev = last == first ? nullptr : last;
        last->next = game;
        last = game;
    }
    return static_cast<long>(names.size());
}

// True when name is one of the listed cartridge files: creating the report there would wipe
// out the cartridge (a shell expands "zuxinv *.gb" to the first cartridge's name).
bool isListedCartridge(const char* name) {
    if (!dos::exists(name)) return false;
    std::string report = dos::hostPath(name);
    for (gbfile* game = first->next; game; game = game->next) {
        std::error_code ec;
        if (std::filesystem::equivalent(report, game->gameName, ec)) return true;
    }
    return false;
}

int run(int argc, char** argv) {
    std::printf("%s\n", banner);
    if (argc < 2) {
        std::fprintf(stderr, "  Usage: %s [filename]\n", argc > 0 ? argv[0] : "zuxinv");
        std::fprintf(stderr,
                     "    This program collects information on all *.GB files in the\n"
                     "    current directory, and outputs it to the text file [filename].\n");
        return 1;
    }
    const char* reportName = argv[1];
    first = new gbfile;
    long numofgames = getgames();
    if (numofgames == 0) {
        std::fprintf(stderr, "  Error: No *.GB files to list!\n");
        return 1;
    }
    std::printf("  Collecting information into file:  ");
    current = first->next;
    if (isListedCartridge(reportName)) {
        std::printf("\n  Error: %s is one of the *.GB files to list!\n", reportName);
        return 1;
    }
    dos::OutFile fp;
    if (!fp.create(reportName, true, dos::OutFile::Kind::direct)) reportError(reportName);
    bool written = fp.write(rule) && fp.printf("     %s\n", banner) && fp.write(rule) &&
                   fp.write("Filename        Size    Cartridge Name\n") && fp.write(rule);
    if (!written) reportError(reportName);

    unsigned long long fullsize = 0;
    for (; current; current = current->next) {
        dos::InFile s;
        if (!s.open(current->gameName, false)) systemError("fopen");
        long long size = dos::fileSize(current->gameName);
        if (size < 0) systemError("fstat");
        errno = 0;  // a short file is no system error: perror then says so
        if (s.read(HDR, sizeof HDR) != sizeof HDR) systemError("fread");
        HDR[0x146] = 0;
        const char* title = reinterpret_cast<const char*>(HDR + 0x134);
        if (!fp.printf("%-15s %7lld %-20s\n", current->gameName, size, title))
            reportError(reportName);
        fullsize += static_cast<unsigned long long>(size);
        s.close();
        spinner();
    }

    written = fp.write(rule) &&
              fp.printf("  %ld game files (%llu bytes) in total\n", numofgames, fullsize) &&
              fp.write(rule) && fp.commit();
    if (!written) reportError(reportName);
    std::printf("\n  Finished writing file.\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fprintf(stderr, "  Error: Not enough memory for the list of *.GB files!\n");
        return 1;
    }
}
