#include "dos/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>

#include "dos/ascii.h"
#include "dos/fdio.h"

namespace dos {
namespace {

bool lexists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The mark in the name of our temporary files, which no user would give a file: only a file
// that carries it can be ours to sweep up.
constexpr std::string_view tempMark = ".zuxl-temp-";

// A temporary file of an atomic replacement: "." and the name of the file replaced, the mark
// and six letters or digits.
bool isTempName(std::string_view name) {
    constexpr std::size_t tail = 6;
    if (name.size() < 1 + 1 + tempMark.size() + tail || name[0] != '.') return false;
    if (name.substr(name.size() - tail - tempMark.size(), tempMark.size()) != tempMark)
        return false;
    for (char c : name.substr(name.size() - tail))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// A directory's names, read once for all the case-insensitive lookups in it (a scan of
// thousands of games looks up a description file for each), and read again when the
// directory's modification time has moved: a name added, removed or renamed by any process
// moves it. A name is found by its lower-case form in a table of its own: thousands of names
// are taken in at every start, and the lookups are few but for a scan's.
class Listing {
   public:
    timespec mtime{};
    std::vector<std::string> temps;  // the names with our temporary file's mark, as listed
    bool heldOnly = false;  // kept for a hold alone: read too soon after a change, or changed
    std::chrono::steady_clock::time_point readAt = std::chrono::steady_clock::now();

    void reserve(std::size_t n) {
        names_.reserve(n);
        grow(n);
    }
    // Of case-variants, the first listed is the one found.
    void add(std::string_view name) {
        if (isTempName(name)) temps.emplace_back(name);
        if (2 * (names_.size() + 1) > slots_.size()) grow(names_.size() + 1);
        std::size_t at = slotOf(name);
        if (slots_[at] != 0) return;
        names_.emplace_back(name);
        slots_[at] = static_cast<std::uint32_t>(names_.size());
    }
    // The name listed that is name in any case; null when none is.
    const std::string* find(std::string_view name) const {
        if (slots_.empty()) return nullptr;
        std::uint32_t slot = slots_[slotOf(name)];
        return slot == 0 ? nullptr : &names_[slot - 1];
    }

   private:
    std::vector<std::string> names_;
    std::vector<std::uint32_t> slots_;  // 1 + the index of a name in names_, 0 for none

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
    void grow(std::size_t n) {
        std::size_t size = 16;
        while (size < 2 * n) size *= 2;
        if (size <= slots_.size()) return;
        slots_.assign(size, 0);
        for (std::size_t i = 0; i < names_.size(); ++i) {
            std::size_t at = hashOf(names_[i]) & (size - 1);
            while (slots_[at] != 0) at = (at + 1) & (size - 1);
            slots_[at] = static_cast<std::uint32_t>(i + 1);
        }
    }
};

std::map<std::pair<dev_t, ino_t>, std::shared_ptr<Listing>> listings;
constexpr std::size_t listingsKept = 64;
bool held = false;  // see holdListings
// A held listing serves a stretch of the start, never what a wait made longer (a button held
// down on the way, a slow disk): older, it is read again.
constexpr auto heldFor = std::chrono::seconds(1);

// Our own creates, renames and deletes do not wait for the time stamp.
void forgetListings() {
    listings.clear();
}

// A change made within the same tick of the file system's clock as the last one leaves the
// time stamp as it was; a listing read before that tick is over could miss it, so it is not
// kept. Stamps without a fraction of a second come from a file system that counts whole (or
// two) seconds.
bool settled(const timespec& mtime) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long granule = mtime.tv_nsec == 0 ? 2'000'000'000LL : 100'000'000LL;
    long long age = (static_cast<long long>(now.tv_sec) - mtime.tv_sec) * 1'000'000'000LL +
                    (now.tv_nsec - mtime.tv_nsec);
    return age >= granule;
}

bool readListing(const char* dir, Listing& listing) {
    DIR* d = ::opendir(dir);
    if (!d) return false;
    while (dirent* e = ::readdir(d)) listing.add(e->d_name);
    ::closedir(d);
    return true;
}

// Keeps the listing of the directory whose status st was taken before its names were read,
// once its time stamp has settled, or while the listings are held.
void keepListing(const struct stat& st, const std::shared_ptr<Listing>& listing) {
    listing->heldOnly = !settled(st.st_mtim);
    if (listing->heldOnly && !held) return;
    if (listings.size() >= listingsKept) forgetListings();
    listings[std::make_pair(st.st_dev, st.st_ino)] = listing;
}

// Whether a kept listing still holds the names of the directory of status st: one read once
// the directory's last change had settled, as long as that stays its last; while the listings
// are held, one read (or taken in) for the hold, for a second.
bool current(const Listing& listing, const struct stat& st) {
    if (!listing.heldOnly && listing.mtime.tv_sec == st.st_mtim.tv_sec &&
        listing.mtime.tv_nsec == st.st_mtim.tv_nsec)
        return true;
    return held && std::chrono::steady_clock::now() - listing.readAt < heldFor;
}

// The names of directory dir (host path, "" for the current one), read when no kept listing
// of its present state is at hand; none when it cannot be read.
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
    if (!readListing(path, *fresh)) return nullptr;
    keepListing(st, fresh);
    return fresh;
}

// Finds name in directory dir (host path, "" for the current one) without regard to case.
std::string findInDirectory(const std::string& dir, std::string_view name) {
    std::shared_ptr<const Listing> listing = listingOf(dir);
    if (!listing) return {};
    const std::string* found = listing->find(name);
    return found ? *found : std::string();
}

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

// fsync, where a file written in place may be a device or a pipe that has nothing to sync.
bool synced(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
}

std::string joinPath(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    if (dir.back() == '/') return dir + std::string(name);
    return dir + "/" + std::string(name);
}

// The folder part of a host path, with its "/" ("" for the current folder), and the name.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string baseOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Calls attempt with the host path of dosName until it succeeds: first with the name as written
// when it needs no mapping of separators or drive (were it there, the mapping would find that
// very file), then with the mapped name. Saves the directory searches on the common path.
template <class Attempt>
bool withHostPath(std::string_view dosName, Attempt attempt) {
    if (dosName.find('\\') == std::string_view::npos && driveOf(dosName) == 0) {
        if (attempt(std::string(dosName).c_str())) return true;
        if (errno != ENOENT) return false;
    }
    return attempt(hostPath(dosName).c_str());
}

// The names whose last component is found only as written, folded (lower case, "\" for "/").
std::unordered_set<std::string> exactNames;

std::string folded(std::string_view dosName) {
    std::string key = lowcased(dosName);
    for (char& c : key)
        if (c == '/') c = '\\';
    return key;
}

// False for the last component (the one that starts at from) of a name set aside by
// setExactNames: it may not reach another spelling's file.
bool caseMatchAllowed(std::string_view dosName, std::size_t from) {
    if (exactNames.empty()) return true;
    bool last = dosName.find_first_of("\\/", from) == std::string_view::npos;
    return !last || exactNames.count(folded(dosName)) == 0;
}

// A path taken apart: "/" and the names below it, or names below the current folder (where
// ".." may lead above it).
struct Walk {
    bool absolute = false;
    std::vector<std::string> names;
    std::string str() const {
        std::string path = absolute ? "/" : "";
        for (const std::string& name : names) {
            if (!path.empty() && path.back() != '/') path += '/';
            path += name;
        }
        return path.empty() ? "." : path;
    }
};

void push(std::deque<std::string>& todo, std::string_view path) {
    std::vector<std::string> names;
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        if (end > at) names.emplace_back(path.substr(at, end - at));
        at = end + 1;
    }
    todo.insert(todo.begin(), names.begin(), names.end());
}

std::string linkTarget(const std::string& path) {
    std::string target(256, '\0');
    for (;;) {
        ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < target.size()) return target.substr(0, n);
        target.resize(target.size() * 2);
    }
}

// A link that another user planted in a folder we may write (a shared collection) would make
// the write land on any file of ours it names. As the kernel's protected_symlinks rule has
// it, a link is followed only when it is the writer's own or that of its folder's owner.
bool linkTrusted(const struct stat& link, const std::string& folder) {
    if (link.st_uid == ::geteuid()) return true;
    struct stat dir;
    return ::stat(folder.c_str(), &dir) == 0 && dir.st_uid == link.st_uid;
}

// Where a write to the host path lands: every link on the way followed, in the lexical way the
// kernel follows them, as long as each is trusted. False with the name of the first link that
// is not, or (refused empty, errno set) for a loop or a link that cannot be read.
bool resolveForWrite(const std::string& path, std::string& resolved, std::string& refused) {
    refused.clear();
    Walk done;
    done.absolute = !path.empty() && path[0] == '/';
    std::deque<std::string> todo;
    push(todo, path);
    int links = 0;
    while (!todo.empty()) {
        std::string name = std::move(todo.front());
        todo.pop_front();
        if (name == ".") continue;
        if (name == "..") {
            // Every name in done is a folder itself, no link, so its parent is the one above.
            if (!done.names.empty() && done.names.back() != "..")
                done.names.pop_back();
            else if (!done.absolute)
                done.names.push_back(name);
            continue;
        }
        const std::string folder = done.str();
        done.names.push_back(name);
        const std::string here = done.str();
        struct stat st;
        if (::lstat(here.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
        done.names.pop_back();
        if (!linkTrusted(st, folder)) {
            refused = name;
            errno = EPERM;
            return false;
        }
        if (++links > 40) {
            errno = ELOOP;
            return false;
        }
        std::string target = linkTarget(here);
        if (target.empty()) return false;
        if (target[0] == '/') done = Walk{true, {}};
        push(todo, target);
    }
    resolved = done.str();
    return true;
}

std::string linkRefusal(const std::string& name) {
    return name + " is a link owned by another user";
}

}  // namespace

char driveOf(std::string_view dosName) {
    if (dosName.size() < 2 || dosName[1] != ':') return 0;
    char letter = upcase(dosName[0]);
    return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

std::string driveFolder(char letter) {
    letter = upcase(letter);
    if (letter < 'A' || letter > 'Z') return {};
    const char name[] = {'Z', 'U', 'X', 'L', '_', 'D', 'R', 'I', 'V', 'E', '_', letter, '\0'};
    const char* folder = std::getenv(name);
    if (folder && *folder) return folder;
    return letter == 'C' ? "." : "";
}

std::string realFolder(const std::string& folder) {
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) return {};
    std::string result = real;
    std::free(real);
    return result;
}

bool onDrive(const std::string& here, const std::string& root) {
    if (root.empty()) return false;
    if (here == root) return true;
    std::size_t from = root == "/" ? 1 : root.size() + 1;
    if (here.size() < from || here.compare(0, root.size(), root) != 0 ||
        (root != "/" && here[root.size()] != '/'))
        return false;
    for (std::size_t at = from; at < here.size();) {
        std::size_t end = here.find('/', at);
        if (end == std::string::npos) end = here.size();
        if (!isDosName(std::string_view(here).substr(at, end - at))) return false;
        at = end + 1;
    }
    return true;
}

// DOSBox makes the launcher's folder current on the first drive that holds it, C: before the
// others, and leaves every other drive at its root: a drive-relative name means the same
// folder to the launcher as to the DOS program it starts.
std::string driveCurrentFolder(char letter) {
    letter = upcase(letter);
    const std::string root = driveFolder(letter);
    if (root.empty()) return root;
    const std::string here = realFolder(".");
    std::string order = "CABDEFGHIJKLMNOPQRSTUVWXYZ";
    for (char drive : order) {
        std::string folder = driveFolder(drive);
        if (!folder.empty() && onDrive(here, realFolder(folder)))
            return drive == letter ? "." : root;
    }
    return root;
}

void setExactNames(const std::vector<std::string>& dosNames) {
    exactNames.clear();
    for (const std::string& name : dosNames) exactNames.insert(folded(name));
}

void addExactNames(const std::vector<std::string>& dosNames) {
    for (const std::string& name : dosNames) exactNames.insert(folded(name));
}

std::string hostPath(std::string_view dosName) {
    bool rooted = !dosName.empty() && (dosName[0] == '\\' || dosName[0] == '/');
    std::string path(rooted ? "/" : "");
    std::size_t i = rooted ? 1 : 0;
    // A drive's folder is a host path taken as it stands; only what follows "X:" is a DOS name.
    // A drive that is not mapped is left as written, so that nothing is found on it.
    if (char drive = driveOf(dosName); drive != 0) {
        bool relative = dosName.size() == 2 || (dosName[2] != '\\' && dosName[2] != '/');
        if (std::string folder = relative ? driveCurrentFolder(drive) : driveFolder(drive);
            !folder.empty()) {
            path = folder;
            i = 2;
        }
    }
    bool missing = false;  // once a component is missing, the rest is kept as written
    while (i <= dosName.size()) {
        std::size_t j = dosName.find_first_of("\\/", i);
        if (j == std::string_view::npos) j = dosName.size();
        std::string_view comp = dosName.substr(i, j - i);
        if (!comp.empty()) {
            std::string candidate = joinPath(path, comp);
            if (!missing && comp != "." && comp != ".." && !lexists(candidate)) {
                std::string found;
                if (caseMatchAllowed(dosName, i)) found = findInDirectory(path, comp);
                if (!found.empty())
                    candidate = joinPath(path, found);
                else
                    missing = true;
            }
            path = candidate;
        }
        if (j < dosName.size() && j + 1 == dosName.size()) path += "/";
        i = j + 1;
    }
    return path;
}

bool exists(std::string_view dosName) {
    // A link counts itself, dangling or not, as a rename and a create see it.
    return lexists(hostPath(dosName));
}

Result fromErrno(bool done) {
    if (done) return {};
    return Result::failed(std::strerror(errno != 0 ? errno : EIO));
}

Result renameFile(std::string_view from, std::string_view to) {
    std::string src = hostPath(from), dst = hostPath(to);
    // DOS rename never replaces a file.
    if (lexists(dst)) return Result::failed(std::strerror(EEXIST));
    forgetListings();
    return fromErrno(::rename(src.c_str(), dst.c_str()) == 0);
}

Result removeFile(std::string_view dosName) {
    std::string path = hostPath(dosName);
    forgetListings();
    return fromErrno(::unlink(path.c_str()) == 0);
}

long long fileSize(std::string_view dosName) {
    struct stat st;
    bool found = withHostPath(dosName, [&](const char* path) { return ::stat(path, &st) == 0; });
    return found ? static_cast<long long>(st.st_size) : -1;
}

namespace {

FileStamp stampFrom(const struct stat& st) {
    FileStamp stamp;
    stamp.known = true;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<long long>(st.st_size);
    stamp.modified = st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec;
    stamp.changed = st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec;
    return stamp;
}

}  // namespace

FileStamp stampOf(std::string_view dosName) {
    struct stat st;
    bool found = withHostPath(dosName, [&](const char* path) { return ::stat(path, &st) == 0; });
    return found ? stampFrom(st) : FileStamp{};
}

Result writable(std::string_view dosName) {
    std::string target, refused;
    if (!resolveForWrite(hostPath(dosName), target, refused))
        return Result::failed(refused.empty() ? std::strerror(errno) : linkRefusal(refused));
    struct stat st;
    bool had = ::stat(target.c_str(), &st) == 0;
    if (had && S_ISDIR(st.st_mode)) return Result::failed(std::strerror(EISDIR));
    std::string dir = folderOf(target);
    // A folder we may write takes the replacement; else the file itself is written in place.
    if (::faccessat(AT_FDCWD, dir.empty() ? "." : dir.c_str(), W_OK, AT_EACCESS) == 0) return {};
    int why = errno;
    if (had && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0) return {};
    if (had) why = errno;
    return Result::failed(std::strerror(why));
}

HeadRead readHead(const char* storedName, void* dest, std::size_t n) {
    HeadRead result;
    int fd = ::open(storedName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.failed = HeadRead::Failed::open;
        return result;
    }
    // Cheaper to ask than the whole status record; the reads say where they start.
    result.size = ::lseek(fd, 0, SEEK_END);
    if (result.size < 0) result.failed = HeadRead::Failed::size;
    auto* out = static_cast<unsigned char*>(dest);
    while (result.failed == HeadRead::Failed::none && result.got < n) {
        ssize_t got = ::pread(fd, out + result.got, n - result.got, static_cast<off_t>(result.got));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) result.failed = HeadRead::Failed::read;
        if (got <= 0) break;
        result.got += static_cast<std::size_t>(got);
    }
    // The caller tells the user why a step failed: the close must not change errno.
    int why = errno;
    ::close(fd);
    errno = why;
    return result;
}

bool stdoutIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

void ignoreFileSizeSignal() {
    ::signal(SIGXFSZ, SIG_IGN);
}

// The characters DOS refuses in a name. A backslash would also reach into a folder when the
// name is put behind the cartridge folder, and a "*" would turn the section line into a
// different one.
static bool dosForbids(unsigned char c) {
    // Asked of every byte of every name in a folder of thousands of cartridges.
    static const auto forbidden = [] {
        std::array<bool, 256> table{};
        for (int b = 0; b < 0x20; ++b) table[b] = true;
        table[0x7F] = true;
        for (unsigned char f : std::string_view(" \"*+,/:;<=>?[\\]|")) table[f] = true;
        return table;
    }();
    return forbidden[c];
}

bool isDosName(std::string_view name) {
    // A control byte was never part of a DOS name; a line feed in one would also split the
    // launcher file's section line in two.
    for (unsigned char c : name)
        if (dosForbids(c)) return false;
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    if (base.empty() || base.size() > 8) return false;
    if (dot == std::string_view::npos) return true;
    std::string_view ext = name.substr(dot + 1);
    return !ext.empty() && ext.size() <= 3 && ext.find('.') == std::string_view::npos;
}

// Measured with DOSBox 0.74-3: in its default configuration CON, NUL, AUX, PRN, COM1, COM2,
// LPT1, EMMXXXX0 (with EMS) and MSCD001 open as devices, in any case and with any extension,
// even where a file of that name is there; COM3 and COM4 too once serial3 and serial4 are set.
// LPT2 to LPT9, COM5 to COM9 and CLOCK$ do not, but DOS has them, as may another DOSBox. A name
// such as NUL.A.B, or one in a folder that does not exist, is no device; a folder named CON is
// taken as a folder.
bool isDeviceName(std::string_view name) {
    // DOS looks at the name before the dot alone.
    const std::string base = upcased(name.substr(0, name.find('.')));
    if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0))
        return base[3] >= '1' && base[3] <= '9';
    for (const char* device : {"CON", "NUL", "AUX", "PRN", "CLOCK$", "EMMXXXX0", "MSCD001"})
        if (base == device) return true;
    return false;
}

namespace {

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

}  // namespace

namespace {

// That temporary file of an atomic replacement of base.
bool isTempOf(std::string_view name, std::string_view base) {
    return isTempName(name) && name.size() == 1 + base.size() + tempMark.size() + 6 &&
           lowcased(name.substr(1, base.size())) == lowcased(base);
}

// Deletes the temporary file at path when it is provably dead: a regular file, over 10 s old,
// that no writer holds. True when it was deleted.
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
    if (held || settled(st.st_mtim)) keepListing(st, read_->makeListing());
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

void holdListings() {
    forgetListings();
    held = true;
}

void releaseListings() {
    held = false;
    std::erase_if(listings, [](const auto& kept) { return kept.second->heldOnly; });
}

void madeFile(const std::string& hostPath) {
    if (!held) return;
    struct stat st;
    const std::string dir = folderOf(hostPath);
    if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return forgetListings();
    auto kept = listings.find(std::make_pair(st.st_dev, st.st_ino));
    if (kept == listings.end()) return;
    kept->second->add(baseOf(hostPath));
    kept->second->heldOnly = true;
}

void changedFolders() {
    forgetListings();
}

// ---- InFile ----

InFile::~InFile() {
    close();
}

bool InFile::open(std::string_view dosName, bool text) {
    close();
    // Non-blocking, so that a FIFO of that name cannot hang us before it is turned away (for a
    // regular file the flag means nothing); the type is checked on the opened file itself, so
    // nothing can be swapped in between.
    int fd = -1;
    withHostPath(dosName, [&](const char* path) {
        fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        return fd >= 0;
    });
    if (fd < 0) return false;
    struct stat st;
    int why = 0;
    if (::fstat(fd, &st) != 0)
        why = errno;
    else if (!S_ISREG(st.st_mode))
        why = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (why != 0) {
        ::close(fd);
        errno = why;
        return false;
    }
    fp_ = ::fdopen(fd, "rb");
    if (!fp_) {
        why = errno;
        ::close(fd);
        errno = why;
        return false;
    }
    text_ = text;
    ended_ = false;
    return true;
}

int InFile::getc() {
    if (!fp_ || ended_) return EOF;
    int c = std::getc(fp_);
    if (!text_) return c;
    if (c == 0x1A) {
        ended_ = true;
        return EOF;
    }
    if (c == '\r') {
        int next = std::getc(fp_);
        if (next == '\n') return '\n';
        if (next != EOF) std::ungetc(next, fp_);
    }
    return c;
}

bool InFile::gets(char* buf, int size) {
    if (size <= 0) return false;
    int n = 0;
    while (n < size - 1) {
        int c = getc();
        if (c == EOF) break;
        buf[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buf[n] = '\0';
    return n > 0;
}

std::size_t InFile::read(void* dest, std::size_t n) {
    if (!fp_) return 0;
    if (!text_) return std::fread(dest, 1, n, fp_);
    auto* out = static_cast<unsigned char*>(dest);
    std::size_t got = 0;
    for (int c; got < n && (c = getc()) != EOF;) out[got++] = static_cast<unsigned char>(c);
    return got;
}

FileStamp InFile::stamp() const {
    struct stat st;
    if (!fp_ || ::fstat(fileno(fp_), &st) != 0) return {};
    return stampFrom(st);
}

void InFile::close() {
    if (fp_) std::fclose(fp_);
    fp_ = nullptr;
}

// ---- OutFile ----

namespace {

// Writes all of bytes at the start of the file.
// Renames from to to only while to does not exist, the test and the rename in one step.
bool renameFresh(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // Where the file system cannot, a hard link is never made over a name either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace

Result readWhole(std::string_view dosName, std::string& bytes, std::size_t limit) {
    bytes.clear();
    std::string target, refused;
    if (!resolveForWrite(hostPath(dosName), target, refused))
        return Result::failed(refused.empty() ? std::strerror(errno) : linkRefusal(refused));
    // The links are behind us now; one put at the name since is not followed, and a FIFO there
    // cannot make the open wait.
    int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fromErrno(false);
    struct stat st;
    Result got;
    if (::fstat(fd, &st) != 0)
        got = fromErrno(false);
    else if (!S_ISREG(st.st_mode))
        got = Result::failed(std::strerror(S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
    else if (static_cast<unsigned long long>(st.st_size) > limit)
        got = Result::failed("larger than " + std::to_string(limit) + " bytes");
    else if (!readAll(fd, bytes))
        got = fromErrno(false);
    else if (bytes.size() > limit)  // it grew while it was read
        got = Result::failed("larger than " + std::to_string(limit) + " bytes");
    ::close(fd);
    if (!got) bytes.clear();
    return got;
}

OutFile::~OutFile() {
    if (!fp_) return;
    std::fclose(fp_);
    // Nothing reached a file written in place before the commit: it stays as it was.
    if (fd_ >= 0) {
        std::free(gathered_);
        ::close(fd_);
    } else if (kind_ != Kind::direct) {
        ::unlink(temp_.c_str());
    }
    forgetListings();
}

Result OutFile::create(std::string_view dosName, bool text, Kind kind) {
    return outcome(open(dosName, text, kind));
}

bool OutFile::open(std::string_view dosName, bool text, Kind kind) {
    if (fp_) return false;
    text_ = text;
    kind_ = kind;
    ok_ = true;
    why_ = 0;
    whyText_.clear();
    noReader_ = false;
    const std::string named = hostPath(dosName);
    // Writing through a link writes the file it points to, as an in-place write would.
    std::string refused;
    if (!resolveForWrite(named, target_, refused)) {
        if (!refused.empty()) whyText_ = linkRefusal(refused);
        return noted(false);
    }
    struct stat st;
    bool had = ::stat(target_.c_str(), &st) == 0;
    if (had && S_ISDIR(st.st_mode)) {
        why_ = EISDIR;
        return false;
    }
    if (kind == Kind::fresh && (lexists(named) || had || lexists(target_))) {
        why_ = EEXIST;
        return false;
    }
    forgetListings();
    if (kind == Kind::direct) {
        // The last name is no link by now; one that has become one is not followed. Opened
        // without waiting, so that a FIFO put at the name since the caller looked cannot hang
        // us (with no reader the open fails); the writes then wait as usual.
        int fd = ::open(target_.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        // A link that leads to no name (standard output's "pipe:[…]") is opened as it stands.
        if (fd < 0 && errno == ENOENT && target_ != named)
            fd = ::open(named.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
        // A FIFO refuses a writer that does not wait while nobody reads it.
        if (fd < 0 && errno == ENXIO) {
            noReader_ = ::stat(named.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
            errno = ENXIO;
        }
        if (!noted(fd >= 0)) return false;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        fp_ = ::fdopen(fd, "wb");
        if (!noted(fp_ != nullptr)) ::close(fd);
        return fp_ != nullptr;
    }
    const bool regular = had && S_ISREG(st.st_mode);
    // The other hard links of the file would keep the old content after a rename: they share
    // the new one only when it is written in place. A file we may not write goes by rename.
    if (kind == Kind::replace && regular && st.st_nlink > 1 && openInPlace()) return true;
    why_ = 0;
    bool ownerKept = true;
    if (openTemp(had, st.st_mode, st.st_uid, st.st_gid, ownerKept)) {
        // A replacement of ours would take the file from its owner; in place it stays theirs.
        if (!ownerKept && kind == Kind::replace && regular) inPlaceInstead();
        return true;
    }
    // A folder that takes no new file of ours: the file itself is written.
    if (kind == Kind::replace && regular && (why_ == EACCES || why_ == EPERM)) {
        why_ = 0;
        return openInPlace();
    }
    return false;
}

bool OutFile::openTemp(bool had, unsigned mode, unsigned owner, unsigned group, bool& ownerKept) {
    temp_ = folderOf(target_) + "." + baseOf(target_) + std::string(tempMark) + "XXXXXX";
    int fd = ::mkostemp(temp_.data(), O_CLOEXEC);
    if (!noted(fd >= 0)) return false;
    // Held while the file is ours to write: removeStaleTemps leaves it alone.
    ::flock(fd, LOCK_EX | LOCK_NB);
    struct stat made;
    ownerKept = !had || (::fstat(fd, &made) == 0 && made.st_uid == owner && made.st_gid == group) ||
                ::fchown(fd, owner, group) == 0;
    // After the owner: a change of owner clears the set-user and set-group bits.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, had ? (mode & 07777) : (0666 & ~mask));
    fp_ = ::fdopen(fd, "wb");
    if (!noted(fp_ != nullptr)) {
        ::close(fd);
        ::unlink(temp_.c_str());
    }
    return fp_ != nullptr;
}

bool OutFile::openInPlace() {
    int fd = ::open(target_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (!noted(fd >= 0)) return false;
    struct stat st;
    bool good = noted(::fstat(fd, &st) == 0);
    // Only a regular file can be put back as it was; its old content is kept for that.
    if (good && !S_ISREG(st.st_mode)) {
        errno = EINVAL;
        good = noted(false);
    }
    if (good) good = noted(readAll(fd, old_));
    if (good) {
        fp_ = ::open_memstream(&gathered_, &gatheredSize_);
        good = noted(fp_ != nullptr);
    }
    if (!good) {
        ::close(fd);
        old_.clear();
        return false;
    }
    fd_ = fd;
    return true;
}

// Trades the open temporary file for the file itself, written in place; where that cannot be,
// the temporary file stays.
void OutFile::inPlaceInstead() {
    std::FILE* temp = fp_;
    fp_ = nullptr;
    if (!openInPlace()) {
        why_ = 0;
        fp_ = temp;
        return;
    }
    std::fclose(temp);
    ::unlink(temp_.c_str());
}

bool OutFile::write(std::string_view bytes) {
    if (!fp_ || !ok_) return false;
    if (!text_) {
        ok_ = std::fwrite(bytes.data(), 1, bytes.size(), fp_) == bytes.size();
        return noted(ok_);
    }
    // Line ends are widened in a buffer of our own, so that a line costs one stdio call.
    char wide[1024];
    std::size_t used = 0;
    for (char c : bytes) {
        if (used + 2 > sizeof wide) {
            ok_ = ok_ && std::fwrite(wide, 1, used, fp_) == used;
            used = 0;
        }
        if (c == '\n') wide[used++] = '\r';
        wide[used++] = c;
    }
    ok_ = ok_ && std::fwrite(wide, 1, used, fp_) == used;
    return noted(ok_);
}

bool OutFile::printf(const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) return ok_ = false;
    if (n < static_cast<int>(sizeof small)) return write(std::string_view(small, n));
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    return write(std::string_view(big.data(), n));
}

// The new content goes over the old at once; when any of it fails, the old content goes back,
// and the file is cut to the length of whichever it holds.
bool OutFile::commitInPlace() {
    bool good = noted(std::fclose(fp_) == 0) && ok_;
    fp_ = nullptr;
    // How much of the file the new content has changed: until its first byte there is nothing
    // to put back, and past where a refused write stopped the old bytes are still there (a
    // file-size limit refuses even to write them again).
    std::size_t changed = 0;
    if (good) good = noted(writeAllAt(fd_, std::string_view(gathered_, gatheredSize_), &changed));
    if (good) {
        good = noted(::ftruncate(fd_, static_cast<off_t>(gatheredSize_)) == 0);
        if (good) changed = std::max(changed, old_.size());
    }
    good = good && noted(synced(fd_));
    if (!good && changed > 0) putBack(changed);
    std::free(gathered_);
    gathered_ = nullptr;
    old_.clear();
    ::close(fd_);
    fd_ = -1;
    forgetListings();
    return good;
}

// Writes the first changed bytes of the old content back and cuts the file to its length; when
// that fails too, the reason says so, for the file is then neither the old nor the new.
void OutFile::putBack(std::size_t changed) {
    const int why = errno;
    const std::string_view old = std::string_view(old_).substr(0, changed);
    if (!writeAllAt(fd_, old) || ::ftruncate(fd_, static_cast<off_t>(old_.size())) != 0 ||
        !synced(fd_))
        whyText_ = whyNot() + "; writing its old content back failed too: " + std::strerror(errno);
    errno = why;
}

Result OutFile::commit() {
    return outcome(finish());
}

bool OutFile::finish() {
    if (!fp_) return false;
    if (fd_ >= 0) return commitInPlace();
    // Only a replacement must be on the disk before it takes the old name; a file written in
    // place (a report) has no old content to protect.
    bool good = ok_ && noted(std::fflush(fp_) == 0) &&
                (kind_ == Kind::direct || noted(synced(fileno(fp_))));
    good = noted(std::fclose(fp_) == 0) && good;
    fp_ = nullptr;
    if (kind_ == Kind::direct) return good;
    forgetListings();
    if (good && kind_ == Kind::fresh)
        good = noted(renameFresh(temp_, target_));
    else if (good)
        good = noted(::rename(temp_.c_str(), target_.c_str()) == 0);
    if (!good) ::unlink(temp_.c_str());
    return good;
}

Result OutFile::outcome(bool good) const {
    if (good) return {};
    return Result::failed(whyNot());
}

std::string OutFile::whyNot() const {
    if (!whyText_.empty()) return whyText_;
    return why_ != 0 ? std::strerror(why_) : "not written";
}

bool OutFile::noted(bool good) {
    if (!good && why_ == 0) why_ = errno != 0 ? errno : EIO;
    return good;
}

bool writeAllAt(int fd, std::string_view bytes, std::size_t* written) {
    std::size_t done = 0;
    bool good = true;
    while (good && done < bytes.size()) {
        ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        good = n > 0;
        if (good) done += static_cast<std::size_t>(n);
    }
    if (written) *written = done;
    return good;
}

bool readAll(int fd, std::string& bytes) {
    bytes.clear();
    char chunk[8192];
    for (off_t at = 0;;) {
        ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(chunk, static_cast<std::size_t>(n));
        at += n;
    }
}

}  // namespace dos
