#include "cart/collection.h"

#include <algorithm>

#include "cart/gamelist.h"
#include "cart/launcherfile.h"
#include "dos/files.h"

namespace cart {

Text<120> newname(std::string_view fileName, std::string_view newExt) {
    // A name without a dot gets the dot and the extension appended, so the result is always
    // a name of the wanted kind.
    Text<120> result(fileName.substr(0, fileName.find('.')));
    result += ".";
    result += newExt.substr(0, 3);
    return result;
}

Text<120> gamefile(std::string_view gamePath, std::string_view gameName, std::string_view ext) {
    // gamePath holds at most 79 characters and a cartridge name 12, so the name always fits.
    Text<120> name(gamePath);
    if (ext.empty())
        name += gameName;
    else
        name += newname(gameName, ext);
    return name;
}

void inlistorder(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), namebefore);
    names.erase(std::unique(names.begin(), names.end()), names.end());
}

std::vector<std::string> cartridgesof(std::string_view gamePath) {
    std::vector<std::string> names = dos::findFiles(std::string(gamePath) + "*.gb");
    inlistorder(names);
    return names;
}

CfgWriter::CfgWriter(std::string_view exeName, std::string_view gamePath)
    : text_(headtext(exeName, gamePath)) {}

void CfgWriter::add(const GameTexts& game) {
    text_ += sectiontext(game);
}

void CfgWriter::keep(std::string_view sectionBytes) {
    appendsection(kept_, sectionBytes);
}

std::string CfgWriter::bytes() const {
    return cfgbytes(text_, kept_);
}

}  // namespace cart
