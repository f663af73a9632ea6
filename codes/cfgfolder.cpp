#include "codes/cfgfolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "cart/collection.h"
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
    cart::inlistorder(folder.sections);
    folder.cartridges = cart::cartridgesof(folder.head.gamePath.view());
    return {};
}

std::string cartridgefile(const CfgFolder& folder, std::string_view name) {
    return cart::gamefile(folder.head.gamePath.view(), name).str();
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
    // A section alone is not enough where codes are to be checked against their cartridge.
    if (cartridge && contains(folder.sections, name))
        return dos::Result::failed("no cartridge " + std::string(name) + " in " + where +
                                   " (zuxl keeps its section as it is)");
    return dos::Result::failed("no game " + std::string(name) + " in zuxl.cfg or in " + where);
}

cart::GameTexts gametexts(const CfgFolder& folder, std::string_view name) {
    cart::GameTexts game{};
    game.gameName = name;
    // A game with codes but no description is a game all the same.
    (void)cart::lookupdiz(folder.cfg, &game);
    return game;
}

namespace {

bool holds(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The launcher's rewrite: the sections of the games whose cartridge is there in name order, as
// the launcher writes a game's (the texts of the games given in place of their own), then every
// other section byte for byte in the file's order, but for those of the dropped names.
std::string cfgtext(const CfgFolder& folder, std::span<const cart::GameTexts> games,
                    const std::vector<std::string>& dropped) {
    const std::vector<cart::SectionBytes> absent = cart::sectionsbut(folder.cfg, folder.cartridges);
    std::vector<std::string> absentNames;
    for (const cart::SectionBytes& section : absent) absentNames.emplace_back(section.name);
    cart::inlistorder(absentNames);
    std::vector<std::string> names;
    for (const std::string& name : folder.sections)
        if (!contains(absentNames, name)) names.push_back(name);
    std::map<std::string_view, const cart::GameTexts*> changed;
    for (const cart::GameTexts& game : games) {
        changed[game.gameName.view()] = &game;
        names.push_back(game.gameName.str());
    }
    cart::inlistorder(names);
    cart::CfgWriter cfg(folder.head.exeName.view(), folder.head.gamePath.view());
    for (const std::string& name : names) {
        auto it = changed.find(name);
        cfg.add(it != changed.end() ? *it->second : gametexts(folder, name));
    }
    for (const cart::SectionBytes& section : absent)
        if (!holds(dropped, section.name) && !changed.count(section.name)) cfg.keep(section.bytes);
    return cfg.bytes();
}

}  // namespace

std::vector<std::string> absentsections(const CfgFolder& folder) {
    std::vector<std::string> names;
    for (const cart::SectionBytes& section : cart::sectionsbut(folder.cfg, folder.cartridges))
        if (!holds(names, section.name)) names.emplace_back(section.name);
    return names;
}

std::string cfgtextwith(const CfgFolder& folder, const cart::GameTexts& game) {
    return cfgtext(folder, std::span(&game, 1), {});
}

std::string cfgtextwith(const CfgFolder& folder, std::span<const cart::GameTexts> games) {
    return cfgtext(folder, games, {});
}

std::string cfgtextwithout(const CfgFolder& folder, const std::vector<std::string>& dropped) {
    return cfgtext(folder, {}, dropped);
}

bool keptasis(const CfgFolder& folder) {
    return cart::keptasis(folder.cfg);
}
