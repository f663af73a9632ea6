// The RetroArch road (RetroArch 1.14, the Gambatte core). What held in experiments: the run's
// own configuration given with -c, its settings before an #include of the user's retroarch.cfg
// (with the #include first, the run's settings were ignored); never --appendconfig, after which
// RetroArch saves the run's codes and options into the user's files at the unload of a game.
// Without a session D-Bus it aborts in its game-mode library unless DBUS_FATAL_WARNINGS=0.
#include "launcher/retroarch.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cart/codecheck.h"
#include "dos/ascii.h"
#include "dos/command.h"
#include "dos/console.h"
#include "dos/files.h"
#include "dos/links.h"
#include "dos/lock.h"
#include "launcher/dosroad.h"
#include "launcher/mgba.h"
#include "launcher/roads.h"
#include "launcher/run.h"
#include "launcher/strings.h"

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A line "key = value" of RetroArch's files: its key, and its value without the quotes.
struct Setting {
    std::string_view key, value;
};
Setting settingOf(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return {};
    Setting s{trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1))};
    if (s.value.size() >= 2 && s.value.front() == '"' && s.value.back() == '"')
        s.value = s.value.substr(1, s.value.size() - 2);
    return s;
}

// A value in quotes must hold no quote and stay on its line.
bool quotable(std::string_view value) {
    for (unsigned char c : value)
        if (c == '"' || c < 0x20 || c == 0x7F) return false;
    return true;
}

std::string line(std::string_view key, std::string_view value) {
    return std::string(key) + " = \"" + std::string(value) + "\"\n";
}

std::string envText(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : value;
}

// A grey ramp for the shades left to the emulator.
constexpr std::uint32_t greys[4] = {0xFFFFFF, 0xAAAAAA, 0x555555, 0x000000};

// ---- the user's configuration ----

struct RetroarchUser {
    std::string folder;  // where RetroArch keeps its files
    std::string config;  // their retroarch.cfg; empty without one
    std::string text;    // its bytes
};

RetroarchUser retroarchUser() {
    RetroarchUser user;
    const std::string xdg = envText("XDG_CONFIG_HOME");
    user.folder = (xdg.empty() ? envText("HOME") + "/.config" : xdg) + "/retroarch";
    for (const std::string& file :
         {user.folder + "/retroarch.cfg", envText("HOME") + "/.retroarch.cfg"})
        if (dos::readWhole(file, user.text, 16 * 1024 * 1024)) {
            user.config = file;
            return user;
        }
    user.text.clear();
    return user;
}

// A setting of the user's (the first, as RetroArch takes it), "~" as their home; otherwise
// for one left to its default.
std::string userSetting(const RetroarchUser& user, std::string_view key, std::string otherwise) {
    for (std::string_view l : linesOf(user.text)) {
        const Setting s = settingOf(l);
        if (s.key != key) continue;
        if (s.value.empty() || s.value == "default") return otherwise;
        if (s.value.starts_with("~/")) return envText("HOME") + std::string(s.value.substr(1));
        return std::string(s.value);
    }
    return otherwise;
}

// The user's own options file of the core, as RetroArch reads it for them.
std::string userCoreOptions(const RetroarchUser& user, const std::string& core) {
    std::string file;
    if (userSetting(user, "global_core_options", "false") == "true")
        file = userSetting(user, "core_options_path", user.folder + "/retroarch-core-options.cfg");
    else
        file = userSetting(user, "rgui_config_directory", user.folder + "/config") + "/" + core +
               "/" + core + ".opt";
    std::string text;
    if (!dos::readWhole(file, text, 1024 * 1024)) text.clear();
    return text;
}

// The run's system folder: a link to each of the user's system files, and its palettes folder
// of links to theirs but the run's own.
dos::Result shareSystem(dos::RunFolder& folder, const std::string& theirs,
                        const std::string& paletteName, const std::string& palette) {
    dos::Result made = folder.makeFolder("system");
    if (made) made = folder.makeFolder("system/palettes");
    std::vector<dos::FolderEntry> entries;
    if (made && dos::isFolder(theirs) && dos::listFolder(theirs, entries))
        for (const dos::FolderEntry& e : entries)
            if (made && e.name != "palettes")
                made = folder.makeLink("system/" + e.name, theirs + "/" + e.name);
    entries.clear();
    const std::string palettes = theirs + "/palettes";
    if (made && dos::isFolder(palettes) && dos::listFolder(palettes, entries))
        for (const dos::FolderEntry& e : entries)
            if (made && (palette.empty() || e.name != paletteName))
                made = folder.makeLink("system/palettes/" + e.name, palettes + "/" + e.name);
    if (made && !palette.empty())
        made = folder.writeFile("system/palettes/" + paletteName, palette);
    return made;
}

bool anyCode(const gbfile& game) {
    for (int slot = 0; slot < cart::slotCount; ++slot)
        if (game.genieActive[slot] == 1 &&
            !gambatteCode(cart::decodeCode(game.genieCode[slot])).empty())
            return true;
    return false;
}

}  // namespace

bool isretroarch(std::string_view program) {
    return cart::emulatorOf(program) == cart::Emulator::gambatte;
}

std::string gambatteCore() {
    for (const char* folder :
         {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib/i386-linux-gnu",
          "/usr/lib/arm-linux-gnueabihf", "/usr/lib", "/usr/local/lib"}) {
        const std::string core = std::string(folder) + "/libretro/gambatte_libretro.so";
        if (dos::stampOf(core).known) return core;
    }
    return {};
}

RetroarchCore retroarchCore(const std::vector<std::string>& launcherArgs) {
    for (std::size_t i = 0; i < launcherArgs.size(); ++i) {
        const std::string& a = launcherArgs[i];
        if ((a == "-L" || a == "--libretro") && i + 1 < launcherArgs.size())
            return {launcherArgs[i + 1], true};
        if (a.starts_with("--libretro=")) return {a.substr(11), true};
        if (a.starts_with("-L") && a.size() > 2) return {a.substr(2), true};
    }
    const std::string chosen = envText("ZUXL_RETROARCH_CORE");
    return {chosen.empty() ? gambatteCore() : chosen, false};
}

std::string coreName(std::string_view corePath) {
    const std::string base = baseName(corePath);
    struct Known {
        const char* file;
        const char* name;
    };
    for (const Known& k :
         {Known{"mgba_libretro", "mGBA"}, Known{"sameboy_libretro", "SameBoy"},
          Known{"gearboy_libretro", "Gearboy"}, Known{"tgbdual_libretro", "TGB Dual"}})
        if (base == k.file) return k.name;
    return "Gambatte";
}

std::string retroarchCheats(const gbfile& game, std::string_view userCheats) {
    std::string ours;
    int count = 0;
    for (int slot = 0; slot < cart::slotCount; ++slot) {
        if (game.genieActive[slot] != 1) continue;
        const std::string code = gambatteCode(cart::decodeCode(game.genieCode[slot]));
        if (code.empty()) continue;
        std::string desc = cheatName(game.genieDiz[slot], slot);
        for (char& c : desc)
            if (c == '"') c = '\'';
        const std::string k = "cheat" + std::to_string(count++);
        ours += "\n" + line(k + "_desc", desc) + line(k + "_code", code) + k + "_enable = true\n";
    }
    if (count == 0) return std::string(userCheats);
    // The user's cheats keep their order and settings, numbered after the run's.
    int theirs = 0;
    std::string rest;
    for (std::string_view l : linesOf(userCheats)) {
        const Setting s = settingOf(l);
        if (s.key == "cheats") {
            for (char c : s.value) theirs = c >= '0' && c <= '9' ? theirs * 10 + (c - '0') : theirs;
            continue;
        }
        std::string text(l);
        if (s.key.starts_with("cheat")) {
            std::size_t digits = 5;
            while (digits < s.key.size() && s.key[digits] >= '0' && s.key[digits] <= '9') ++digits;
            if (digits > 5 && digits < s.key.size() && s.key[digits] == '_') {
                const int n = std::stoi(std::string(s.key.substr(5, digits - 5)));
                text = "cheat" + std::to_string(n + count) + std::string(l.substr(l.find('_')));
            }
        }
        rest += text;
    }
    if (!rest.empty() && !rest.ends_with('\n')) rest += '\n';
    return "cheats = " + std::to_string(count + theirs) + "\n" + ours + rest;
}

std::string gambattePalette(const settings& s) {
    const RunPalette colours = runpalette(s);
    if (!colours.any()) return {};
    std::string text = "[General]\n";
    std::uint32_t background[4];
    for (int i = 0; i < 4; ++i) {
        background[i] = colours.background[i].value_or(greys[i]);
        text += "Background" + std::to_string(i) + "=" + std::to_string(background[i]) + "\n";
    }
    for (int palette = 1; palette <= 2; ++palette)
        for (int i = 0; i < 4; ++i)
            text += "Sprite%20" + std::to_string(palette) + std::to_string(i) + "=" +
                    std::to_string(colours.sprite[i].value_or(background[i])) + "\n";
    return text;
}

std::string retroarchCoreOptions(std::string_view userOptions, bool colours) {
    if (!colours) return std::string(userOptions);
    const Setting custom[] = {{"gambatte_gb_colorization", "custom"},
                              {"gambatte_gb_hwmode", "Auto"},
                              {"gambatte_gbc_color_correction", "disabled"}};
    std::string text;
    for (std::string_view l : linesOf(userOptions)) {
        bool replaced = false;
        for (const Setting& c : custom) replaced = replaced || settingOf(l).key == c.key;
        if (!replaced) text += l;
    }
    if (!text.empty() && !text.ends_with('\n')) text += '\n';
    for (const Setting& c : custom) text += line(c.key, c.value);
    return text;
}

std::string retroarchConfig(const RetroarchFiles& files, const settings& s,
                            std::string_view userConfig) {
    std::string text;
    text += line("config_save_on_exit", "false");
    text += line("cheat_database_path", files.cheats);
    text += line("apply_cheats_after_load", "true");
    // Options of the run's own file only: with a file of the core's own, RetroArch makes one in
    // the user's folder when they have none.
    text += line("global_core_options", "true");
    text += line("core_options_path", files.coreOptions);
    text += line("game_specific_options", "false");
    text += line("system_directory", files.system);
    text += line("history_list_enable", "false");
    text += line("content_runtime_log", "false");
    text += line("content_runtime_log_aggregate", "false");
    // Errors only, on its standard error, so that its last line says why a run failed.
    text += line("log_verbosity", "true");
    text += line("log_to_file", "false");
    text += line("frontend_log_level", "3");
    text += line("libretro_log_level", "3");
    if (s.sound == "0" || s.volume == "0") text += line("audio_mute_enable", "true");
    // The launcher's 0–15 as a gain of volume / 10, RetroArch's own (0 dB) at the launcher's
    // default.
    int v = -1;
    if (!s.volume.empty() && s.volume.size() <= 2) {
        v = 0;
        for (char c : s.volume.view()) v = c >= '0' && c <= '9' && v >= 0 ? v * 10 + (c - '0') : -1;
    }
    if (v >= 1 && v <= 15 && v != 10) {
        char db[32];
        std::snprintf(db, sizeof db, "%.6f", 20 * std::log10(v / 10.0));
        text += line("audio_volume", db);
    }
    if (!userConfig.empty()) text += "#include \"" + std::string(userConfig) + "\"\n";
    return text;
}

std::vector<std::string> retroarchArgs(const std::vector<std::string>& launcherArgs,
                                       const RetroarchCore& core, std::string_view configFile,
                                       std::string_view cartridge) {
    std::vector<std::string> args = launcherArgs;
    if (!core.given) {
        args.emplace_back("-L");
        args.push_back(core.path);
    }
    args.emplace_back("-c");
    args.emplace_back(configFile);
    args.push_back(cartridge.starts_with('-') ? "./" + std::string(cartridge)
                                              : std::string(cartridge));
    return args;
}

dos::Result retroarchrunnable(const Session& session) {
    if (dos::Result possible = runnable(session, false); !possible) return possible;
    const RetroarchCore core = retroarchCore(launcherargs(session));
    if (core.path.empty())
        return dos::Result::failed(
            dos::lines({"RetroArch's Gambatte core is not installed",
                        "(Debian package libretro-gambatte); zuxl -L CORE names another."}));
    return {};
}

void runretroarch(Session& session, RunStatus status, RunReport& run) {
    status("Saving config...");
    const std::string cartridge = runcartridge(session);
    const RetroarchCore core = retroarchCore(launcherargs(session));
    const std::string name = coreName(core.path);
    const RetroarchUser user = retroarchUser();
    const std::string base = baseName(cartridge);

    std::string userCheats;
    (void)dos::readWhole(userSetting(user, "cheat_database_path", user.folder + "/cheats") + "/" +
                             name + "/" + base + ".cht",
                         userCheats, 16 * 1024 * 1024);
    const std::string cheats =
        anyCode(*session.current) ? retroarchCheats(*session.current, userCheats) : userCheats;
    const std::string palette = gambattePalette(session.mainset);
    const std::string options = retroarchCoreOptions(userCoreOptions(user, name), !palette.empty());

    auto prepare = [&](dos::RunFolder& folder) {
        const RetroarchFiles files{folder.path("cheats"), folder.path("core.opt"),
                                   folder.path("system")};
        dos::Result made;
        for (const std::string& path : {folder.dir(), user.config})
            if (made && !quotable(path))
                made = dos::Result::failed(dos::shownName(path) +
                                           " holds a character that RetroArch's settings cannot");
        if (made) made = folder.makeFolder("cheats");
        if (made) made = folder.makeFolder("cheats/" + name);
        if (made && !cheats.empty())
            made = folder.writeFile("cheats/" + name + "/" + base + ".cht", cheats);
        if (made) made = folder.writeFile("core.opt", options);
        if (made)
            made =
                shareSystem(folder, userSetting(user, "system_directory", user.folder + "/system"),
                            base + ".pal", palette);
        if (made)
            made = folder.writeFile("private.cfg",
                                    retroarchConfig(files, session.mainset, user.config));
        return made;
    };
    runinfolder(session, status, run, "Running RetroArch!", "private.cfg", prepare,
                [&](const dos::RunFolder& folder) {
                    return runemulator(session,
                                       retroarchArgs(launcherargs(session), core,
                                                     folder.path("private.cfg"), cartridge),
                                       false, {"DBUS_FATAL_WARNINGS=0"});
                });
}
