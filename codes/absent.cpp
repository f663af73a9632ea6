#include "codes/absent.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "cart/launcherfile.h"
#include "codes/cfgfolder.h"
#include "dos/cp437.h"
#include "dos/lock.h"

namespace {

// A name or a text of zuxl.cfg (CP437) for the terminal, its control bytes as "?".
std::string shown(std::string_view cp437) {
    std::string out(cp437);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return dos::cp437ToUtf8(out);
}

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
}

void problem(const std::string& what) {
    std::fflush(stdout);
    std::fprintf(stderr, "zuxcodes: %s\n", what.c_str());
}

std::string counted(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The folder lock, held for as long as zuxl.cfg may be written, as import holds it.
struct FolderLock {
    dos::RunLock lock;
    ~FolderLock() {
        if (lock.isTaken()) lock.release(true);
    }
};

// What a section without a cartridge holds, as zuxl would load it.
std::string contents(const CfgFolder& folder, const std::string& name) {
    if (name.size() > static_cast<std::size_t>(cart::nameWidth))
        return "a name no DOS cartridge has";
    const cart::GameTexts game = gametexts(folder, name);
    long lines = 0, codes = 0;
    for (const auto& line : game.gameDiz) lines += line.empty() ? 0 : 1;
    for (const auto& code : game.genieCode) codes += code.empty() ? 0 : 1;
    return counted(lines, "description line", "description lines") + ", " +
           counted(codes, "code", "codes");
}

// The sections to work on: those named, each of which must be one without a cartridge, or all.
bool chosen(const CfgFolder& folder, const std::vector<std::string>& names,
            std::vector<std::string>& sections) {
    const std::vector<std::string> absent = absentsections(folder);
    if (names.empty()) {
        sections = absent;
        return true;
    }
    bool good = true;
    for (const std::string& name : names) {
        if (std::find(absent.begin(), absent.end(), name) != absent.end()) {
            if (std::find(sections.begin(), sections.end(), name) == sections.end())
                sections.push_back(name);
        } else if (dos::Result found = findgame(folder, name, true); found) {
            problem(shown(name) + " has its cartridge in the cartridge folder " +
                    shown(folder.head.gamePath.str()) + ": its section is in use");
            good = false;
        } else {
            problem("no section " + shown(name) + " in zuxl.cfg");
            good = false;
        }
    }
    return good;
}

}  // namespace

int absentCommand(const std::vector<std::string>& names, bool remove, bool dryRun) {
    FolderLock held;
    if (remove && !dryRun && cart::lockcfg(held.lock) == dos::RunLock::Take::held) {
        problem(
            "ZUX Launcher is running in this folder: zuxl.cfg is left as it is (leave zuxl, "
            "then remove)");
        return 1;
    }
    CfgFolder folder;
    if (dos::Result read = readfolder(folder); !read) {
        problem(read.reason);
        return 1;
    }
    if (keptasis(folder)) {
        problem("zuxl.cfg has game sections that cannot be read; it is left as it is");
        return 1;
    }
    std::vector<std::string> sections;
    if (!chosen(folder, names, sections)) return 1;
    const std::string where = "the cartridge folder " + shown(folder.head.gamePath.str());
    if (sections.empty()) {
        say("every section of zuxl.cfg has its cartridge in " + where);
        return 0;
    }
    for (const std::string& name : sections) say(shown(name) + ": " + contents(folder, name));
    const std::string count = counted(static_cast<long>(sections.size()), "section", "sections");
    if (!remove) {
        say(count + " of zuxl.cfg without a cartridge in " + where +
            ": zuxl keeps them as they are (zuxcodes absent --remove drops them)");
        return 0;
    }
    if (dryRun) {
        say(count + " would be removed from zuxl.cfg");
        return 0;
    }
    const std::string bytes = cfgtextwithout(folder, sections);
    if (cart::changedsince(folder.stamp)) {
        problem("zuxl.cfg changed while zuxcodes read it: nothing is written (run it again)");
        return 1;
    }
    if (dos::Result written = cart::writecfg(bytes); !written) {
        problem("zuxl.cfg cannot be written (" + written.reason + "); it is left as it was");
        return 1;
    }
    say(count + " removed from zuxl.cfg");
    return 0;
}
