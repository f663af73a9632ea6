#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dos/fdio.h"
#include "dos/files.h"
#include "dos/files/host.h"
#include "dos/files/linktrust.h"
#include "dos/files/listing.h"
#include "dos/files/temps.h"

namespace dos {
namespace {

// fsync, where a file written in place may be a device or a pipe that has nothing to sync.
bool synced(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
}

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

}  // namespace dos
