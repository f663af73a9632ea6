// DOS names mapped to host paths: each component as written or in another case, unless the
// name is one of those found only as written.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "dos/ascii.h"
#include "dos/files.h"
#include "dos/files/host.h"
#include "dos/files/listing.h"

namespace dos {
namespace {

// The names whose last component is found only as written, folded (lower case, "\" for "/").
std::unordered_set<std::string> exactNames;

std::string folded(std::string_view dosName) {
    std::string key = lowcased(dosName);
    for (char& c : key)
        if (c == '/') c = '\\';
    return key;
}

// False for the last component (the one that starts at from) of a name set aside by
// setExactNames: it may not reach another spelling's file.
bool caseMatchAllowed(std::string_view dosName, std::size_t from) {
    if (exactNames.empty()) return true;
    bool last = dosName.find_first_of("\\/", from) == std::string_view::npos;
    return !last || exactNames.count(folded(dosName)) == 0;
}

}  // namespace

void setExactNames(const std::vector<std::string>& dosNames) {
    exactNames.clear();
    for (const std::string& name : dosNames) exactNames.insert(folded(name));
}

void addExactNames(const std::vector<std::string>& dosNames) {
    for (const std::string& name : dosNames) exactNames.insert(folded(name));
}

std::string hostPath(std::string_view dosName) {
    bool rooted = !dosName.empty() && (dosName[0] == '\\' || dosName[0] == '/');
    std::string path(rooted ? "/" : "");
    std::size_t i = rooted ? 1 : 0;
    // A drive's folder is a host path taken as it stands; only what follows "X:" is a DOS name.
    // A drive that is not mapped is left as written, so that nothing is found on it.
    if (char drive = driveOf(dosName); drive != 0) {
        bool relative = dosName.size() == 2 || (dosName[2] != '\\' && dosName[2] != '/');
        if (std::string folder = relative ? driveCurrentFolder(drive) : driveFolder(drive);
            !folder.empty()) {
            path = folder;
            i = 2;
        }
    }
    bool missing = false;  // once a component is missing, the rest is kept as written
    while (i <= dosName.size()) {
        std::size_t j = dosName.find_first_of("\\/", i);
        if (j == std::string_view::npos) j = dosName.size();
        std::string_view comp = dosName.substr(i, j - i);
        if (!comp.empty()) {
            std::string candidate = joinPath(path, comp);
            if (!missing && comp != "." && comp != ".." && !lexists(candidate)) {
                std::string found;
                if (caseMatchAllowed(dosName, i)) found = findInDirectory(path, comp);
                if (!found.empty())
                    candidate = joinPath(path, found);
                else
                    missing = true;
            }
            path = candidate;
        }
        if (j < dosName.size() && j + 1 == dosName.size()) path += "/";
        i = j + 1;
    }
    return path;
}

}  // namespace dos
