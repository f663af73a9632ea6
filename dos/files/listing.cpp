#include "dos/files/listing.h"

#include <dirent.h>

#include <algorithm>
#include <map>
#include <utility>

#include "dos/files.h"
#include "dos/files/host.h"

namespace dos {
namespace {

std::map<std::pair<dev_t, ino_t>, std::shared_ptr<Listing>> listings;
constexpr std::size_t listingsKept = 64;
bool held = false;  // see holdListings
// A held listing serves a stretch of the start, never what a wait made longer (a button held
// down on the way, a slow disk): older, it is read again.
constexpr auto heldFor = std::chrono::seconds(1);

}  // namespace

void forgetListings() {
    listings.clear();
}

bool listingsHeld() {
    return held;
}

bool settled(const timespec& mtime) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long granule = mtime.tv_nsec == 0 ? 2'000'000'000LL : 100'000'000LL;
    long long age = (static_cast<long long>(now.tv_sec) - mtime.tv_sec) * 1'000'000'000LL +
                    (now.tv_nsec - mtime.tv_nsec);
    return age >= granule;
}

namespace {

bool readListing(const char* dir, Listing& listing) {
    DIR* d = ::opendir(dir);
    if (!d) return false;
    while (dirent* e = ::readdir(d)) listing.add(e->d_name, e->d_type);
    ::closedir(d);
    return true;
}

}  // namespace

void keepListing(const struct stat& st, const std::shared_ptr<Listing>& listing) {
    listing->heldOnly = !settled(st.st_mtim);
    if (listing->heldOnly && !held) return;
    if (listings.size() >= listingsKept) forgetListings();
    listings[std::make_pair(st.st_dev, st.st_ino)] = listing;
}

namespace {

// Whether a kept listing still holds the names of the directory of status st: one read once
// the directory's last change had settled, as long as that stays its last; while the listings
// are held, one read (or taken in) for the hold, for a second.
bool current(const Listing& listing, const struct stat& st) {
    if (!listing.heldOnly && listing.mtime.tv_sec == st.st_mtim.tv_sec &&
        listing.mtime.tv_nsec == st.st_mtim.tv_nsec)
        return true;
    return held && std::chrono::steady_clock::now() - listing.readAt < heldFor;
}

}  // namespace

std::shared_ptr<const Listing> keptListing(const struct stat& st) {
    auto kept = listings.find(std::make_pair(st.st_dev, st.st_ino));
    if (kept == listings.end() || !current(*kept->second, st)) return nullptr;
    return kept->second;
}

std::shared_ptr<const Listing> listingOf(const std::string& dir) {
    const char* path = dir.empty() ? "." : dir.c_str();
    struct stat st;
    if (::stat(path, &st) != 0) return nullptr;
    // The time stamp is taken before the names, so a change in between shows at the next look.
    auto kept = listings.find(std::make_pair(st.st_dev, st.st_ino));
    if (kept != listings.end() && current(*kept->second, st)) return kept->second;
    if (kept != listings.end()) listings.erase(kept);
    auto fresh = std::make_shared<Listing>();
    fresh->mtime = st.st_mtim;
    // Room for about as many names as the folder's size can hold, so that thousands of them do
    // not make the table again and again.
    constexpr long long perName = 24, most = 1 << 20;
    fresh->reserve(static_cast<std::size_t>(std::clamp<long long>(st.st_size / perName, 0, most)));
    if (!readListing(path, *fresh)) return nullptr;
    keepListing(st, fresh);
    return fresh;
}

std::string findInDirectory(const std::string& dir, std::string_view name) {
    std::shared_ptr<const Listing> listing = listingOf(dir);
    if (!listing) return {};
    const std::string* found = listing->find(name);
    return found ? *found : std::string();
}

void holdListings() {
    releaseListings();
    // A listing kept from before serves the hold by its time stamp alone, not as one of its own.
    for (auto& kept : listings) kept.second->readAt = {};
    held = true;
}

void releaseListings() {
    held = false;
    std::erase_if(listings, [](const auto& kept) { return kept.second->heldOnly; });
}

namespace {

bool sameStamp(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The program's own change at hostPath, made just now, taken into the held listing of its
// folder by change; without one, every listing is read again.
template <typename Change>
void takeIn(const std::string& hostPath, const timespec& before, Change change) {
    struct stat st;
    const std::string dir = folderOf(hostPath);
    if (!held || ::stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return forgetListings();
    auto kept = listings.find(std::make_pair(st.st_dev, st.st_ino));
    if (kept == listings.end()) return forgetListings();
    Listing& listing = *kept->second;
    // A stamp that moved before our change tells of another's since the listing was read: it
    // serves the rest of the hold, and is read again after it.
    if (!sameStamp(before, listing.mtime)) listing.heldOnly = true;
    // A stamp that stayed tells that the change changed no name (the file was there).
    if (!sameStamp(before, st.st_mtim)) change(listing, baseOf(hostPath));
    // The listing holds the folder as its stamp after our change says: another process's
    // change after that moves it again. Taken at once, the stamp is the one of our change (a
    // file system that stamps finer once a stamp has been read gives the next change a later
    // one even within the same tick).
    listing.mtime = st.st_mtim;
}

}  // namespace

timespec folderStamp(const std::string& hostPath) {
    struct stat st;
    const std::string dir = folderOf(hostPath);
    if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return {0, -1};
    return st.st_mtim;
}

void madeFile(const std::string& hostPath, const timespec& before) {
    takeIn(hostPath, before,
           [](Listing& listing, const std::string& name) { listing.add(name, DT_UNKNOWN); });
}

void removedFile(const std::string& hostPath, const timespec& before) {
    takeIn(hostPath, before,
           [](Listing& listing, const std::string& name) { listing.remove(name); });
}

void changedFolders() {
    forgetListings();
}

}  // namespace dos
