// What an import says of the cheats of one file it took into a game: the notes of the file and
// of the import, a line for each code (the slot it took, or why it was skipped), and under each
// added code that will not work on the game's cartridge as it stands, a warning.
#pragma once

#include <string>
#include <string_view>

#include "cart/cheatfile.h"
#include "codes/cfgfolder.h"

// Says the lines, each after indent; the number of codes added.
long sayImport(const CfgFolder& folder, std::string_view name, const cart::CheatFile& file,
               const cart::Import& in, const std::string& indent = {});
