// Our temporary files: which names are theirs, and the sweep of those that atomic replacements
// left behind, for one file (a whole folder's sweep is FolderScan::removeStaleTemps).
#include "dos/files/temps.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <memory>
#include <vector>

#include "dos/ascii.h"
#include "dos/files.h"
#include "dos/files/host.h"
#include "dos/files/linktrust.h"
#include "dos/files/listing.h"

namespace dos {

bool isTempName(std::string_view name) {
    constexpr std::size_t tail = 6;
    if (name.size() < 1 + 1 + tempMark.size() + tail || name[0] != '.') return false;
    if (name.substr(name.size() - tail - tempMark.size(), tempMark.size()) != tempMark)
        return false;
    for (char c : name.substr(name.size() - tail))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

namespace {

// That temporary file of an atomic replacement of base.
bool isTempOf(std::string_view name, std::string_view base) {
    return isTempName(name) && name.size() == 1 + base.size() + tempMark.size() + 6 &&
           lowcased(name.substr(1, base.size())) == lowcased(base);
}

}  // namespace

bool removeIfDead(const std::string& path, const timespec& now) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // A writer holds its lock from the moment the file exists; the age covers the instant
    // before it takes it.
    bool old = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && now.tv_sec - st.st_mtim.tv_sec > 10;
    bool removed = old && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

void removeStaleTemps(std::string_view dosName) {
    // The temporary files lie beside the file the writes land on.
    std::string target, refused;
    if (!resolveForWrite(hostPath(dosName), target, refused)) return;
    const std::string dir = folderOf(target), base = baseOf(target);
    std::shared_ptr<const Listing> listing = listingOf(dir);
    if (!listing) return;
    std::vector<std::string> stale;
    for (const std::string& temp : listing->temps)
        if (isTempOf(temp, base)) stale.push_back(dir + temp);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    bool removed = false;
    for (const std::string& path : stale) removed = removeIfDead(path, now) || removed;
    if (removed) forgetListings();
}

}  // namespace dos
