// The one-step services on a file by its DOS name: whether it is there, rename, delete, its
// size and stamp, and whether it could be written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "dos/files.h"
#include "dos/files/host.h"
#include "dos/files/linktrust.h"
#include "dos/files/listing.h"

namespace dos {

bool exists(std::string_view dosName) {
    // A link counts itself, dangling or not, as a rename and a create see it.
    return lexists(hostPath(dosName));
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
    const timespec before = folderStamp(path);
    const bool removed = ::unlink(path.c_str()) == 0;
    const int why = errno;
    if (removed) removedFile(path, before);
    errno = why;
    return fromErrno(removed);
}

long long fileSize(std::string_view dosName) {
    struct stat st;
    bool found = withHostPath(dosName, [&](const char* path) { return ::stat(path, &st) == 0; });
    return found ? static_cast<long long>(st.st_size) : -1;
}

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

}  // namespace dos
