#include "dos/files/linktrust.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string_view>
#include <vector>

#include "dos/links.h"

namespace dos {
namespace {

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

// A link that another user planted in a folder we may write (a shared collection) would make
// the write land on any file of ours it names. As the kernel's protected_symlinks rule has
// it, a link is followed only when it is the writer's own or that of its folder's owner.
bool linkTrusted(const struct stat& link, const std::string& folder) {
    if (link.st_uid == ::geteuid()) return true;
    struct stat dir;
    return ::stat(folder.c_str(), &dir) == 0 && dir.st_uid == link.st_uid;
}

}  // namespace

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
        std::string target = linkText(AT_FDCWD, here.c_str());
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

}  // namespace dos
