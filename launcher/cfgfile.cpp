// The launcher's side of zuxl.cfg: its head read at start, every game's section loaded during
// the directory scan (or its description file imported), and the file rewritten at exit from
// the game list, without losing what the scan could not read or what another program wrote
// meanwhile.
#include "launcher/cfgfile.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cart/collection.h"
#include "cart/launcherfile.h"
#include "dos/cp437.h"
#include "dos/files.h"
#include "dos/lock.h"
#include "dos/statefolder.h"
#include "launcher/fatal.h"
#include "launcher/strings.h"
#include "launcher/zuxl.h"

namespace {

// What the directory scan found out for savediz: the sections of no listed game (of a
// cartridge that is not there, on a drive not mounted, renamed, or beyond the list's count),
// byte for byte as the file holds them, whether the file must be kept as it is, and a hash of
// what savediz would have written right after the scan.
struct SavePlan {
    std::string keptSections;
    bool keepFile = false;
    bool scanned = false;
    std::uint64_t written = 0;
};

SavePlan saveplan;

// How zuxl.cfg stood when getcfg read it (or made it).
dos::FileStamp cfgread;

// What savediz writes: the head, the listed games' sections in list order, the kept sections
// in the order the file had them (each comes back into use with its cartridge), the end line.
std::string cfgtext() {
    cart::CfgWriter cfg(exeName, gamePath);
    for (const gbfile* game = first->next; game != nullptr; game = game->next) cfg.add(*game);
    cfg.keep(saveplan.keptSections);
    return cfg.bytes();
}

// A hash of the bytes savediz would write, eight bytes at a step (FNV-1a over words, each mixed
// on): the start-up hashes what thousands of games would write, the exit what they now do.
std::uint64_t cfghash(std::string_view bytes) {
    std::uint64_t value = 14695981039346656037ULL;
    auto mix = [&value](std::uint64_t word) {
        value = (value ^ word) * 1099511628211ULL;
        value ^= value >> 29;
    };
    mix(bytes.size());
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        mix(word);
    }
    std::uint64_t last = 0;
    if (at < bytes.size()) std::memcpy(&last, bytes.data() + at, bytes.size() - at);
    mix(last);
    return value;
}

// The description files imported since the scan began, by their host names, with how each
// stood when it was read. The imported text lives only in memory until savediz has put it into
// the launcher file; a file deleted before that would be lost with a run that ends on the way
// (a crash, a kill, a power cut).
std::vector<std::pair<std::string, dos::FileStamp>> importedDiz;

bool imported(const std::string& host) {
    for (const auto& [name, stamp] : importedDiz)
        if (name == host) return true;
    return false;
}

void importdiz(gbfile* game, const dos::FolderScan* folder) {
    Text<120> name = gamefile(game->gameName, "diz");
    if (folder != nullptr && !folder->mayHold(name)) return;
    // Two cartridges whose names differ only in the case of their extension (A.GB, A.gb) derive
    // one description file: it is the description of the first that reads it, not of both.
    const std::string host = dos::hostPath(name);
    if (imported(host)) return;
    dos::FileStamp stamp;
    if (cart::readdescriptionfile(name, game, stamp)) importedDiz.emplace_back(host, stamp);
}

// Failures to delete are ignored: the text is safe in the launcher file either way, and a
// description file left behind is only imported again by a game without a description. A
// file that has changed since it was read holds text the launcher has never seen: it stays.
void deleteimported() {
    for (const auto& [path, stamp] : importedDiz)
        if (stamp.known && dos::stampOf(path) == stamp) (void)dos::removeFile(path);
    importedDiz.clear();
}

}  // namespace

void getcfg() {
    dos::removeStaleTemps(cart::cfgName);
    dos::InFile fp;
    if (fp.open(cart::cfgName, true)) {
        cfgread = fp.stamp();
        cart::CfgHead head = cart::readhead(fp);
        exeName = head.exeName;
        gamePath = head.gamePath;
        return;
    }
    // A file that is there but cannot be read is the user's: it is never replaced by defaults.
    const cart::CfgHead defaults;
    dos::OutFile out;
    if (out.create(cart::cfgName, true, dos::OutFile::Kind::fresh))
        (void)out.write(cart::headtext(defaults.exeName, defaults.gamePath) + "**\n");
    if (!out.commit()) fatalExit("ZUXL: Error creating ZUXL.CFG file!");
    cfgread = dos::stampOf(cart::cfgName);
    exeName = defaults.exeName;
    gamePath = defaults.gamePath;
}

void beginscan() {
    saveplan = SavePlan{};
    importedDiz.clear();
}

void endscan() {
    saveplan.written = cfghash(cfgtext());
    saveplan.scanned = true;
}

void forgetcfg() {
    beginscan();
    cfgread = dos::FileStamp{};
}

void loadscan(cart::CfgScan& cfg) {
    bool opened = false;
    try {
        opened = cart::loadcfgscan(cfg);
    } catch (const std::bad_alloc&) {
        cfg = cart::CfgScan{};
        fatalExit("ZUXL: Not enough memory to read ZUXL.CFG!");
    }
    if (!opened) fatalExit("Error opening ZUXL.CFG file!!");
    saveplan.keepFile = cart::keptasis(cfg);
}

void keepsections(cart::CfgScan& cfg, const std::vector<std::string>& listed) {
    try {
        for (const cart::SectionBytes& section : cart::sectionsbut(cfg, listed))
            cart::appendsection(saveplan.keptSections, section.bytes);
    } catch (const std::bad_alloc&) {
        fatalExit("ZUXL: Not enough memory to read ZUXL.CFG!");
    }
    // The memory goes back before the game records take theirs.
    cart::forgetbytes(cfg);
}

void getdiz(gbfile* gbGame, const cart::CfgScan& cfg, const dos::FolderScan* folder) {
    for (auto& line : gbGame->gameDiz) line.clear();
    if (!cart::lookupdiz(cfg, gbGame)) importdiz(gbGame, folder);
}

namespace {

// Puts the session's bytes where they can go when zuxl.cfg takes none of them: a new file
// beside it, else one in the user's state folder. notice says why zuxl.cfg has them not.
CfgSave savedelsewhere(const std::string& bytes, const std::string& notice) {
    CfgSave saved;
    std::string copy = cart::writecfgcopy(bytes);
    if (copy.empty())
        if (std::string state = dos::stateFolder("zux-launcher"); !state.empty())
            copy = cart::writecfgcopy(bytes, state);
    if (copy.empty()) {
        saved.written = dos::Result::failed("no new file could be written for them");
        return saved;
    }
    saved.notice = dos::lines(
        {notice, "This session's descriptions and codes are in " + dos::utf8ToCp437(copy) + "."});
    return saved;
}

}  // namespace

CfgSave rewritecfg() {
    CfgSave saved;
    if (first == nullptr || first->next == nullptr) return saved;
    if (saveplan.keepFile) {
        saved.notice = dos::lines({"ZUXL.CFG is left as it was: none of its game sections",
                                   "could be read, so nothing typed in this session is saved."});
        return saved;
    }
    // Each game's section is made once: the bytes, their hash and the write all take them.
    const std::string bytes = cfgtext();
    const bool unchanged = saveplan.scanned && cfghash(bytes) == saveplan.written;
    const bool changed = cart::changedsince(cfgread);
    if (changed && dos::exists(cart::cfgName)) {
        // What the user (or another program) wrote meanwhile is never overwritten; a session
        // that changed nothing has nothing to add to it.
        if (unchanged) return saved;
        saved =
            savedelsewhere(bytes, "ZUXL.CFG changed while the launcher ran and is left as it is.");
        saved.changed = true;
        return saved;
    }
    // Nothing is lost when a file that cannot be written is not: the box at start said so.
    if (unchanged && !dos::writable(cart::cfgName)) return saved;
    // A file that holds these very bytes already is left as it is, its time too: an exit that
    // changed nothing writes nothing, and makes no temporary file.
    if (!changed && cart::holdsbytes(bytes)) {
        deleteimported();
        return saved;
    }
    saved.written = cart::writecfg(bytes);
    if (saved.written) {
        deleteimported();
        return saved;
    }
    // zuxl.cfg is as it was; the session's text goes elsewhere rather than nowhere.
    const std::string notice =
        "ZUXL.CFG could not be written (" + saved.written.reason + ") and is left as it was.";
    CfgSave elsewhere = savedelsewhere(bytes, notice);
    return elsewhere.written ? elsewhere : saved;
}

void takefolder(dos::RunLock& lock) {
    if (cart::lockcfg(lock) == dos::RunLock::Take::held)
        fatalExit("ZUX Launcher is already running in this folder.");
}

bool cfgkeptasis() {
    return saveplan.keepFile;
}

dos::Result cfgwritable() {
    return dos::writable(cart::cfgName);
}
