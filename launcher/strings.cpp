// The string and file-name helpers.
#include "launcher/strings.h"

#include <string>

#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/files.h"

Text<120> newname(std::string_view fileName, std::string_view newExt) {
    // A name without a dot gets the dot and the extension appended, so the result is always
    // a name of the wanted kind.
    Text<120> result(fileName.substr(0, fileName.find('.')));
    result += ".";
    result += newExt.substr(0, 3);
    return result;
}

Text<120> gamefile(const Session& session, std::string_view gameName, std::string_view ext) {
    // gamePath holds at most 79 characters and a cartridge name 12, so the name always fits.
    Text<120> name(session.gamePath);
    if (ext.empty())
        name += gameName;
    else
        name += newname(gameName, ext);
    return name;
}

int16_t fileExists(std::string_view filename) {
    return dos::exists(filename) ? 1 : 0;
}

dos::Result writefailure(std::string_view fileName, std::string_view reason,
                         std::string_view notDone) {
    std::string message = "Error writing to " + dos::shownName(fileName) + " file!";
    return dos::Result::failed(dos::lines({message, dos::utf8ToCp437(reason), notDone}));
}
