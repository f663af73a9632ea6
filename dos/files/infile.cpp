#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "dos/files.h"
#include "dos/files/host.h"

namespace dos {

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

}  // namespace dos
