// The DOS name zuxalias gives a long-named or Game Boy Color cartridge, and the description line
// that carries the long name into the launcher: pure rules, kept apart from the file handling so
// that every case can be fed to them directly.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace cart {

// For each stem of a tailed name ("TETRIS~" and its tail's width), the tail where the search
// for a free one may go on: every tail before it was taken when last looked at, and a folder's
// names only get more during a run. Without it, a thousand cartridges of one title would each
// try the tails of all before them.
using TailStarts = std::map<std::string, long>;

// The 8.3 name "BASE.GB" for the cartridge longName whose header holds title (the bytes the
// inventory reports). A longName in 8.3 form already (a Game Boy Color cartridge, ZELDA.GBC)
// gives its own base when that is free. Else the base is the title made into a name, else the
// long name's first six characters made into one with a "~N" tail, as DOS made short names
// ("GAME" when nothing of the long name is left); a name in taken (upper case) or a device
// name gets the first free "~N" tail instead. Empty when every tail is taken. starts, when
// given, is kept across the calls for one folder whose taken only grows.
std::string shortname(std::string_view longName, std::string_view title,
                      const std::set<std::string>& taken, TailStarts* starts = nullptr);

// The first description line that carries longName into the launcher: the name without its
// extension, in code page 437 (characters it lacks become "?", control bytes are left out),
// cut to the width of a description line.
std::string descriptionLine(std::string_view longName);

}  // namespace cart
