// The string and file-name helpers.
#include "launcher/strings.h"

#include <string>

#include "cart/collection.h"
#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/files.h"

Text<120> newname(std::string_view fileName, std::string_view newExt) {
    return cart::newname(fileName, newExt);
}

// The views point into text's own storage, so that storage must outlive them. An empty text gives
// no lines, and "a\nb\n" gives "a\n" and "b\n" with no empty line after.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end == std::string_view::npos ? text.size() : end + 1));
        // The piece just pushed holds at least one character, so each pass shortens text and the
        // loop ends.
        text.remove_prefix(lines.back().size());
    }
    return lines;
}

std::string baseName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // Only the last dot cuts: "/x/a.b.gb" gives "a.b", ".cfg" stays whole, and a path ending in a
    // slash gives an empty name.
    return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

Text<120> gamefile(const Session& session, std::string_view gameName, std::string_view ext) {
    return cart::gamefile(session.gamePath, gameName, ext);
}

int16_t fileExists(std::string_view filename) {
    return dos::exists(filename) ? 1 : 0;
}

dos::Result writefailure(std::string_view fileName, std::string_view reason,
                         std::string_view notDone) {
    std::string message = "Error writing to " + dos::shownName(fileName) + " file!";
    // Only the reason is converted from UTF-8 here; notDone goes in as it stands.
    return dos::Result::failed(dos::lines({message, dos::utf8ToCp437(reason), notDone}));
}
