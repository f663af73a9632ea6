// The road of RetroArch with its Gambatte core. RetroArch reads no ZUX-DOS option file, and at
// the unload of a game it saves its settings, the codes and the core's options into the user's
// files unless told not to: a run gives it a configuration of its own (the run's settings, then
// the user's retroarch.cfg by #include, so that the user's own settings hold where the run sets
// none), with the codes, the core's options and the palette in a private run folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cart/codes.h"
#include "cart/emulatorcodes.h"
#include "launcher/zuxl.h"

// Where Debian installs libretro cores, the Gambatte core first found there; empty when none.
std::string gambatteCore();
// The core of a run: the launcher's own arguments name one with -L (or --libretro), else
// $ZUXL_RETROARCH_CORE, else gambatteCore(). given tells that the arguments hold it.
struct RetroarchCore {
    std::string path;
    bool given = false;
};
RetroarchCore retroarchCore(const std::vector<std::string>& launcherArgs);
// The folder of a core's cheats and options, its library name ("Gambatte" for
// gambatte_libretro.so, "mGBA" for mgba_libretro.so).
std::string coreName(std::string_view corePath);

// A code as Gambatte reads it is cart's, as every code that reaches an emulator.
using cart::gambatteCode;
// The run's cheats file (RetroArch's .cht) of game: its active codes, then the user's own cheats
// of the game (userCheats, their .cht) numbered after them. The user's file unchanged when no
// code is switched on.
std::string retroarchCheats(const gbfile& game, std::string_view userCheats);
// Gambatte's palette file for the colours of s (Background0..3, Sprite 1 and 2 as decimal RGB);
// a background colour left to the emulator is grey, a sprite's the background's. Empty when no
// colour is set.
std::string gambattePalette(const settings& s);
// The run's core options: the user's own (userOptions, their options file), with a custom
// palette switched on when colours is true.
std::string retroarchCoreOptions(std::string_view userOptions, bool colours);

// The private folder's files that the run's configuration names.
struct RetroarchFiles {
    std::string cheats;       // the cheats folder
    std::string coreOptions;  // the core options file
    std::string system;       // the system folder
};
// The run's configuration: its settings first, then the user's configuration file by #include
// when there is one (userConfig not empty). RetroArch takes the first value of a setting.
std::string retroarchConfig(const RetroarchFiles& files, const settings& s,
                            std::string_view userConfig);
// RetroArch's arguments: launcherArgs, the core with -L unless they name one, -c configFile,
// then the cartridge.
std::vector<std::string> retroarchArgs(const std::vector<std::string>& launcherArgs,
                                       const RetroarchCore& core, std::string_view configFile,
                                       std::string_view cartridge);
