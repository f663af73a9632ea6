// What the three programs say alike: their version, and the notes that zuxl and zuxinv give on
// their error stream when the folder held cartridges that they left out: for their long names,
// or for being Game Boy Color cartridges (.gbc).
#pragma once

#include <string>

namespace cart {

// The project's version, which every program and the package say ("1.0.0").
const char* version();
// The line of --version: "zuxl (ZUX Launcher) 1.0.0" and a line end, for program "zuxl".
std::string versionLine(const char* program);

// program: "zuxl" or "zuxinv"; skipped: how many were left out (more than 0).
std::string longNameNote(const char* program, long skipped);
// The same for the .gbc cartridges of the folder that no listed name leads to: "zuxl: 12 .gbc
// cartridges are not listed: this launcher lists .gb cartridges; zuxalias gives them DOS
// names" (zuxinv: "this inventory").
std::string gbcNote(const char* program, long unlisted);

}  // namespace cart
