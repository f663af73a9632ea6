// Whole reads of a file by its DOS name, and the head of a file as a directory search stored
// its name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "dos/fdio.h"
#include "dos/files.h"
#include "dos/files/linktrust.h"

namespace dos {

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

}  // namespace dos
