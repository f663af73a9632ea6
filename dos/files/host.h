// What the file services share of the host side: host paths taken apart and put together, a
// DOS name tried as written before it is mapped, and a file's stamp from its status.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "dos/files.h"

namespace dos {

// True when something is at the host path: a file, a folder, or a link, dangling or not.
inline bool lexists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

inline std::string joinPath(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    if (dir.back() == '/') return dir + std::string(name);
    return dir + "/" + std::string(name);
}

// The folder part of a host path, with its "/" ("" for the current folder), and the name.
inline std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

inline std::string baseOf(const std::string& path) {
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

// The stamp of a file from its status.
FileStamp stampFrom(const struct stat& st);

}  // namespace dos
