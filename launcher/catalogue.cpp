// The game catalogue: the sorted, doubly linked list of the cartridges behind the head record.
#include "launcher/catalogue.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cart/gamelist.h"
#include "cart/launcherfile.h"
#include "dos/ascii.h"
#include "dos/files.h"
#include "dos/memory.h"
#include "launcher/cfgfile.h"
#include "launcher/fatal.h"
#include "launcher/strings.h"

namespace {

dos::RecordPool& records() {
    static dos::RecordPool pool(sizeof(gbfile));
    return pool;
}

}  // namespace

void* gbfile::operator new(std::size_t) {
    return records().take();
}

void gbfile::operator delete(void* record) noexcept {
    records().give(record);
}

gbfile* newgbfile() {
    try {
        return new gbfile{};
    } catch (const std::bad_alloc&) {
        fatalExit("ZUXL: Not enough memory for the game list!");
    }
}

namespace {

gbfile* readgame(Session& session, const std::string& name, const cart::CfgScan& cfg,
                 const dos::FolderScan& folder) {
    gbfile* game = newgbfile();
    game->next = nullptr;
    game->prev = nullptr;
    game->gameName = name;
    for (int i = 0; i < cart::slotCount; ++i) {
        game->genieDiz[i].clear();
        game->genieCode[i].clear();
        game->genieActive[i] = 0;
    }
    getdiz(session, game, cfg, &folder);
    return game;
}

// The status box of the game just read, for the first and the last game and in between as
// often as a frame can show it: drawn for every one of thousands of games, the boxes alone
// would take longer than the rest of the scan.
class Progress {
   public:
    explicit Progress(Reading reading) : reading_(reading) {}
    void read(const gbfile& game, bool last) {
        if (reading_ == nullptr) return;
        // The clock is asked every so many games, as the console asks it every so many cells.
        if (shown_ && !last && ++unclocked_ < 16) return;
        unclocked_ = 0;
        auto now = std::chrono::steady_clock::now();
        if (!shown_ || last || now - shownAt_ >= std::chrono::milliseconds(10)) {
            reading_(game);
            shown_ = true;
            shownAt_ = now;
        }
    }

   private:
    Reading reading_;
    bool shown_ = false;
    int unclocked_ = 0;
    std::chrono::steady_clock::time_point shownAt_{};
};

// The last part of a DOS name: what follows its last "\" or "/", or its drive.
std::string_view lastpart(std::string_view dosName) {
    std::size_t slash = dosName.find_last_of("\\/");
    if (slash != std::string_view::npos) return dosName.substr(slash + 1);
    return dosName.size() >= 2 && dosName[1] == ':' ? dosName.substr(2) : dosName;
}

// Whether name is, in any case, the name in the cartridge folder of the option file of one of
// the cartridges: the one file there that the launcher replaces, through a temporary file
// beside it. own is made from the cartridges when first needed.
bool isoptionfile(const Session& session, std::string_view name,
                  const std::vector<std::string>& cartridges,
                  std::unordered_set<std::string>& own) {
    if (own.empty())
        for (const std::string& cartridge : cartridges)
            own.insert(dos::lowcased(lastpart(gamefile(session, cartridge, "dat"))));
    return own.count(dos::lowcased(name)) != 0;
}

// Sorts keyed positions by their keys, a byte at a time from the lowest (a stable radix sort):
// thousands of names are sorted at every start, and most of their key bytes (the extension's,
// a common prefix) are alike in all of them, so those bytes cost one count each.
void sortbykeys(std::vector<std::pair<std::uint64_t, std::uint32_t>>& keys) {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> other(keys.size());
    for (int shift = 0; shift < 64; shift += 8) {
        std::size_t count[257] = {};
        for (const auto& key : keys) ++count[(key.first >> shift & 0xFF) + 1];
        if (std::find(count, count + 257, keys.size()) != count + 257) continue;
        for (std::size_t b = 1; b < 257; ++b) count[b] += count[b - 1];
        for (const auto& key : keys) other[count[key.first >> shift & 0xFF]++] = key;
        keys.swap(other);
    }
}

// Sorts the names as the list orders them (cart::namecompare), by their first eight bytes in
// upper case first: the names are sorted as numbers, and only names alike in those are compared
// as texts. No two names of a folder compare equal, so the order is the same however it is
// reached.
void sortnames(std::vector<std::string>& names) {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keys(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::uint64_t key = 0;
        for (std::size_t b = 0; b < 8; ++b)
            key = key << 8 |
                  (b < names[i].size() ? static_cast<unsigned char>(dos::upcase(names[i][b])) : 0);
        keys[i] = {key, static_cast<std::uint32_t>(i)};
    }
    sortbykeys(keys);
    for (auto run = keys.begin(), end = keys.end(); run != end;) {
        auto next =
            std::find_if(run, end, [&run](const auto& key) { return key.first != run->first; });
        if (next - run > 1)
            std::sort(run, next, [&names](const auto& a, const auto& b) {
                return cart::namebefore(names[a.second], names[b.second]);
            });
        run = next;
    }
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const auto& key : keys) sorted.push_back(std::move(names[key.second]));
    names = std::move(sorted);
}

// The names in name order, the order of the list: the records are read and laid out in memory
// as the list runs, and so are the launcher file's sections that they look up. The list holds
// as many games as a 16-bit count: of more cartridges, the first in name order are listed (the
// sections of the rest are kept as they are), so which ones are left out does not hang on the
// directory's order.
void listable(std::vector<std::string>& names) {
    sortnames(names);
    if (names.size() > static_cast<std::size_t>(INT16_MAX)) names.resize(INT16_MAX);
}

// A derived name is the folder prefix, the part before the first dot and the extension given,
// so two derive names alike but for case exactly when those parts are alike but for case. The
// parts are sorted by their first eight bytes folded, which for DOS names is all of them.
void claimexactnames(const Session& session, const std::vector<std::string>& names) {
    auto base = [](const std::string& name) {
        return dos::lowcased(std::string_view(name).substr(0, name.find('.')));
    };
    std::vector<std::pair<std::uint64_t, const std::string*>> byFolded;
    byFolded.reserve(names.size());
    for (const std::string& name : names) {
        std::uint64_t key = 0;
        const std::string folded = base(name);
        for (std::size_t i = 0; i < 8; ++i)
            key = key << 8 | (i < folded.size() ? static_cast<unsigned char>(folded[i]) : 0);
        byFolded.emplace_back(key, &name);
    }
    std::sort(byFolded.begin(), byFolded.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> exact;
    for (std::size_t i = 0, j; i < byFolded.size(); i = j) {
        for (j = i + 1; j < byFolded.size() && byFolded[j].first == byFolded[i].first;) ++j;
        for (std::size_t a = i; a < j; ++a) {
            bool alike = false;
            for (std::size_t b = i; b < j && !alike; ++b)
                alike = a != b && base(*byFolded[a].second) == base(*byFolded[b].second);
            if (alike)
                for (std::string_view ext : {"dat", "diz"})
                    exact.push_back(gamefile(session, *byFolded[a].second, ext).str());
        }
    }
    dos::setExactNames(exact);
}

}  // namespace

void linkgames(Session& session, std::vector<gbfile*>& games) {
    cart::linkgames(session.first, games);
}

int16_t getgames(Session& session, Reading reading) {
    const int16_t games = scangames(session, reading);
    endscan(session);
    return games;
}

int16_t scangames(Session& session, Reading reading) {
    Text<85> pattern(session.gamePath);
    pattern += "*.gb";
    // The folder is read once for the whole scan (not at all when the start's listing of it
    // still holds it): its cartridges, the description files that can be imported, and the
    // temporary files a launcher stopped while saving a game's options left.
    dos::FolderScan folder(pattern, "*.gbc");
    folder.removeStaleTemps([&session, &folder, own = std::unordered_set<std::string>()](
                                std::string_view name) mutable {
        return isoptionfile(session, name, folder.found(), own);
    });
    session.skippedLongNames = folder.counts().longNames;
    session.gbcCartridges = folder.counts().aside;
    std::vector<std::string> names = folder.takeFound();
    listable(names);
    claimexactnames(session, names);
    // Read once for the whole scan; without a cartridge it is not read at all.
    cart::CfgScan cfg;
    beginscan(session);
    if (!names.empty()) loadscan(session, cfg);
    keepsections(session, cfg, names);
    std::vector<gbfile*> games;
    games.reserve(names.size());
    Progress progress(reading);
    for (const std::string& name : names) {
        games.push_back(readgame(session, name, cfg, folder));
        progress.read(*games.back(), games.size() == names.size());
    }
    // Read in name order (listable), so linked as they are.
    cart::linkinorder(session.first, games);
    return static_cast<int16_t>(games.size());
}

long longnames(const Session& session) {
    return session.skippedLongNames;
}

long gbcnames(const Session& session) {
    return session.gbcCartridges;
}

void stepForward(Session& session, int n, int16_t& curgame) {
    for (int i = 0; i < n; ++i) {
        if (session.current->next == nullptr) return;
        session.current = session.current->next;
        ++curgame;
    }
}

void stepBack(Session& session, int n, int16_t& curgame) {
    for (int i = 0; i < n; ++i) {
        if (session.current->prev == nullptr) return;
        session.current = session.current->prev;
        --curgame;
    }
}
