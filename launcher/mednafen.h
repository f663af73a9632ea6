// The road of mednafen (its gb module), an emulator that reads no ZUX-DOS option file: the run's
// codes in its cheats file gb.cht, the colours in a palette file, sound on its command line,
// all in a private base folder of the run's (MEDNAFEN_HOME), since mednafen rewrites its
// mednafen.cfg at every exit with the settings of its command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cart/codes.h"
#include "cart/emulatorcodes.h"
#include "launcher/zuxl.h"

// One code as a cheat of gb.cht is cart's, as every code that reaches an emulator.
using cart::mednafenCheat;
// The run's gb.cht: the active codes of game under the section of the cartridge's MD5 (named
// title), followed by the user's own cheats of that section, then the user's file's other
// sections as they stand. The user's file unchanged when no code is switched on.
std::string mednafenCheats(const gbfile& game, std::string_view md5, std::string_view title,
                           std::string_view userCheats);
// The run's palette file for the colours of s: RGB bytes, 12 for the background, 36 with the two
// sprite palettes when a sprite colour is set. A colour left to the emulator is the user's own
// palette's (userPalette, the bytes of their file) or mednafen's own. Empty when no colour is
// set.
std::string mednafenPalette(const settings& s, std::string_view userPalette);
// mednafen's arguments: launcherArgs, then the run's own settings (its cheats folder, cheats
// switched on where codes are, the palette folder where paletteFolder is not empty, sound off
// and volume where s differs from the built-in defaults), then the cartridge.
std::vector<std::string> mednafenArgs(const settings& s,
                                      const std::vector<std::string>& launcherArgs,
                                      std::string_view cheatFolder, bool codes,
                                      std::string_view paletteFolder, std::string_view cartridge);
