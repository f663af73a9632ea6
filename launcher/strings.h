// The file-name helpers: every name the launcher derives from another is built here; and the
// words for a file that could not be written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cart/text.h"
#include "dos/result.h"
#include "launcher/session.h"

// fileName up to its first dot, a dot, and the first three characters of newExt; a name
// without a dot gets the dot and the extension appended.
Text<120> newname(std::string_view fileName, std::string_view newExt);
// A cartridge's own file in the cartridge folder: the session's gamePath followed by gameName,
// with its extension swapped for ext (as newname does) when ext is given. Every name derived
// from a cartridge is built here, so that the one read and the one written cannot drift apart.
Text<120> gamefile(const Session& session, std::string_view gameName, std::string_view ext = {});
// The lines of a text with their line feeds, as an emulator's own settings file holds them:
// what a run copies of the user's file goes back byte for byte.
std::vector<std::string_view> linesOf(std::string_view text);
// A host path's last part without its extension (a leading dot is no extension): the base
// that an emulator names a game's own files by (ASTEROX for /carts/ASTEROX.GB).
std::string baseName(std::string_view path);
// 1 when a file, a directory or a link (dangling or not) of that DOS name exists, else 0.
int16_t fileExists(std::string_view filename);
// A file that could not be written, as the user is told: its name as the screen shows it, the
// reason (the system's text) and what was therefore not done, a line each.
dos::Result writefailure(std::string_view fileName, std::string_view reason,
                         std::string_view notDone);
