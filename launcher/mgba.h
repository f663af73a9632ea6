// The adapter for mGBA, an emulator that reads no ZUX-DOS option file: the launcher's options
// and the active codes become mGBA's own cheats file and command-line options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cart/emulatorcodes.h"
#include "dos/command.h"
#include "launcher/zuxl.h"

// True when the program's base name is mgba or mgba-qt, in any case, whatever its folder.
bool isMgba(std::string_view program);

// The colour 0xRRGGBB of a colour name of the colour screen or of "#RRGGBB", in any case;
// nothing for "DEFAULT" and for anything that is neither.
std::optional<std::uint32_t> colourRGB(std::string_view value);

// The colours of s for the Game Boy's palettes as 0xRRGGBB, each missing where it is left to
// the emulator: the background (the window's colour where the regular one is left, since the
// Game Boy draws the window with the background's palette), and the sprites'.
struct RunPalette {
    std::optional<std::uint32_t> background[4], sprite[4];
    bool any() const;
};
RunPalette runpalette(const settings& s);

// The run's cheat names and mGBA's codes are cart's, as the code tool's export has them.
using cart::cheatName;
using cart::mgbaCode;

// The active codes of game as an mGBA cheats file, every set on: the file cart::mgbaCheats
// writes of the slots switched on, byte for byte what the code tool exports of them but for
// the export's "!disabled" lines.
std::string mgbaCheats(const gbfile& game);

// The cheats file that mGBA loads by itself for a cartridge path: beside it (beside a link, not
// its target), named as the cartridge without its extension, then ".cheats", in that very case
// (GAME.GB gives GAME.cheats).
std::string mgbaCheatsFile(std::string_view cartridge);

// Where a run's codes reach mGBA.
enum class CheatsAt {
    none,    // no code is switched on: mGBA loads the user's own cheats as it always does
    beside,  // in the cheats file beside the cartridge (mgbaCheatsFile)
    file,    // in a cheats file of the run's own elsewhere, given with -c
};

// mGBA's arguments: launcherArgs, then where the codes are (-c cheatsFile for CheatsAt::file;
// for CheatsAt::beside, mGBA's cheats folder set back to its default, the cartridge's folder,
// whatever the user's mGBA configuration says), then the options of s that mGBA has a
// counterpart for and that differ from the built-in defaults, then "--" and the cartridge.
std::vector<std::string> mgbaArgs(const settings& s, const std::vector<std::string>& launcherArgs,
                                  CheatsAt cheats, std::string_view cheatsFile,
                                  std::string_view cartridge);

// True when mGBA, given a cheats file with -c, ended by its own fault at its exit: mGBA 0.10
// then frees its list of cheats twice, and the C library ends it by SIGABRT ("free(): double
// free detected ..."), after a game played to its end.
bool mgbaExitFault(const dos::RunResult& result);
