#include "codes/cfgfolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "cart/gamelist.h"
#include "dos/ascii.h"

namespace {

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::binary_search(names.begin(), names.end(), name, cart::namebefore);
}

// The first of the names that differs from name only in letter case, or nothing.
std::string caseVariant(const std::vector<std::string>& names, std::string_view name) {
    for (const std::string& other : names)
        if (dos::sameLetters(other, name)) return other;
    return {};
}

}  // namespace

dos::Result readfolder(CfgFolder& folder) {
    folder = CfgFolder{};
    dos::InFile fp;
    if (!fp.open(cart::cfgName, true)) {
        if (!dos::exists(cart::cfgName))
            return dos::Result::failed(
                "no zuxl.cfg in this folder: start zuxcodes where zuxl runs");
        return dos::Result::failed(std::string("zuxl.cfg cannot be read: ") + std::strerror(errno));
    }
    folder.stamp = fp.stamp();
    folder.head = cart::readhead(fp);
    fp.close();
    if (!cart::loadcfgscan(folder.cfg))
        return dos::Result::failed(std::string("zuxl.cfg cannot be read: ") + std::strerror(errno));
    // Both in the order of the launcher's list, the order it writes the sections in.
    folder.sections = cart::sectionnames(folder.cfg);
    std::sort(folder.sections.begin(), folder.sections.end(), cart::namebefore);
    folder.cartridges = dos::findFiles(folder.head.gamePath.str() + "*.gb");
    std::sort(folder.cartridges.begin(), folder.cartridges.end(), cart::namebefore);
    folder.cartridges.erase(std::unique(folder.cartridges.begin(), folder.cartridges.end()),
                            folder.cartridges.end());
    return {};
}

std::string cartridgefile(const CfgFolder& folder, std::string_view name) {
    return folder.head.gamePath.str() + std::string(name);
}

dos::Result findgame(const CfgFolder& folder, std::string_view name, bool cartridge) {
    if (name.size() > static_cast<std::size_t>(cart::nameWidth))
        return dos::Result::failed(std::string(name) + " is no DOS 8.3 cartridge name");
    if (contains(folder.cartridges, name)) return {};
    if (!cartridge && contains(folder.sections, name)) return {};
    const std::string where = "the cartridge folder " + folder.head.gamePath.str();
    std::string meant = caseVariant(folder.cartridges, name);
    if (meant.empty() && !cartridge) meant = caseVariant(folder.sections, name);
    if (!meant.empty())
        return dos::Result::failed("no game " + std::string(name) + " (letter case counts, as in " +
                                   "zuxl.cfg's sections): did you mean " + meant + "?");
    // A section alone is not enough where codes are to be added: zuxl drops the section of a
    // cartridge it does not find at its next exit.
    if (cartridge && contains(folder.sections, name))
        return dos::Result::failed("no cartridge " + std::string(name) + " in " + where +
                                   ": zuxl would drop its section");
    return dos::Result::failed("no game " + std::string(name) + " in zuxl.cfg or in " + where);
}

cart::GameTexts gametexts(const CfgFolder& folder, std::string_view name) {
    cart::GameTexts game{};
    game.gameName = name;
    // A game with codes but no description is a game all the same.
    (void)cart::lookupdiz(folder.cfg, &game);
    return game;
}

std::string cfgtextwith(const CfgFolder& folder, const cart::GameTexts& game) {
    return cfgtextwith(folder, std::span(&game, 1));
}

std::string cfgtextwith(const CfgFolder& folder, std::span<const cart::GameTexts> games) {
    std::vector<std::string> names = folder.sections;
    std::map<std::string_view, const cart::GameTexts*> changed;
    for (const cart::GameTexts& game : games) {
        changed[game.gameName.view()] = &game;
        if (!contains(folder.sections, game.gameName.view())) names.push_back(game.gameName.str());
    }
    std::sort(names.begin(), names.end(), cart::namebefore);
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string text = cart::headtext(folder.head.exeName, folder.head.gamePath);
    for (const std::string& name : names) {
        if (auto it = changed.find(name); it != changed.end())
            text += cart::sectiontext(*it->second);
        else if (name.size() > static_cast<std::size_t>(cart::nameWidth))
            // No cartridge's record holds such a name: its section goes back as it was read.
            text += cart::sectionpieces(folder.cfg, name);
        else
            text += cart::sectiontext(gametexts(folder, name));
    }
    text += cart::endtext;
    return text;
}

bool keptasis(const CfgFolder& folder) {
    return cart::keptasis(folder.cfg);
}
