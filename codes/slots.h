// Choosing what goes into a game's ten slots: a cheat file listed with the numbers the import
// knows its cheats by, a choice of those numbers ("1,3,5-7") for the import, and the removal of
// a game's codes by slot or all of them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cart/cheatfile.h"

// Cheats chosen by their numbers in the listing, counted from 1: each range first to last.
using CheatChoice = std::vector<std::pair<long, long>>;
// Reads a choice such as "1,3,5-7"; false when the text is no such list (empty, a 0, a range
// that runs backwards, anything but digits, "," and "-").
bool parseChoice(std::string_view text, CheatChoice& choice);
// Keeps the cheats chosen, in the file's order. False, with why and cheats as they were, when
// a number lies past the file's cheats.
bool chooseCheats(const CheatChoice& choice, std::vector<cart::Cheat>& cheats, std::string& why);

// A slot number as zuxl's code menu and check show it, 0 to 9; false for any other text.
bool parseSlot(std::string_view text, int& slot);

// zuxcodes list FILE: every cheat of the file with its number, description and codes, and the
// cheats the import leaves out. The exit status.
int listCheats(const std::string& fileName);
// zuxcodes remove: the codes of the slots given (all: of every slot) taken out of the game's
// section, under the folder's lock and with the launcher's writer. The exit status.
int removeCodes(const std::string& name, const std::vector<int>& slots, bool all, bool dryRun);
