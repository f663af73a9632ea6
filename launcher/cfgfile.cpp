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

namespace {

// A hash of a text made of parts, eight bytes at a step (FNV-1a over words, each mixed on), the
// parts' lengths too, so that no bytes pass from one part to the next unseen: the start-up
// hashes what thousands of games would write, the exit what they now do.
class CfgHash {
   public:
    void add(std::string_view part) {
        mix(part.size());
        std::size_t at = 0;
        for (; at + 8 <= part.size(); at += 8) {
            std::uint64_t word;
            std::memcpy(&word, part.data() + at, 8);
            mix(word);
        }
        std::uint64_t last = 0;
        if (at < part.size()) std::memcpy(&last, part.data() + at, part.size() - at);
        mix(last);
    }
    std::uint64_t value() const { return value_; }

   private:
    void mix(std::uint64_t word) {
        value_ = (value_ ^ word) * 1099511628211ULL;
        value_ ^= value_ >> 29;
    }
    std::uint64_t value_ = 14695981039346656037ULL;
};

// What savediz writes, made a part at a time (the head, the listed games' sections in list
// order, the kept sections in the order the file had them, each of which comes back into use
// with its cartridge): each game's section is made once, for the hash and, when text is given,
// for the text (with line feeds, as cfgbytes takes it).
std::uint64_t cfgparts(const Session& session, std::string* text) {
    CfgHash hash;
    auto part = [&](const std::string& bytes) {
        hash.add(bytes);
        if (text != nullptr) *text += bytes;
    };
    part(cart::headtext(session.exeName, session.gamePath));
    for (const gbfile* game = session.first->next; game != nullptr; game = game->next)
        part(cart::sectiontext(*game));
    hash.add(session.saveplan.keptSections);
    return hash.value();
}

bool imported(const Session& session, const std::string& host) {
    for (const auto& [name, stamp] : session.importedDiz)
        if (name == host) return true;
    return false;
}

void importdiz(Session& session, gbfile* game, const dos::FolderScan* folder) {
    Text<120> name = gamefile(session, game->gameName, "diz");
    if (folder != nullptr && !folder->mayHold(name)) return;
    // Two cartridges whose names differ only in the case of their extension (A.GB, A.gb) derive
    // one description file: it is the description of the first that reads it, not of both.
    const std::string host = dos::hostPath(name);
    if (imported(session, host)) return;
    dos::FileStamp stamp;
    if (cart::readdescriptionfile(name, game, stamp)) session.importedDiz.emplace_back(host, stamp);
}

// Failures to delete are ignored: the text is safe in the launcher file either way, and a
// description file left behind is only imported again by a game without a description. A
// file that has changed since it was read holds text the launcher has never seen: it stays.
void deleteimported(Session& session) {
    for (const auto& [path, stamp] : session.importedDiz)
        if (stamp.known && dos::stampOf(path) == stamp) (void)dos::removeFile(path);
    session.importedDiz.clear();
}

}  // namespace

void getcfg(Session& session) {
    dos::removeStaleTemps(cart::cfgName);
    dos::InFile fp;
    if (fp.open(cart::cfgName, true)) {
        session.cfgread = fp.stamp();
        cart::CfgHead head = cart::readhead(fp);
        session.exeName = head.exeName;
        session.gamePath = head.gamePath;
        return;
    }
    // A file that is there but cannot be read is the user's: it is never replaced by defaults.
    const cart::CfgHead defaults;
    dos::OutFile out;
    if (out.create(cart::cfgName, true, dos::OutFile::Kind::fresh))
        (void)out.write(cart::headtext(defaults.exeName, defaults.gamePath) + "**\n");
    if (!out.commit()) fatalExit("ZUXL: Error creating ZUXL.CFG file!");
    session.cfgread = dos::stampOf(cart::cfgName);
    session.exeName = defaults.exeName;
    session.gamePath = defaults.gamePath;
}

void beginscan(Session& session) {
    session.saveplan = SavePlan{};
    session.importedDiz.clear();
}

void endscan(Session& session) {
    session.saveplan.written = cfgparts(session, nullptr);
    session.saveplan.scanned = true;
}

void loadscan(Session& session, cart::CfgScan& cfg) {
    bool opened = false;
    try {
        opened = cart::loadcfgscan(cfg);
    } catch (const std::bad_alloc&) {
        cfg = cart::CfgScan{};
        fatalExit("ZUXL: Not enough memory to read ZUXL.CFG!");
    }
    if (!opened) fatalExit("Error opening ZUXL.CFG file!!");
    session.saveplan.keepFile = cart::keptasis(cfg);
}

void keepsections(Session& session, cart::CfgScan& cfg, const std::vector<std::string>& listed) {
    try {
        for (const cart::SectionBytes& section : cart::sectionsbut(cfg, listed))
            cart::appendsection(session.saveplan.keptSections, section.bytes);
    } catch (const std::bad_alloc&) {
        fatalExit("ZUXL: Not enough memory to read ZUXL.CFG!");
    }
    // The memory goes back before the game records take theirs.
    cart::forgetbytes(cfg);
}

void getdiz(Session& session, gbfile* gbGame, const cart::CfgScan& cfg,
            const dos::FolderScan* folder) {
    for (auto& line : gbGame->gameDiz) line.clear();
    if (!cart::lookupdiz(cfg, gbGame)) importdiz(session, gbGame, folder);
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

CfgSave rewritecfg(Session& session) {
    CfgSave saved;
    if (session.first == nullptr || session.first->next == nullptr) return saved;
    if (session.saveplan.keepFile) {
        saved.notice = dos::lines({"ZUXL.CFG is left as it was: none of its game sections",
                                   "could be read, so nothing typed in this session is saved."});
        return saved;
    }
    std::string text;
    const std::uint64_t hash = cfgparts(session, &text);
    const bool unchanged = session.saveplan.scanned && hash == session.saveplan.written;
    const std::string bytes = cart::cfgbytes(text, session.saveplan.keptSections);
    text = std::string();
    const bool changed = cart::changedsince(session.cfgread);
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
        deleteimported(session);
        return saved;
    }
    saved.written = cart::writecfg(bytes);
    if (saved.written) {
        deleteimported(session);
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

bool cfgkeptasis(const Session& session) {
    return session.saveplan.keepFile;
}

dos::Result cfgwritable() {
    return dos::writable(cart::cfgName);
}
