// The adapter for mGBA, an emulator that reads no ZUX-DOS option file: the launcher's options
// and the active codes become mGBA's own cheats file and command-line options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/zuxl.h"

// True when the program's base name is mgba or mgba-qt, in any case, whatever its folder.
bool isMgba(std::string_view program);

// The colour 0xRRGGBB of a colour name of the colour screen or of "#RRGGBB", in any case;
// nothing for "DEFAULT" and for anything that is neither.
std::optional<std::uint32_t> colourRGB(std::string_view value);

// The active codes of game, in slot order, as an mGBA cheats file: one cheat set a code, named
// by the code's description.
std::string mgbaCheats(const gbfile& game);

// mGBA's arguments: launcherArgs, then -c cheatsFile (unless it is empty), then the options of
// s that mGBA has a counterpart for and that differ from the built-in defaults, then "--" and
// the cartridge.
std::vector<std::string> mgbaArgs(const settings& s, const std::vector<std::string>& launcherArgs,
                                  std::string_view cheatsFile, std::string_view cartridge);
