// Directory searches, and the one read of a folder for a program's start with its counts and
// its sweep of our temporary files.
#include <dirent.h>
#include <sys/stat.h>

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

// A regular file, or a link to one, by its entry in dir.
bool isRegularEntry(const std::string& dir, const dirent* e) {
    if (e->d_type == DT_REG) return true;
    if (e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) return false;
    return isRegularFile(joinPath(dir, e->d_name));
}

// One read of a folder for a directory search, and what else the read was asked to gather.
struct FolderRead {
    std::vector<std::string> found;
    SearchCounts counts;
    std::vector<std::string> names;  // when wanted: every name
    std::vector<std::string> temps;  // when wanted: the names with our temporary file's mark
    bool read = false;
};

// The directory search of findFiles, with the counts asked for (countLong, aside) and, for a
// launcher's start, the folder's names and our temporary files (all).
FolderRead readFolder(const std::string& dir, std::string_view namePattern, bool countLong,
                      std::string_view aside, bool all) {
    FolderRead r;
    std::vector<std::string> longOnes;
    std::set<std::pair<dev_t, ino_t>> asideFiles;
    const NamePattern wanted(namePattern), besides(aside);
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return r;
    r.read = true;
    while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        if (all) {
            r.names.emplace_back(name);
            if (isTempName(name)) r.temps.emplace_back(name);
        }
        if (name.empty() || name[0] == '.') continue;
        bool dosName = isDosName(name);
        // Each file once, whichever of its names the folder holds.
        struct stat st;
        if (!aside.empty() && besides.matches(name) &&
            ::stat(joinPath(dir, name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            asideFiles.insert({st.st_dev, st.st_ino});
        if (!dosName && !countLong) continue;
        if (!wanted.matches(name) || !isRegularEntry(dir, e)) continue;
        (dosName ? r.found : longOnes).emplace_back(name);
    }
    ::closedir(d);
    if (countLong) r.counts.longNames = unreached(dir, r.found, longOnes);
    // A file set aside that a found name leads to (a DOS-named link to it) is found all the same.
    struct stat st;
    if (!asideFiles.empty())
        for (const std::string& name : r.found)
            if (::stat(joinPath(dir, name).c_str(), &st) == 0)
                asideFiles.erase({st.st_dev, st.st_ino});
    r.counts.aside = static_cast<long>(asideFiles.size());
    return r;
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
    timespec mtime{};
    // Made from the names when first asked for, unless the lookups in the folder take it at once.
    std::shared_ptr<const Listing> listing;
    std::vector<std::string> temps;

    std::shared_ptr<Listing> makeListing() {
        auto made = std::make_shared<Listing>();
        made->mtime = mtime;
        made->reserve(names.size());
        for (const std::string& name : names) made->add(name);
        names = {};
        listing = made;
        return made;
    }
};

FolderScan::FolderScan(std::string_view pattern, std::string_view aside)
    : read_(std::make_unique<Read>()) {
    auto [dir, namePattern] = splitPattern(pattern);
    read_->dir = dir;
    const char* path = dir.empty() ? "." : dir.c_str();
    // The time stamp is taken before the names, so a change in between shows at the next look.
    struct stat st;
    const bool stamped = ::stat(path, &st) == 0;
    FolderRead r = readFolder(dir, namePattern, true, aside, true);
    found_ = std::move(r.found);
    counts_ = r.counts;
    read_->read = r.read;
    read_->names = std::move(r.names);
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
