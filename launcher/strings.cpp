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

Text<120> gamefile(const Session& session, std::string_view gameName, std::string_view ext) {
    return cart::gamefile(session.gamePath, gameName, ext);
}

int16_t fileExists(std::string_view filename) {
    return dos::exists(filename) ? 1 : 0;
}

dos::Result writefailure(std::string_view fileName, std::string_view reason,
                         std::string_view notDone) {
    std::string message = "Error writing to " + dos::shownName(fileName) + " file!";
    return dos::Result::failed(dos::lines({message, dos::utf8ToCp437(reason), notDone}));
}
