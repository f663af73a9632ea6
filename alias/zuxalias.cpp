// zuxalias: gives every long-named Game Boy cartridge (*.gb) of a folder, and every Game Boy
// Color cartridge (*.gbc) whatever its name, a DOS 8.3 name ending in .GB, as a symbolic link
// beside it, so that the launcher, the inventory maker, the code tool and DOS programs see the
// whole collection; a description file carries the long name into the launcher.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cart/collection.h"
#include "cart/header.h"
#include "cart/launcherfile.h"
#include "cart/notes.h"
#include "cart/shortname.h"
#include "cart/tool.h"
#include "dos/ascii.h"
#include "dos/files.h"
#include "dos/links.h"

namespace {

const char* const usage =
    "Usage: zuxalias [--dry-run] [--undo] [FOLDER]\n"
    "Gives every *.gb cartridge of FOLDER (default: the current folder) whose name is not a\n"
    "DOS 8.3 name, and every *.gbc cartridge, a DOS name ending in .GB: a symbolic link beside\n"
    "it, named after the cartridge's title, and a description file that shows the long name\n"
    "in zuxl.\n"
    "\n"
    "  --dry-run  print what would be done and change nothing\n"
    "  --undo     remove the links zuxalias made, and nothing else\n"
    "  --help     print this text\n"
    "  --version  print the version\n";
// After the usage, for --help alone.
const char* const exitStatus =
    "\n"
    "Exit status: 0 when everything was done; 1 when the folder does not exist or cannot be\n"
    "read or changed, or a link or a description file could not be made; 2 for an unknown\n"
    "option or more than one folder.\n";

struct Request {
    std::string folder = ".";
    bool undo = false;
    bool dryRun = false;
};

// A name for a line of output: control bytes (a file name may hold a line feed) as "?".
std::string shown(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

void problem(std::string_view name, const std::string& reason) {
    std::fprintf(stderr, "zuxalias: %s: %s\n", shown(name).c_str(), reason.c_str());
}

std::string counted(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

bool isCartridgeName(std::string_view name) {
    return name.size() > 3 && dos::endsInFolded(name, ".GB");
}

// A Game Boy Color cartridge, which the programs list only by a .GB name of its own.
bool isColourName(std::string_view name) {
    return name.size() > 4 && dos::endsInFolded(name, ".GBC");
}

// A cartridge without a name the programs list: a long-named *.gb, or a *.gbc of any name,
// that leads to a regular file, not hidden (the launcher lists no dot file either).
bool needsDosName(const dos::FolderEntry& e) {
    if (!e.regular || e.name[0] == '.') return false;
    return isColourName(e.name) || (isCartridgeName(e.name) && !dos::isDosName(e.name));
}

// A link that zuxalias makes: a DOS-named *.gb holding the bare name of a long-named or Game
// Boy Color cartridge of the same folder. A link of any other kind is the user's own.
bool isAliasLink(const dos::FolderEntry& e, const std::vector<dos::FolderEntry>& entries) {
    if (!e.link || !dos::isDosName(e.name) || !isCartridgeName(e.name)) return false;
    return std::any_of(entries.begin(), entries.end(), [&](const dos::FolderEntry& t) {
        return t.name == e.target && needsDosName(t);
    });
}

std::string inFolder(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.back() != '/' && path.back() != '\\') path += '/';
    return path.append(name);
}

// The names of the games that have a section in a launcher file, read as the launcher reads it.
void readSections(const std::string& cfgName, std::set<std::string>& sections) {
    cart::CfgScan cfg;
    if (!cart::loadcfgscan(cfg, cfgName)) return;
    for (std::string& name : cart::sectionnames(cfg)) sections.insert(std::move(name));
}

// The cartridge folder prefix of a launcher file as the launcher reads it, "" when there is
// no file.
std::string readGamePath(const std::string& cfgName) {
    dos::InFile fp;
    if (!fp.open(cfgName, true)) return {};
    return cart::readhead(fp).gamePath.str();
}

// The name of the folder's launcher file as the launcher finds it (in any case, the first
// spelling listed where there are more), from the folder's listing, so that a folder of
// thousands is not read again to look for it; "" when it has none.
std::string cfgNameIn(const std::vector<dos::FolderEntry>& entries) {
    std::string first;
    for (const dos::FolderEntry& e : entries) {
        if (e.name == cart::cfgName) return e.name;
        if (first.empty() && dos::lowcased(e.name) == cart::cfgName) first = e.name;
    }
    return first;
}

// The games that have a section in a launcher file that lists folder: the one in the folder
// itself (zuxl started there), and the one in the current folder when its prefix names it.
std::set<std::string> sectionsFor(const std::string& folder,
                                  const std::vector<dos::FolderEntry>& entries) {
    std::set<std::string> sections;
    if (std::string own = cfgNameIn(entries); !own.empty())
        readSections(inFolder(folder, own), sections);
    std::string prefix = readGamePath(std::string(cart::cfgName));
    if (!prefix.empty() && (prefix.back() == '\\' || prefix.back() == '/') &&
        dos::sameFile(prefix, folder))
        readSections(std::string(cart::cfgName), sections);
    return sections;
}

// The cartridge title, the bytes the inventory reports; a short file gives what it has.
dos::Result titleOf(const dos::OpenFolder& folder, const std::string& name, std::string& title) {
    unsigned char hdr[cart::headerSize] = {};
    std::size_t got = 0;
    dos::Result read = folder.readStart(name, hdr, sizeof hdr, got);
    title = cart::cartridgeTitle(hdr);
    return read;
}

// The description file is made only where nothing holds its name, and never through a link
// (one planted there after the listing would lead the long name into the file it points to).
dos::Created writeDescription(const dos::OpenFolder& folder, const std::string& dizName,
                              const std::string& longName) {
    return folder.createNew(dizName, cart::descriptionLine(longName) + "\r\n");
}

struct Tally {
    long links = 0, descriptions = 0, failures = 0;
};

Tally makeAliases(const Request& req, const dos::OpenFolder& folder,
                  const std::vector<dos::FolderEntry>& entries) {
    Tally tally;
    std::set<std::string> taken;
    std::set<std::pair<std::uint64_t, std::uint64_t>> named;  // files that have a DOS name
    std::vector<const dos::FolderEntry*> longNamed;
    for (const dos::FolderEntry& e : entries) {
        taken.insert(dos::upcased(e.name));
        if (e.regular && isCartridgeName(e.name) && dos::isDosName(e.name))
            named.insert({e.device, e.inode});
    }
    for (const dos::FolderEntry& e : entries)
        if (needsDosName(e) && !named.count({e.device, e.inode})) longNamed.push_back(&e);
    // In name order, so that of two cartridges with one title the same one gets the plain name
    // whatever order the folder lists them in.
    std::sort(
        longNamed.begin(), longNamed.end(),
        [](const dos::FolderEntry* a, const dos::FolderEntry* b) { return a->name < b->name; });
    const std::set<std::string> sections = sectionsFor(req.folder, entries);

    cart::TailStarts tailStarts;
    for (const dos::FolderEntry* entry : longNamed) {
        const std::string& name = entry->name;
        if (named.count({entry->device, entry->inode})) continue;  // a second name of one file
        std::string title;
        if (dos::Result read = titleOf(folder, name, title); !read) {
            problem(name, "cannot be read: " + read.reason);
            ++tally.failures;
            continue;
        }
        std::string shortName = cart::shortname(name, title, taken, &tailStarts);
        if (shortName.empty()) {
            problem(name, "every DOS name for it is taken");
            ++tally.failures;
            continue;
        }
        dos::Result linked = req.dryRun ? dos::Result{} : folder.makeLink(shortName, name);
        if (!linked) {
            problem(name, "cannot make " + shortName + ": " + linked.reason);
            ++tally.failures;
            continue;
        }
        std::printf("%s -> %s\n", shortName.c_str(), shown(name).c_str());
        ++tally.links;
        taken.insert(shortName);
        named.insert({entry->device, entry->inode});

        std::string dizName = cart::newname(shortName, "DIZ").str();
        if (taken.count(dizName) || sections.count(shortName)) continue;
        taken.insert(dizName);
        dos::Created made =
            req.dryRun ? dos::Created::made : writeDescription(folder, dizName, name);
        if (made == dos::Created::failed) {
            problem(dizName, std::string("cannot be written: ") + std::strerror(errno));
            ++tally.failures;
            continue;
        }
        // One that has appeared since the listing is kept as one that was there before it:
        // the folder is then as if it had been, and the launcher takes what it holds.
        if (made == dos::Created::made) ++tally.descriptions;
    }
    const char* made = req.dryRun ? " would be made, " : " made, ";
    const char* written = req.dryRun ? " would be written\n" : " written\n";
    std::printf("%s%s%s%s", counted(tally.links, "link", "links").c_str(), made,
                counted(tally.descriptions, "description file", "description files").c_str(),
                written);
    return tally;
}

Tally undoAliases(const Request& req, const dos::OpenFolder& folder,
                  std::vector<dos::FolderEntry> entries) {
    Tally tally;
    std::sort(entries.begin(), entries.end(),
              [](const dos::FolderEntry& a, const dos::FolderEntry& b) { return a.name < b.name; });
    for (const dos::FolderEntry& e : entries) {
        if (!isAliasLink(e, entries)) continue;
        dos::Result removed = req.dryRun ? dos::Result{} : folder.removeLink(e.name, e.target);
        if (!removed) {
            problem(e.name, "cannot be removed: " + removed.reason);
            ++tally.failures;
            continue;
        }
        std::printf("%s -> %s\n", e.name.c_str(), shown(e.target).c_str());
        ++tally.links;
    }
    std::printf("%s%s\n", counted(tally.links, "link", "links").c_str(),
                req.dryRun ? " would be removed" : " removed");
    return tally;
}

// A folder that cannot be worked on, said in words; "" when it can.
std::string folderTrouble(const std::string& folder) {
    switch (int why = dos::folderProblem(folder, true)) {
        case 0:
            return {};
        case ENOENT:
            return "no such folder";
        case ENOTDIR:
            return "not a folder";
        default:
            return std::string("cannot be changed: ") + std::strerror(why);
    }
}

// 0 with req filled, or the exit status to end with at once.
int parse(int argc, char** argv, Request& req, bool& done) {
    bool haveFolder = false, options = true;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && cart::answered(arg, "zuxalias", usage, exitStatus)) {
            done = true;
            return 0;
        } else if (options && arg == "--undo") {
            req.undo = true;
        } else if (options && arg == "--dry-run") {
            req.dryRun = true;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "zuxalias: unknown option %s\n%s", shown(arg).c_str(), usage);
            return 2;
        } else if (haveFolder || arg.empty()) {
            std::fprintf(stderr, "zuxalias: %s\n%s",
                         arg.empty() ? "the folder name is empty" : "one folder only", usage);
            return 2;
        } else {
            req.folder = arg;
            haveFolder = true;
        }
    }
    return 0;
}

int run(int argc, char** argv) {
    Request req;
    bool done = false;
    if (int status = parse(argc, argv, req, done); status != 0 || done) return status;
    if (std::string trouble = folderTrouble(req.folder); !trouble.empty()) {
        problem(req.folder, trouble);
        return 1;
    }
    // Held open for the whole run: each name is then looked up in it alone.
    const dos::OpenFolder folder(req.folder);
    std::vector<dos::FolderEntry> entries;
    if (int why = folder.problem(); why != 0) {
        problem(req.folder, std::string("cannot be read: ") + std::strerror(why));
        return 1;
    }
    if (dos::Result listed = folder.list(entries); !listed) {
        problem(req.folder, "cannot be read: " + listed.reason);
        return 1;
    }
    Tally tally = req.undo ? undoAliases(req, folder, entries) : makeAliases(req, folder, entries);
    return tally.failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    return cart::toolmain(argc, argv, run, "zuxalias: not enough memory\n");
}
