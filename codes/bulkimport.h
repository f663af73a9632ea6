// zuxcodes import of a cheat database: cheat files given, or the *.cht and *.cheats files of a
// folder, each matched to a cartridge of the collection by its name (cart/cheatmatch.h) and
// imported into that game's slots.
#pragma once

#include <string>
#include <vector>

// Imports every cheat file of operands (files, and the cheat files of folders) into the game it
// is for, with one lock and one write of zuxl.cfg for them all; with dryRun, lists each file
// with its match or why it has none, and what would be added. The exit status.
int importMany(const std::vector<std::string>& operands, bool dryRun);
