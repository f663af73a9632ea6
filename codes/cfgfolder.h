// The current folder as zuxl sees it, for the code tool: zuxl.cfg's head and sections, read
// with the launcher's own reader, the cartridges of its cartridge folder, a game found by its
// name as the launcher matches a section, and zuxl.cfg written back as the launcher writes it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cart/game.h"
#include "cart/launcherfile.h"
#include "dos/files.h"
#include "dos/result.h"

struct CfgFolder {
    cart::CfgHead head;
    dos::FileStamp stamp;  // how zuxl.cfg stood when it was read
    cart::CfgScan cfg;
    std::vector<std::string> sections;    // the names with a section, in name order
    std::vector<std::string> cartridges;  // the *.gb of the cartridge folder, in name order
};

// Reads zuxl.cfg of the current folder and lists the cartridge folder it names. Fails when
// there is no zuxl.cfg or it cannot be read.
[[nodiscard]] dos::Result readfolder(CfgFolder& folder);

// The cartridge's DOS name in the cartridge folder, as the launcher derives it (cart::gamefile).
std::string cartridgefile(const CfgFolder& folder, std::string_view name);
// Whether the name is a game of the folder: exactly a cartridge's name (with cartridge) or
// that or a section's name (without). When not, why, with the name the user may have meant
// when only the letter case differs.
[[nodiscard]] dos::Result findgame(const CfgFolder& folder, std::string_view name, bool cartridge);
// A game's texts as the launcher loads them from its section (none for a game without one).
cart::GameTexts gametexts(const CfgFolder& folder, std::string_view name);
// The names of the sections whose cartridge is not in the cartridge folder, each once, in the
// file's order.
std::vector<std::string> absentsections(const CfgFolder& folder);
// The launcher file's bytes with the game's texts in place of its section, as the launcher
// writes them: the head, the sections of the cartridges that are there in name order, every
// other section byte for byte in the file's order, and the end line.
std::string cfgtextwith(const CfgFolder& folder, const cart::GameTexts& game);
// The same with the texts of several games (each name once) in place of their sections.
std::string cfgtextwith(const CfgFolder& folder, std::span<const cart::GameTexts> games);
// The same without a change to any game, and without the sections of the dropped names (which
// have no cartridge).
std::string cfgtextwithout(const CfgFolder& folder, const std::vector<std::string>& dropped);
// True when zuxl.cfg holds lines that begin with "*" of which the reader found no section, nor
// its end line: written back, they would be lost, so the launcher leaves such a file as it is.
bool keptasis(const CfgFolder& folder);
