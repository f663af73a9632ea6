// Directory searches, and the one read of a folder for a program's start with its counts and
// its sweep of our temporary files.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <set>
#include <utility>

#include "dos/ascii.h"
#include "dos/files.h"
#include "dos/files/host.h"
#include "dos/files/listing.h"
#include "dos/files/temps.h"

namespace dos {
namespace {

// '*' matches any run of characters, '?' any one; letters match in either case.
bool wildcardMatch(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lowcase(pattern[p]) == lowcase(name[n]))) {
            ++p, ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++, starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1, n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// A name pattern of a search, looked at once for all the names of a folder: "*.gb", the search
// of every scan, is a name's end in any case, which needs no backtracking match.
class NamePattern {
   public:
    explicit NamePattern(std::string_view pattern)
        : pattern_(pattern),
          endOnly_(!pattern.empty() && pattern[0] == '*' &&
                   pattern.find_first_of("*?", 1) == std::string_view::npos) {}
    bool matches(std::string_view name) const {
        if (!endOnly_) return wildcardMatch(pattern_, name);
        std::string_view end = pattern_.substr(1);
        return name.size() >= end.size() &&
               std::equal(end.begin(), end.end(), name.end() - end.size(),
                          [](char a, char b) { return lowcase(a) == lowcase(b); });
    }

   private:
    std::string_view pattern_;
    bool endOnly_;
};

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// How many of the long names lead to no file that one of the found names leads to.
long unreached(const std::string& dir, const std::vector<std::string>& found,
               const std::vector<std::string>& longNames) {
    std::set<std::pair<dev_t, ino_t>> reached;
    struct stat st;
    if (!longNames.empty())
        for (const std::string& name : found)
            if (::stat(joinPath(dir, name).c_str(), &st) == 0)
                reached.insert({st.st_dev, st.st_ino});
    long n = 0;
    for (const std::string& name : longNames)
        if (::stat(joinPath(dir, name).c_str(), &st) == 0 && !reached.count({st.st_dev, st.st_ino}))
            ++n;
    return n;
}

// The host folder and the name part of a search pattern such as "GAMES\*.gb".
std::pair<std::string, std::string_view> splitPattern(std::string_view pattern) {
    std::size_t slash = pattern.find_last_of("\\/");
    if (slash != std::string_view::npos)
        return {hostPath(pattern.substr(0, slash + 1)), pattern.substr(slash + 1)};
    // "C:*.gb": the drive's current folder.
    if (driveOf(pattern) != 0) return {hostPath(pattern.substr(0, 2)), pattern.substr(2)};
    return {std::string(), pattern};
}

// A regular file, or a link to one, by its entry in dir (its name and d_type).
bool isRegularEntry(const std::string& dir, const char* name, unsigned char type) {
    if (type == DT_REG) return true;
    if (type != DT_UNKNOWN && type != DT_LNK) return false;
    return isRegularFile(joinPath(dir, name));
}

// One read of a folder for a directory search, and what else the read was asked to gather.
struct FolderRead {
    std::vector<std::string> found;
    SearchCounts counts;
    std::vector<std::string> names;    // when wanted: every name
    std::vector<unsigned char> types;  // and its entry's type
    std::vector<std::string> temps;    // when wanted: the names with our temporary file's mark
    bool read = false;
};

// The directory search of findFiles over a folder's entries, as they come, with the counts
// asked for (countLong, aside) and, for a launcher's start, the folder's names and our
// temporary files (all).
class Search {
   public:
    Search(const std::string& dir, std::string_view namePattern, bool countLong,
           std::string_view aside, bool all)
        : dir_(dir),
          wanted_(namePattern),
          besides_(aside),
          countLong_(countLong),
          aside_(!aside.empty()),
          all_(all) {}

    void entry(const char* entryName, unsigned char type) {
        std::string_view name = entryName;
        if (all_) {
            r_.names.emplace_back(name);
            r_.types.push_back(type);
            if (isTempName(name)) r_.temps.emplace_back(name);
        }
        if (name.empty() || name[0] == '.') return;
        bool dosName = isDosName(name);
        // Each file once, whichever of its names the folder holds.
        struct stat st;
        if (aside_ && besides_.matches(name) && ::stat(joinPath(dir_, name).c_str(), &st) == 0 &&
            S_ISREG(st.st_mode))
            asideFiles_.insert({st.st_dev, st.st_ino});
        if (!dosName && !countLong_) return;
        if (!wanted_.matches(name) || !isRegularEntry(dir_, entryName, type)) return;
        (dosName ? r_.found : longOnes_).emplace_back(name);
    }

    FolderRead done() {
        r_.read = true;
        if (countLong_) r_.counts.longNames = unreached(dir_, r_.found, longOnes_);
        // A file set aside that a found name leads to (a DOS-named link to it) is found all
        // the same.
        struct stat st;
        if (!asideFiles_.empty())
            for (const std::string& name : r_.found)
                if (::stat(joinPath(dir_, name).c_str(), &st) == 0)
                    asideFiles_.erase({st.st_dev, st.st_ino});
        r_.counts.aside = static_cast<long>(asideFiles_.size());
        return std::move(r_);
    }

   private:
    const std::string& dir_;
    const NamePattern wanted_, besides_;
    const bool countLong_, aside_, all_;
    FolderRead r_;
    std::vector<std::string> longOnes_;
    std::set<std::pair<dev_t, ino_t>> asideFiles_;
};

FolderRead readFolder(const std::string& dir, std::string_view namePattern, bool countLong,
                      std::string_view aside, bool all) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    Search search(dir, namePattern, countLong, aside, all);
    while (dirent* e = ::readdir(d)) search.entry(e->d_name, e->d_type);
    ::closedir(d);
    return search.done();
}

// The same search over a listing kept of the folder, which holds its names as they are now.
FolderRead readListing(const std::string& dir, const Listing& listing, std::string_view namePattern,
                       std::string_view aside) {
    Search search(dir, namePattern, true, aside, false);
    for (std::size_t i = 0; i < listing.size(); ++i)
        if (listing.listed(i)) search.entry(listing.name(i).c_str(), listing.type(i));
    return search.done();
}

// The status of a folder now: where it lies on a file server, asked of the server rather than
// of what the client last heard, as opening the folder to read it would.
bool statNow(const char* path, struct stat& st) {
    struct statx x;
    if (::statx(AT_FDCWD, path, AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &x) != 0)
        return ::stat(path, &st) == 0;
    st = {};
    st.st_dev = makedev(x.stx_dev_major, x.stx_dev_minor);
    st.st_ino = x.stx_ino;
    st.st_mode = x.stx_mode;
    st.st_mtim.tv_sec = x.stx_mtime.tv_sec;
    st.st_mtim.tv_nsec = x.stx_mtime.tv_nsec;
    return true;
}

}  // namespace
std::vector<std::string> findFiles(std::string_view pattern, long* longNames) {
    auto [dir, namePattern] = splitPattern(pattern);
    FolderRead r = readFolder(dir, namePattern, longNames != nullptr, {}, false);
    if (longNames) *longNames = r.counts.longNames;
    return std::move(r.found);
}

std::vector<std::string> findFiles(std::string_view pattern, std::string_view aside,
                                   SearchCounts& counts) {
    auto [dir, namePattern] = splitPattern(pattern);
    FolderRead r = readFolder(dir, namePattern, true, aside, false);
    counts = r.counts;
    return std::move(r.found);
}

struct FolderScan::Read {
    std::string dir;
    bool read = false;
    std::vector<std::string> names;
    std::vector<unsigned char> types;
    timespec mtime{};
    // Made from the names when first asked for, unless the lookups in the folder take it at once.
    std::shared_ptr<const Listing> listing;
    std::vector<std::string> temps;

    std::shared_ptr<Listing> makeListing() {
        auto made = std::make_shared<Listing>();
        made->mtime = mtime;
        made->reserve(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) made->add(names[i], types[i]);
        names = {};
        types = {};
        listing = made;
        return made;
    }
};

FolderScan::FolderScan(std::string_view pattern, std::string_view aside)
    : read_(std::make_unique<Read>()) {
    auto [dir, namePattern] = splitPattern(pattern);
    read_->dir = dir;
    // The time stamp is taken before the names, so a change in between shows at the next look;
    // from the file server itself, where the folder is on one, as a read of the names would.
    struct stat st;
    const bool stamped = statNow(dir.empty() ? "." : dir.c_str(), st);
    // A start's first lookups kept the folder's names, and nothing has changed them since:
    // they are not read twice.
    if (std::shared_ptr<const Listing> kept = stamped ? keptListing(st) : nullptr) {
        FolderRead r = readListing(dir, *kept, namePattern, aside);
        found_ = std::move(r.found);
        counts_ = r.counts;
        read_->read = true;
        read_->mtime = st.st_mtim;
        read_->temps = kept->temps;
        read_->listing = kept;
        return;
    }
    FolderRead r = readFolder(dir, namePattern, true, aside, true);
    found_ = std::move(r.found);
    counts_ = r.counts;
    read_->read = r.read;
    read_->names = std::move(r.names);
    read_->types = std::move(r.types);
    read_->temps = std::move(r.temps);
    if (!r.read || !stamped) return;
    read_->mtime = st.st_mtim;
    // The lookups in the folder that follow take its names from this read for as long as it
    // stays as it is, where they may keep them at all: a start-up reads the folder once.
    if (listingsHeld() || settled(st.st_mtim)) keepListing(st, read_->makeListing());
}

FolderScan::~FolderScan() = default;

bool FolderScan::mayHold(std::string_view dosName) const {
    if (!read_->read) return true;
    if (!read_->listing) read_->makeListing();
    std::size_t slash = dosName.find_last_of("\\/");
    std::string_view name = dosName.substr(slash == std::string_view::npos ? 0 : slash + 1);
    if (slash == std::string_view::npos && driveOf(name) != 0) name.remove_prefix(2);
    return read_->listing->find(name) != nullptr;
}

void FolderScan::removeStaleTemps(const std::function<bool(std::string_view name)>& ours) const {
    if (read_->temps.empty()) return;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    bool removed = false;
    for (const std::string& temp : read_->temps) {
        std::string_view name(temp);
        name = name.substr(1, name.size() - 1 - tempMark.size() - 6);
        if (ours(name)) removed = removeIfDead(joinPath(read_->dir, temp), now) || removed;
    }
    if (removed) forgetListings();
}

}  // namespace dos
