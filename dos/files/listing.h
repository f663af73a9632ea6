// The listings of folders that the case-insensitive lookups take their names from: read once,
// kept while the folder stays as it is, and held for a stretch of a program's start.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/ascii.h"
#include "dos/files/temps.h"

namespace dos {

// A directory's names, read once for all the case-insensitive lookups in it (a scan of
// thousands of games looks up a description file for each), and read again when the
// directory's modification time has moved: a name added, removed or renamed by any process
// moves it. A name is found by its lower-case form in a table of its own: thousands of names
// are taken in at every start, and the lookups are few but for a scan's. Every name is kept,
// with its entry's type, in the order listed, so that a directory search can be made from it.
class Listing {
   public:
    timespec mtime{};
    std::vector<std::string> temps;  // the names with our temporary file's mark, as listed
    bool heldOnly = false;  // kept for a hold alone: read too soon after a change, or changed
    std::chrono::steady_clock::time_point readAt = std::chrono::steady_clock::now();

    void reserve(std::size_t n) {
        names_.reserve(n);
        types_.reserve(n);
        grow(n);
    }
    // type is the entry's d_type (DT_UNKNOWN when not known).
    void add(std::string_view name, unsigned char type) {
        if (isTempName(name)) temps.emplace_back(name);
        names_.emplace_back(name);
        types_.push_back(type);
        index(names_.size() - 1);
    }
    // Takes the name out exactly as it is spelt; another spelling of it is found after. Its
    // entry stays, as one that is gone (a start takes out a file or two of thousands).
    void remove(std::string_view name) {
        std::erase(temps, name);
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (types_[i] == gone || names_[i] != name) continue;
            types_[i] = gone;
            // Another spelling takes its slot; else the slot stays, on the entry that is gone,
            // so that the names whose search passed it are still found.
            for (std::size_t j = 0; j < names_.size(); ++j)
                if (types_[j] != gone && alike(names_[j], name)) return reindex(slots_.size());
            return;
        }
    }
    // The name listed that is name in any case; null when none is. Of case-variants, the
    // first listed is the one found.
    const std::string* find(std::string_view name) const {
        if (slots_.empty()) return nullptr;
        std::uint32_t slot = slots_[slotOf(name)];
        return slot == 0 || types_[slot - 1] == gone ? nullptr : &names_[slot - 1];
    }
    // The entries as listed, those taken out among them (listed false).
    std::size_t size() const { return names_.size(); }
    const std::string& name(std::size_t i) const { return names_[i]; }
    unsigned char type(std::size_t i) const { return types_[i]; }
    bool listed(std::size_t i) const { return types_[i] != gone; }

   private:
    static constexpr unsigned char gone = 0xFF;  // no d_type
    std::vector<std::string> names_;
    std::vector<unsigned char> types_;
    std::vector<std::uint32_t> slots_;  // 1 + the index of a name in names_, 0 for none
    std::size_t indexed_ = 0;           // the slots taken

    static std::uint64_t hashOf(std::string_view name) {
        std::uint64_t h = 14695981039346656037ULL;
        for (char c : name) h = (h ^ static_cast<unsigned char>(lowcase(c))) * 1099511628211ULL;
        return h;
    }
    static bool alike(std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [](char x, char y) { return lowcase(x) == lowcase(y); });
    }
    // The slot of name in any case, or the empty one where it would go.
    std::size_t slotOf(std::string_view name) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = hashOf(name) & mask;
        while (slots_[at] != 0 && !alike(names_[slots_[at] - 1], name)) at = (at + 1) & mask;
        return at;
    }
    void index(std::size_t i) {
        if (types_[i] == gone) return;
        if (2 * (indexed_ + 1) > slots_.size()) return grow(indexed_ + 1);
        std::size_t at = slotOf(names_[i]);
        if (slots_[at] != 0 && types_[slots_[at] - 1] != gone) return;
        if (slots_[at] == 0) ++indexed_;
        slots_[at] = static_cast<std::uint32_t>(i + 1);
    }
    void grow(std::size_t n) {
        std::size_t size = 16;
        while (size < 2 * n) size *= 2;
        if (size > slots_.size()) reindex(size);
    }
    void reindex(std::size_t size) {
        slots_.assign(size, 0);
        indexed_ = 0;
        for (std::size_t i = 0; i < names_.size(); ++i) index(i);
    }
};

// Drops every kept listing: our own creates, renames and deletes do not wait for the time stamp.
void forgetListings();
// True when the listings are held (holdListings).
bool listingsHeld();
// A change made within the same tick of the file system's clock as the last one leaves the
// time stamp as it was; a listing read before that tick is over could miss it, so it is not
// kept. Stamps without a fraction of a second come from a file system that counts whole (or
// two) seconds.
bool settled(const timespec& mtime);
// Keeps the listing of the directory whose status st was taken before its names were read,
// once its time stamp has settled, or while the listings are held.
void keepListing(const struct stat& st, const std::shared_ptr<Listing>& listing);
// The kept listing of the directory of status st when it still holds its names; else none.
std::shared_ptr<const Listing> keptListing(const struct stat& st);
// The names of directory dir (host path, "" for the current one), read when no kept listing
// of its present state is at hand; none when it cannot be read.
std::shared_ptr<const Listing> listingOf(const std::string& dir);
// The program's own changes while the listings are held, which the held listing of the folder
// takes in: a file made at hostPath (a lock file), or deleted there. before is the folder's
// stamp taken just before the change (folderStamp); without a hold, every listing is read
// again.
timespec folderStamp(const std::string& hostPath);
void madeFile(const std::string& hostPath, const timespec& before);
void removedFile(const std::string& hostPath, const timespec& before);
// Finds name in directory dir (host path, "" for the current one) without regard to case.
std::string findInDirectory(const std::string& dir, std::string_view name);

}  // namespace dos
