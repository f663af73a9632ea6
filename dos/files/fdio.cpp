/*
 * Writes or reads a whole file at explicit offsets from 0, leaving the descriptor's own position
 * unmoved, and repeats calls that a signal interrupts.
 */
#include "dos/fdio.h"

#include <unistd.h>

#include <cerrno>

namespace dos {

bool writeAllAt(int fd, std::string_view bytes, std::size_t* written) {
    std::size_t done = 0;
    bool good = true;
    while (good && done < bytes.size()) {
        ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes written also ends the loop, which could otherwise spin without progress.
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
        // What was read before the error stays in bytes.
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(chunk, static_cast<std::size_t>(n));
        at += n;
    }
}

}  // namespace dos
