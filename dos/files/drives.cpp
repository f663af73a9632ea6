// DOS drives: their letters, their host folders, and the folder a drive-relative name starts
// from.
#include <cstdlib>
#include <string>
#include <string_view>

#include "dos/ascii.h"
#include "dos/files.h"

namespace dos {

char driveOf(std::string_view dosName) {
    if (dosName.size() < 2 || dosName[1] != ':') return 0;
    char letter = upcase(dosName[0]);
    return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

std::string driveFolder(char letter) {
    letter = upcase(letter);
    if (letter < 'A' || letter > 'Z') return {};
    const char name[] = {'Z', 'U', 'X', 'L', '_', 'D', 'R', 'I', 'V', 'E', '_', letter, '\0'};
    const char* folder = std::getenv(name);
    if (folder && *folder) return folder;
    return letter == 'C' ? "." : "";
}

std::string realFolder(const std::string& folder) {
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) return {};
    std::string result = real;
    std::free(real);
    return result;
}

bool onDrive(const std::string& here, const std::string& root) {
    if (root.empty()) return false;
    if (here == root) return true;
    std::size_t from = root == "/" ? 1 : root.size() + 1;
    if (here.size() < from || here.compare(0, root.size(), root) != 0 ||
        (root != "/" && here[root.size()] != '/'))
        return false;
    for (std::size_t at = from; at < here.size();) {
        std::size_t end = here.find('/', at);
        if (end == std::string::npos) end = here.size();
        if (!isDosName(std::string_view(here).substr(at, end - at))) return false;
        at = end + 1;
    }
    return true;
}

// DOSBox makes the launcher's folder current on the first drive that holds it, C: before the
// others, and leaves every other drive at its root: a drive-relative name means the same
// folder to the launcher as to the DOS program it starts.
std::string driveCurrentFolder(char letter) {
    letter = upcase(letter);
    const std::string root = driveFolder(letter);
    if (root.empty()) return root;
    const std::string here = realFolder(".");
    std::string order = "CABDEFGHIJKLMNOPQRSTUVWXYZ";
    for (char drive : order) {
        std::string folder = driveFolder(drive);
        if (!folder.empty() && onDrive(here, realFolder(folder)))
            return drive == letter ? "." : root;
    }
    return root;
}

}  // namespace dos
