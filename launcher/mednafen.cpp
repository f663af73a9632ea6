// The mednafen road. mednafen 1.29 rewrites mednafen.cfg in its base folder at every exit, the
// settings of its command line with it, so a run never uses the user's base folder: the run's
// own base folder holds a copy of the user's mednafen.cfg (so their settings hold), links to
// their folders of saves, states, movies, snapshots, firmware, per-game settings and save
// backups (so what the game saves is theirs), and the run's cheats and palette. It reads no
// Game Genie text: the codes go decoded. It writes everything, its errors too, on its standard
// output.
#include "launcher/mednafen.h"

#include <cstdio>
#include <cstdlib>

#include "cart/codecheck.h"
#include "cart/md5.h"
#include "dos/ascii.h"
#include "dos/command.h"
#include "dos/console.h"
#include "dos/files.h"
#include "dos/lock.h"
#include "launcher/mgba.h"
#include "launcher/roads.h"
#include "launcher/run.h"
#include "launcher/strings.h"

namespace {

// The MD5 that heads a section line "[md5] name", or nothing for another line.
std::string_view sectionOf(std::string_view line) {
    if (line.empty() || line[0] != '[') return {};
    const std::size_t close = line.find(']');
    return close == std::string_view::npos ? std::string_view("[") : line.substr(1, close - 1);
}

// mednafen's own Game Boy palette, the shades it shows without a palette file.
constexpr std::uint32_t mednafenShades[4] = {0xB0B0B0, 0x808080, 0x505050, 0x202020};

void rgbBytes(std::string& out, std::uint32_t rgb) {
    out += static_cast<char>((rgb >> 16) & 0xFF);
    out += static_cast<char>((rgb >> 8) & 0xFF);
    out += static_cast<char>(rgb & 0xFF);
}

std::uint32_t rgbAt(std::string_view bytes, std::size_t entry, std::uint32_t otherwise) {
    if (bytes.size() < 3 * entry + 3) return otherwise;
    auto b = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    return b(3 * entry) << 16 | b(3 * entry + 1) << 8 | b(3 * entry + 2);
}

// ---- the user's base folder ----

// The folders of the base folder that a run shares with the user, by their settings and their
// default names: what the game and the player make during a run lands there.
constexpr const char* sharedFolders[][2] = {
    {"filesys.path_sav", "sav"},           {"filesys.path_state", "mcs"},
    {"filesys.path_movie", "mcm"},         {"filesys.path_snap", "snaps"},
    {"filesys.path_firmware", "firmware"}, {"filesys.path_pgconfig", "pgconfig"},
    {"filesys.path_savbackup", "b"},
};

struct MednafenUser {
    std::string base;  // $MEDNAFEN_HOME, else ~/.mednafen
    bool hasCfg = false;
    std::string cfg;  // their mednafen.cfg
};

std::string envText(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : value;
}

MednafenUser mednafenUser() {
    MednafenUser user;
    user.base = envText("MEDNAFEN_HOME");
    // Without a home there is no folder of the user's to read or share.
    if (user.base.empty() && !envText("HOME").empty()) user.base = envText("HOME") + "/.mednafen";
    if (user.base.empty()) return user;
    user.hasCfg = dos::readWhole(user.base + "/mednafen.cfg", user.cfg, 64 * 1024 * 1024).ok;
    if (!user.hasCfg) user.cfg.clear();
    return user;
}

// The value of a setting in mednafen.cfg ("key value" lines), or the default.
std::string setting(const MednafenUser& user, std::string_view key, std::string_view otherwise) {
    for (std::string_view line : linesOf(user.cfg)) {
        if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ' ')
            continue;
        std::string_view value = line.substr(key.size() + 1);
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
            value.remove_suffix(1);
        return std::string(value);
    }
    return std::string(otherwise);
}

// A path setting of the user's as mednafen reads it: relative to the base folder.
std::string userPath(const MednafenUser& user, std::string_view key, std::string_view otherwise) {
    const std::string value = setting(user, key, otherwise);
    if (value.starts_with('/')) return value;
    return user.base.empty() ? std::string() : user.base + "/" + value;
}

// The bytes of the user's file name in the folder of a path setting; empty without one.
std::string userFile(const MednafenUser& user, std::string_view key, std::string_view otherwise,
                     std::string_view name) {
    const std::string folder = userPath(user, key, otherwise);
    std::string bytes;
    if (folder.empty() || !dos::readWhole(folder + "/" + std::string(name), bytes, 16 << 20))
        bytes.clear();
    return bytes;
}

// The run's base folder shares the user's folders: each relative one is a link to the user's,
// made first where it is missing, as mednafen makes them in a base folder.
dos::Result shareFolders(dos::RunFolder& folder, const MednafenUser& user, bool ownPalettes) {
    if (user.base.empty()) return {};
    const bool based = dos::ensureFolder(user.base);
    std::vector<std::pair<std::string, bool>> shared;
    for (const auto& [key, name] : sharedFolders)
        shared.emplace_back(setting(user, key, name), true);
    if (!ownPalettes) shared.emplace_back(setting(user, "filesys.path_palette", "palettes"), false);
    for (auto& [value, make] : shared) {
        if (value.empty() || value.starts_with('/')) continue;
        const std::string first = value.substr(0, value.find('/'));
        const std::string theirs = user.base + "/" + first;
        if (first == "." || first == ".." || dos::exists(folder.path(first))) continue;
        if (!(based && make ? dos::ensureFolder(theirs) : dos::isFolder(theirs))) continue;
        if (dos::Result linked = folder.makeLink(first, theirs); !linked) return linked;
    }
    return {};
}

// The files of the run's base folder; the cheats and the palette in folders of their own.
dos::Result makeBase(dos::RunFolder& folder, const MednafenUser& user, const std::string& cheats,
                     const std::string& paletteName, const std::string& palette) {
    dos::Result made;
    if (user.hasCfg) made = folder.writeFile("mednafen.cfg", user.cfg);
    if (made) made = folder.makeFolder("zuxl-cheats");
    if (made && !cheats.empty()) made = folder.writeFile("zuxl-cheats/gb.cht", cheats);
    if (made && !palette.empty()) made = folder.makeFolder("zuxl-palettes");
    if (made && !palette.empty()) made = folder.writeFile("zuxl-palettes/" + paletteName, palette);
    if (made) made = shareFolders(folder, user, !palette.empty());
    return made;
}

}  // namespace

bool ismednafen(std::string_view program) {
    return cart::emulatorOf(program) == cart::Emulator::mednafen;
}

std::string mednafenCheats(const gbfile& game, std::string_view md5, std::string_view title,
                           std::string_view userCheats) {
    std::string ours;
    for (int slot = 0; slot < cart::slotCount; ++slot)
        if (game.genieActive[slot] == 1)
            ours += mednafenCheat(cart::decodeCode(game.genieCode[slot]),
                                  cheatName(game.genieDiz[slot], slot));
    if (ours.empty()) return std::string(userCheats);
    // The user's cheats of this game follow the run's in its one section; their other sections
    // stand after it as they are.
    std::string same, others;
    bool inSame = false;
    for (std::string_view line : linesOf(userCheats)) {
        if (std::string_view section = sectionOf(line); !section.empty()) {
            inSame = dos::sameLetters(section, md5);
            if (inSame) continue;
        }
        (inSame ? same : others) += line;
    }
    if (!others.empty() && others.back() != '\n') others += '\n';
    std::string text = "[" + std::string(md5) + "] " + cheatName(title, 0) + "\n" + ours + same;
    if (!text.ends_with('\n')) text += '\n';
    return text + others;
}

std::string mednafenPalette(const settings& s, std::string_view userPalette) {
    const RunPalette colours = runpalette(s);
    if (!colours.any()) return {};
    std::string bytes;
    std::uint32_t background[4];
    for (std::size_t i = 0; i < 4; ++i) {
        background[i] = colours.background[i].value_or(rgbAt(userPalette, i, mednafenShades[i]));
        rgbBytes(bytes, background[i]);
    }
    bool sprites = false;
    for (const auto& c : colours.sprite) sprites = sprites || c.has_value();
    if (!sprites) return bytes;
    for (std::size_t palette = 1; palette <= 2; ++palette)
        for (std::size_t i = 0; i < 4; ++i)
            rgbBytes(bytes, colours.sprite[i].value_or(
                                rgbAt(userPalette, 4 * palette + i, background[i])));
    return bytes;
}

std::vector<std::string> mednafenArgs(const settings& s,
                                      const std::vector<std::string>& launcherArgs,
                                      std::string_view cheatFolder, bool codes,
                                      std::string_view paletteFolder, std::string_view cartridge) {
    std::vector<std::string> args = launcherArgs;
    auto set = [&](std::string_view key, std::string_view value) {
        args.emplace_back(key);
        args.emplace_back(value);
    };
    set("-filesys.path_cheat", cheatFolder);
    if (codes) set("-cheats", "1");
    if (!paletteFolder.empty()) set("-filesys.path_palette", paletteFolder);
    if (s.sound == "0") set("-sound", "0");
    // The launcher's 0–15 onto mednafen's per cent, its own default (100) at the launcher's.
    if (s.volume != "10" && s.volume.size() <= 2 && !s.volume.empty()) {
        int v = 0;
        for (char c : s.volume.view()) v = c >= '0' && c <= '9' && v >= 0 ? v * 10 + (c - '0') : -1;
        if (v >= 0 && v <= 15) set("-sound.volume", std::to_string(v * 10));
    }
    // A cartridge path that begins with "-" must not be read as an option.
    args.push_back(cartridge.starts_with('-') ? "./" + std::string(cartridge)
                                              : std::string(cartridge));
    return args;
}

void runmednafen(Session& session, RunStatus status, RunReport& run) {
    status("Saving config...");
    const std::string cartridge = runcartridge(session);
    const MednafenUser user = mednafenUser();
    bool codes = false;
    for (int slot = 0; slot < cart::slotCount; ++slot)
        codes = codes || (session.current->genieActive[slot] == 1 &&
                          cart::decodeCode(session.current->genieCode[slot]).usable());
    const std::string userCheats = userFile(user, "filesys.path_cheat", "cheats", "gb.cht");
    std::string cheats = userCheats;
    if (codes) {
        const cart::CartImage image =
            cart::readCartridge(gamefile(session, session.current->gameName));
        if (!image.read()) {
            run.failures.push_back(dos::Result::failed(
                dos::lines({dos::shownName(cartridge) + " cannot be read: " + image.why,
                            "The game was not run."})));
            return;
        }
        cheats = mednafenCheats(*session.current, cart::md5Hex(image.bytes), baseName(cartridge),
                                userCheats);
    }
    const std::string paletteName = baseName(cartridge) + ".pal";
    std::string userPalette = userFile(user, "filesys.path_palette", "palettes", paletteName);
    if (userPalette.empty())
        userPalette = userFile(user, "filesys.path_palette", "palettes", "gb.pal");
    const std::string palette = mednafenPalette(session.mainset, userPalette);

    // mednafen keeps a second of its own off a base folder by the lock file there; the run's
    // mednafen has a base folder of its own, so the run holds the user's lock for it, keeping
    // the saves they share to one mednafen at a time.
    dos::RunLock userLock;
    if (!user.base.empty() && dos::isFolder(user.base) &&
        userLock.take(user.base + "/mednafen.lck") == dos::RunLock::Take::held) {
        run.failures.push_back(dos::Result::failed(
            dos::lines({"mednafen is running on " + dos::shownName(user.base) + ":",
                        "wait until it has ended. The game was not run."})));
        return;
    }
    runinfolder(
        session, status, run, "Running mednafen!", "mednafen.cfg",
        [&](dos::RunFolder& folder) {
            return makeBase(folder, user, cheats, paletteName, palette);
        },
        [&](const dos::RunFolder& folder) {
            return runemulator(
                session,
                mednafenArgs(session.mainset, launcherargs(session), folder.path("zuxl-cheats"),
                             codes, palette.empty() ? std::string() : folder.path("zuxl-palettes"),
                             cartridge),
                true, {"MEDNAFEN_HOME=" + folder.dir()});
        });
}
