#include "dos/statefolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace dos {
namespace {

// Whether the nearest folder of path that is there (path itself, or the folder it would go in)
// is the user's: a program run by root for another user (with that user's HOME) makes nothing
// in a home that is not its own.
bool ownsNearest(std::string path) {
    for (struct stat st;;) {
        if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
        if (errno != ENOENT) return false;
        const std::size_t slash = path.find_last_of('/');
        if (slash == std::string::npos || slash == 0) return false;
        path.erase(slash);
    }
}

// Makes every missing folder of path, each for the user alone.
bool makeFolders(const std::string& path) {
    for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string folder = path.substr(0, at);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) return true;
    }
}

}  // namespace

std::string stateFolder(std::string_view name) {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::string base;
    // XDG's rules for base folders ignore a relative path.
    if (state != nullptr && state[0] == '/')
        base = state;
    else if (home != nullptr && home[0] == '/')
        base = std::string(home) + "/.local/state";
    else
        return {};
    std::string folder = base + "/" + std::string(name);
    if (folder.find('\\') != std::string::npos || !ownsNearest(folder) || !makeFolders(folder))
        return {};
    // The last folder is the one a file goes into: never through a link, never another's.
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return {};
    return folder + "/";
}

}  // namespace dos
