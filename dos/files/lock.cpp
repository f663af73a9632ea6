#include "dos/lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "dos/ascii.h"
#include "dos/fdio.h"
#include "dos/files.h"
#include "dos/files/listing.h"

namespace dos {
namespace {

std::vector<int> programLocks;

}  // namespace

void keepInPrograms(int fd) {
    if (fd >= 0 && std::find(programLocks.begin(), programLocks.end(), fd) == programLocks.end())
        programLocks.push_back(fd);
}

void dropFromPrograms(int fd) {
    std::erase(programLocks, fd);
}

std::vector<int> keptInPrograms() {
    std::vector<int> fds = programLocks;
    std::sort(fds.begin(), fds.end());
    return fds;
}

std::vector<std::string> caseVariants(std::string_view hostPath) {
    const std::size_t slash = hostPath.find_last_of('/');
    const std::string folder(slash == std::string_view::npos ? "." : hostPath.substr(0, slash + 1));
    const std::string_view name =
        slash == std::string_view::npos ? hostPath : hostPath.substr(slash + 1);
    std::vector<std::string> found;
    DIR* d = ::opendir(folder.c_str());
    if (d == nullptr) return found;
    const std::string prefix = slash == std::string_view::npos ? "" : folder;
    while (const dirent* e = ::readdir(d))
        if (sameLetters(e->d_name, name)) found.push_back(prefix + e->d_name);
    ::closedir(d);
    return found;
}

FileId fileId(std::string_view dosName) {
    struct stat st;
    FileId id;
    if (::lstat(hostPath(dosName).c_str(), &st) != 0) return id;
    id.known = true;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    return id;
}

std::int64_t modifiedAt(std::string_view dosName) {
    struct stat st;
    if (::lstat(hostPath(dosName).c_str(), &st) != 0) return 0;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

bool isRegular(std::string_view dosName) {
    struct stat st;
    return ::lstat(hostPath(dosName).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string absolutePath(std::string_view dosName) {
    std::string path = hostPath(dosName);
    if (!path.empty() && path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
    std::string here = cwd;
    if (here.find('\\') != std::string::npos) return path;
    while (path.size() >= 2 && path[0] == '.' && path[1] == '/') path.erase(0, 2);
    if (path == ".") path.clear();
    return here == "/" ? "/" + path : here + "/" + path;
}

bool renameToExact(std::string_view from, std::string_view hostName) {
    std::string to(hostName);
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    const bool renamed = ::rename(hostPath(from).c_str(), to.c_str()) == 0;
    // A listing held for the start's lookups would not see it by the folder's time stamp.
    changedFolders();
    return renamed;
}

std::string readRecord(std::string_view dosName) {
    // Non-blocking and not through a link: whatever has taken the name cannot hang us or show
    // us another file.
    int fd = ::open(hostPath(dosName).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st;
    std::string text;
    char chunk[512];
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    for (off_t at = 0; regular && text.size() <= 16384;) {
        ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
        if (n <= 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
        at += n;
    }
    ::close(fd);
    return text;
}

RunLock::~RunLock() {
    release(false);
}

namespace {

// Opens path with flags and locks it without waiting; fd is the locked file when taken.
RunLock::Take lockFile(const std::string& path, int flags, int& fd) {
    // A holder deletes the file before it lets go: a lock taken on a file that has since left
    // its name guards nothing, so it is taken again on the file that has the name now.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const timespec before = (flags & O_CREAT) ? folderStamp(path) : timespec{};
        fd = ::open(path.c_str(), flags, 0644);
        if (fd < 0) return RunLock::Take::failed;
        if (flags & O_CREAT) madeFile(path, before);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int why = errno;
            ::close(fd);
            fd = -1;
            return why == EWOULDBLOCK ? RunLock::Take::held : RunLock::Take::failed;
        }
        struct stat opened, named;
        if (::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            if (S_ISREG(opened.st_mode)) return RunLock::Take::taken;
            ::close(fd);
            fd = -1;
            return RunLock::Take::failed;
        }
        ::close(fd);
        fd = -1;
    }
    return RunLock::Take::failed;
}

}  // namespace

RunLock::Take RunLock::take(std::string_view dosName) {
    release(false);
    std::string path = hostPath(dosName);
    Take took = lockFile(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, fd_);
    if (took == Take::taken) path_ = path;
    return took;
}

RunLock::Take RunLock::takeExisting(std::string_view dosName) {
    release(false);
    // Read only, so that a file we may not write locks all the same; non-blocking, so that a
    // FIFO at the name cannot hang us (it is no regular file, and no lock).
    Take took = lockFile(hostPath(dosName), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, fd_);
    keep_ = took == Take::taken;
    return took;
}

std::string RunLock::record() const {
    std::string text;
    if (fd_ < 0) return text;
    char chunk[512];
    for (off_t at = 0;;) {
        ssize_t n = ::pread(fd_, chunk, sizeof chunk, at);
        if (n <= 0 || text.size() > 16384) break;
        text.append(chunk, static_cast<std::size_t>(n));
        at += n;
    }
    return text;
}

bool RunLock::setRecord(std::string_view text) {
    if (fd_ < 0) return false;
    // The bytes first, the cut to their length after: cut first, a kill or a reader in between
    // would find no record at all.
    if (!writeAllAt(fd_, text)) return false;
    if (::ftruncate(fd_, static_cast<off_t>(text.size())) != 0) return false;
    return ::fsync(fd_) == 0;
}

void RunLock::keepInPrograms() {
    dos::keepInPrograms(fd_);
}

void RunLock::release(bool deleteFile) {
    if (fd_ < 0) return;
    dropFromPrograms(fd_);
    // A lock file that stays is only tidiness lost: the next run takes the lock on it again.
    if (deleteFile && !keep_) (void)removeFile(path_);
    ::close(fd_);
    fd_ = -1;
    keep_ = false;
    path_.clear();
}

}  // namespace dos
