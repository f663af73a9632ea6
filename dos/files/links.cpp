#include "dos/links.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos/fdio.h"
#include "dos/files.h"

namespace dos {
namespace {

std::string folderPath(std::string_view folder) {
    std::string path = hostPath(folder);
    return path.empty() ? std::string(".") : path;
}

// The host path of name in the folder whose host path is folder.
std::string inFolder(std::string folder, std::string_view name) {
    if (folder.back() != '/') folder += '/';
    return folder.append(name);
}

// What the name in dir is: one look for a name that is no link, which is most of them.
FolderEntry entryOf(int dir, const char* name) {
    FolderEntry entry;
    entry.name = name;
    struct stat st;
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return entry;
    if (S_ISLNK(st.st_mode)) {
        entry.link = true;
        entry.target = linkText(dir, name);
        if (::fstatat(dir, name, &st, 0) != 0) return entry;
    }
    entry.regular = S_ISREG(st.st_mode);
    entry.device = st.st_dev;
    entry.inode = st.st_ino;
    return entry;
}

// A file of the folder dir without a name, open for writing, with the mode a new file gets;
// -1 (errno set) when the file system cannot make one.
int unnamedFile(int dir) {
    return ::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// Gives the unnamed file fd the name in dir, never over anything that holds it: by the
// descriptor itself, else (a kernel that lets only a privileged caller do that, which says
// ENOENT; byProc is then set for the files after it) through /proc.
bool nameFile(int fd, int dir, const char* name, bool& byProc) {
    if (!byProc) {
        if (::linkat(fd, "", dir, name, AT_EMPTY_PATH) == 0) return true;
        if (errno != ENOENT) return false;
        byProc = true;
    }
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), dir, name, AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

int folderProblem(std::string_view folder, bool write) {
    std::string path = folderPath(folder);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    if (::access(path.c_str(), write ? (R_OK | W_OK | X_OK) : (R_OK | X_OK)) != 0) return errno;
    return 0;
}

OpenFolder::OpenFolder(std::string_view folder) : path_(folderPath(folder)) {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    why_ = fd_ < 0 ? errno : 0;
}

OpenFolder::~OpenFolder() {
    if (fd_ >= 0) ::close(fd_);
}

Result OpenFolder::list(std::vector<FolderEntry>& entries) const {
    // A descriptor of its own, so that the listing starts at the folder's first name.
    int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!d) {
        Result failed = fromErrno(false);
        if (fd >= 0) ::close(fd);
        return failed;
    }
    while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        entries.push_back(entryOf(fd_, e->d_name));
    }
    ::closedir(d);
    return {};
}

Result OpenFolder::makeLink(std::string_view name, std::string_view target) const {
    // symlink never replaces: a name that appeared since the folder was listed stays.
    return fromErrno(::symlinkat(std::string(target).c_str(), fd_, std::string(name).c_str()) == 0);
}

Created OpenFolder::createNew(std::string_view name, std::string_view bytes) const {
    int fd = unnamedFile(fd_);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        return createByTempName(name, bytes);
    if (fd < 0) return Created::failed;
    // Not synced: nothing is replaced, so a crash can lose no more than the new file itself,
    // and a flush to disk for each of thousands of small files would cost more than the rest.
    // A file that is killed, or fails, before it has a name is gone with its descriptor.
    Created result = Created::failed;
    std::string named(name);
    if (writeAllAt(fd, bytes)) {
        if (nameFile(fd, fd_, named.c_str(), byProc_))
            result = Created::made;
        else if (errno == EEXIST)
            result = Created::there;
    }
    int why = errno;
    ::close(fd);
    if (result == Created::failed && why == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
        return createByTempName(name, bytes);  // no /proc to name the file through
    errno = why;
    return result;
}

// The same for a file system without unnamed files: the bytes go to a private temporary name
// first, which a kill before it is removed can leave behind (a dot file, listed by nobody).
Created OpenFolder::createByTempName(std::string_view name, std::string_view bytes) const {
    std::string temp = inFolder(path_, ".");
    temp.append(name).append(".XXXXXX");
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return Created::failed;
    mode_t mask = ::umask(0);
    ::umask(mask);
    bool written = ::fchmod(fd, 0666 & ~mask) == 0 && writeAllAt(fd, bytes);
    int why = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        why = errno;
    }
    Created result = Created::failed;
    if (written) {
        if (::linkat(AT_FDCWD, temp.c_str(), fd_, std::string(name).c_str(), 0) == 0) {
            result = Created::made;
        } else {
            why = errno;
            if (why == EEXIST) result = Created::there;
        }
    }
    ::unlink(temp.c_str());
    errno = why;
    return result;
}

Result OpenFolder::removeLink(std::string_view name, std::string_view target) const {
    std::string named(name);
    struct stat st;
    if (::fstatat(fd_, named.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fromErrno(false);
    if (!S_ISLNK(st.st_mode) || linkText(fd_, named.c_str()) != target)
        return Result::failed(std::strerror(EPERM));
    return fromErrno(::unlinkat(fd_, named.c_str(), 0) == 0);
}

Result OpenFolder::readStart(std::string_view name, void* dest, std::size_t n,
                             std::size_t& got) const {
    got = 0;
    // Non-blocking, so that a FIFO put in the file's place cannot hang the run.
    int fd = ::openat(fd_, std::string(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fromErrno(false);
    while (got < n) {
        ssize_t r = ::read(fd, static_cast<char*>(dest) + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            Result failed = fromErrno(false);
            ::close(fd);
            return failed;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    return {};
}

std::string linkText(int dir, const char* name) {
    std::string text(256, '\0');
    for (;;) {
        ssize_t n = ::readlinkat(dir, name, text.data(), text.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < text.size()) return text.substr(0, n);
        text.resize(text.size() * 2);
    }
}

Result listFolder(std::string_view folder, std::vector<FolderEntry>& entries) {
    OpenFolder open(folder);
    if (int why = open.problem(); why != 0) {
        errno = why;
        return fromErrno(false);
    }
    return open.list(entries);
}

Created createNew(std::string_view folder, std::string_view name, std::string_view bytes) {
    OpenFolder open(folder);
    if (int why = open.problem(); why != 0) {
        errno = why;
        return Created::failed;
    }
    return open.createNew(name, bytes);
}

bool sameFile(std::string_view a, std::string_view b) {
    struct stat sa, sb;
    return ::stat(folderPath(a).c_str(), &sa) == 0 && ::stat(folderPath(b).c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace dos
