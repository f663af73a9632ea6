// The collection as zuxl sees it: the file names it derives from a cartridge's, the cartridges
// of its cartridge folder in the order of its list, and zuxl.cfg's bytes as it writes them.
// Every program that names a cartridge's file or writes zuxl.cfg back takes them from here, so
// that what one writes the others find.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cart/game.h"
#include "cart/text.h"

namespace cart {

// fileName up to its first dot, a dot, and the first three characters of newExt; a name
// without a dot gets the dot and the extension appended.
Text<120> newname(std::string_view fileName, std::string_view newExt);
// A cartridge's own file in the cartridge folder of that prefix (zuxl.cfg's, a plain prefix):
// gamePath followed by gameName, with its extension swapped for ext (as newname does) when ext
// is given.
Text<120> gamefile(std::string_view gamePath, std::string_view gameName, std::string_view ext = {});

// Names in the order of zuxl's list (namebefore), each once.
void inlistorder(std::vector<std::string>& names);
// The cartridges (*.gb) of the cartridge folder of that prefix, in the order of zuxl's list.
std::vector<std::string> cartridgesof(std::string_view gamePath);

// zuxl.cfg's bytes as zuxl writes them: the head, the listed games' sections in list order (a
// game with neither description nor code has none), then the sections kept byte for byte
// (appendsection), then the end line.
class CfgWriter {
   public:
    CfgWriter(std::string_view exeName, std::string_view gamePath);
    void add(const GameTexts& game);
    // Sections kept as they stand, a line end added where they end without one.
    void keep(std::string_view sectionBytes);
    std::string bytes() const;

   private:
    std::string text_, kept_;
};

}  // namespace cart
