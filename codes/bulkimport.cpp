#include "codes/bulkimport.h"

#include <algorithm>
#include <map>
#include <set>

#include "cart/cheatfile.h"
#include "cart/cheatmatch.h"
#include "cart/codecheck.h"
#include "cart/codes.h"
#include "cart/header.h"
#include "codes/cfgchange.h"
#include "codes/cfgfolder.h"
#include "codes/importlines.h"
#include "codes/say.h"
#include "dos/ascii.h"
#include "dos/files.h"
#include "dos/links.h"

namespace {

struct NamedFile {
    std::string path;  // as the user gave it, or the folder given and the name in it
    std::string name;  // the name alone, which the match reads
};

bool isCheatFileName(std::string_view name) {
    return dos::endsInFolded(name, ".cht") || dos::endsInFolded(name, ".cheats");
}

std::string inFolder(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.back() != '/' && path.back() != '\\') path += '/';
    return path.append(name);
}

std::string_view stemOf(std::string_view name) {
    return name.substr(0, name.rfind('.'));
}

// The files of the operands: a file as it is given, a folder's cheat files (no dot files) in
// name order. False, said, when a folder cannot be read.
bool cheatFiles(const std::vector<std::string>& operands, std::vector<NamedFile>& files) {
    for (const std::string& operand : operands) {
        if (dos::folderProblem(operand, false) != 0) {
            if (!dos::exists(operand)) {
                problem(shown(operand) + ": no such file or folder; zuxl.cfg is left as it is");
                return false;
            }
            files.push_back({operand, operand.substr(operand.find_last_of("/\\") + 1)});
            continue;
        }
        std::vector<dos::FolderEntry> entries;
        if (dos::Result listed = dos::listFolder(operand, entries); !listed) {
            problem(shown(operand) + " cannot be read: " + listed.reason);
            return false;
        }
        std::vector<std::string> names;
        for (const dos::FolderEntry& e : entries)
            if (e.regular && e.name[0] != '.' && isCheatFileName(e.name)) names.push_back(e.name);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) files.push_back({inFolder(operand, name), name});
    }
    return true;
}

// The cartridges zuxl lists, each with the long name it goes by: where it is a link into its own
// folder (zuxalias's), the name it leads to, else its own name. A link's own name was made
// from the title, which the match by title reads.
std::vector<cart::CollectionCart> collection(const CfgFolder& folder) {
    const std::string prefix = folder.head.gamePath.str();
    std::vector<dos::FolderEntry> entries;
    // A folder that cannot be listed leaves each cartridge its own name alone.
    (void)dos::listFolder(prefix.empty() ? std::string(".") : prefix, entries);
    std::map<std::string_view, std::string_view> targets;
    for (const dos::FolderEntry& e : entries)
        if (e.link && e.target.find('/') == std::string::npos) targets[e.name] = e.target;
    std::vector<cart::CollectionCart> carts;
    for (const std::string& name : folder.cartridges) {
        auto it = targets.find(name);
        const std::string_view longName = it != targets.end() ? it->second : name;
        cart::CollectionCart c{name, {std::string(stemOf(longName))}, {}};
        carts.push_back(std::move(c));
    }
    return carts;
}

// Each cartridge's header title, for the match by title; noise of a file that is no cartridge
// counts as no title.
void readTitles(const CfgFolder& folder, std::vector<cart::CollectionCart>& carts) {
    for (cart::CollectionCart& c : carts) {
        unsigned char head[cart::headerSize] = {};
        const std::string path = dos::hostPath(cartridgefile(folder, c.name));
        const dos::HeadRead got = dos::readHead(path.c_str(), head, sizeof head);
        if (got.failed == dos::HeadRead::Failed::none && cart::hasCartridgeHeader(head, got.got))
            c.title = cart::cartridgeTitle(head);
    }
}

const char* how(cart::MatchBy by) {
    switch (by) {
        case cart::MatchBy::longName:
            return "by its long name";
        case cart::MatchBy::tags:
            return "by its long name, tags aside";
        default:
            return "by its title";
    }
}

struct Tally {
    long files = 0, matched = 0, several = 0, none = 0, unread = 0, added = 0;
};

// A file's match, and once all are known, why it is not imported after all ("" when it is).
struct Matched {
    cart::CheatMatch match;
    std::string game;   // the game's name in the file's name
    std::string aside;  // why a file that matches one cartridge is not imported
};

// A cartridge takes the files that match it best, and those only when they are all of one game
// (its cheat devices' files): a database holds the same game for other regions and revisions,
// which a short name or a title matches as well.
void oneGameACartridge(std::vector<Matched>& all, const std::vector<cart::CollectionCart>& carts) {
    std::map<std::size_t, std::vector<Matched*>> byCart;
    for (Matched& m : all)
        if (m.match.carts.size() == 1) byCart[m.match.carts.front()].push_back(&m);
    for (auto& [index, files] : byCart) {
        cart::MatchBy best = cart::MatchBy::title;
        for (const Matched* m : files) best = std::min(best, m->match.by);
        std::set<std::string> games;
        for (const Matched* m : files)
            if (m->match.by == best) games.insert(dos::upcased(m->game));
        for (Matched* m : files) {
            if (m->match.by != best)
                m->aside = "matches " + carts[index].name + " (" + how(m->match.by) +
                           "), which another file matches " + how(best);
            else if (games.size() > 1)
                m->aside =
                    "matches " + carts[index].name + " (" + how(best) +
                    "), and so do the files of " +
                    counted(static_cast<long>(games.size() - 1), "other game", "other games") +
                    ": import the one for it with the cartridge named";
        }
    }
}

// Imports one file's cheats into the game's texts and says what became of each code; the
// number of codes added.
long importInto(const CfgFolder& folder, const cart::CheatFile& file, cart::GameTexts& game) {
    const cart::Import in = cart::importCheats(cart::slotsOf(game), file.cheats);
    cart::putslots(game, in.merge.slots);
    return sayImport(folder, game.gameName.view(), file, in, "  ");
}

}  // namespace

int importMany(const std::vector<std::string>& operands, bool dryRun) {
    CfgChange change;
    if (!change.begin(dryRun, "then import")) return 1;
    const CfgFolder& folder = change.folder;
    std::vector<NamedFile> files;
    if (!cheatFiles(operands, files)) return 1;
    if (files.empty()) {
        problem("no cheat files (*.cht, *.cheats) in " + shown(operands.front()) +
                ": zuxl.cfg is left as it is");
        return 1;
    }
    std::vector<cart::CollectionCart> carts = collection(folder);
    bool titles = false;
    std::vector<Matched> matches;
    for (const NamedFile& named : files) {
        Matched m{cart::matchCheatFile(named.name, carts), cart::cheatGameName(named.name), {}};
        // The headers are read only when a file needs them.
        if (m.match.carts.empty() && !titles) {
            readTitles(folder, carts);
            titles = true;
            m.match = cart::matchCheatFile(named.name, carts);
        }
        matches.push_back(std::move(m));
    }
    oneGameACartridge(matches, carts);

    std::map<std::string, cart::GameTexts> games;
    std::set<std::string> gained;  // the games that codes were added to
    Tally tally;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const Matched& m = matches[f];
        const std::string who = shown(files[f].path);
        ++tally.files;
        if (m.match.carts.empty()) {
            ++tally.none;
            if (dryRun) say(who + ": no cartridge of this name or title");
            continue;
        }
        if (m.match.carts.size() > 1 || !m.aside.empty()) {
            ++tally.several;
            std::string names;
            for (std::size_t i : m.match.carts)
                names += (names.empty() ? "" : ", ") + carts[i].name;
            say(who + ": " +
                (m.aside.empty() ? "matches " + names + " (" + how(m.match.by) +
                                       "): import it with the cartridge it is for"
                                 : m.aside));
            continue;
        }
        const std::string& name = carts[m.match.carts.front()].name;
        const cart::CheatFile file = cart::readCheatFile(files[f].path);
        if (!file.read()) {
            ++tally.unread;
            say(who + " -> " + shown(name) + ": " + file.why + ", not imported");
            continue;
        }
        ++tally.matched;
        say(who + " -> " + shown(name) + " (" + how(m.match.by) + ")");
        auto [it, fresh] = games.try_emplace(name);
        if (fresh) it->second = gametexts(folder, name);
        if (long added = importInto(folder, file, it->second); added > 0) {
            tally.added += added;
            gained.insert(name);
        }
    }
    std::string total = counted(tally.files, "cheat file", "cheat files") + ": " +
                        std::to_string(tally.matched) + " matched";
    if (tally.several > 0) total += ", " + std::to_string(tally.several) + " left to choose";
    total += ", " + std::to_string(tally.none) + " match none";
    if (tally.none > 0 && !dryRun) total += " (--dry-run lists them)";
    if (tally.unread > 0) total += ", " + std::to_string(tally.unread) + " cannot be read";
    say(total);
    const int status = tally.unread == 0 ? 0 : 1;
    if (tally.added == 0) {
        say("nothing to add: zuxl.cfg is left as it is");
        return status;
    }
    std::vector<cart::GameTexts> changed;
    for (const std::string& name : gained) changed.push_back(games[name]);
    const std::string codes = counted(tally.added, "code", "codes") + (dryRun ? " would be" : "") +
                              " added to " +
                              counted(static_cast<long>(changed.size()), "game", "games");
    if (!dryRun && !change.write(cfgtextwith(folder, changed))) return 1;
    say(codes);
    return status;
}
