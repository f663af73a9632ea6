// The mGBA adapter. mGBA loads by itself the cheats file beside the cartridge and takes another
// with -c, overrides of its configuration (-C KEY=VALUE: cheatsPath, gb.pal[0..11], mute,
// volume), -f for full screen and -s for its frame skip. Its Game Boy
// palette has twelve entries: 0–3 for the background and the window (one palette for both),
// 4–7 and 8–11 for the two sprite palettes.
#include "launcher/mgba.h"

#include <array>
#include <cstdio>

#include "cart/codes.h"
#include "cart/emulatorcodes.h"
#include "dos/ascii.h"
#include "launcher/options.h"

namespace {

struct NamedColour {
    const char* name;
    std::uint32_t rgb;
};

// The names of the colour screen as the classic 16-colour PC palette has them: a plain name is
// the bright shade, "dk" the dark one (green has only the bright one), brown is the palette's
// dark yellow, gray its light grey; orange and pink, which that palette lacks, as CSS has them.
constexpr std::array<NamedColour, 17> colourNames = {{
    {"BLACK", 0x000000},
    {"BLUE", 0x5555FF},
    {"GREEN", 0x55FF55},
    {"CYAN", 0x55FFFF},
    {"RED", 0xFF5555},
    {"MAGENTA", 0xFF55FF},
    {"BROWN", 0xAA5500},
    {"GRAY", 0xAAAAAA},
    {"DKGRAY", 0x555555},
    {"DKBLUE", 0x0000AA},
    {"DKCYAN", 0x00AAAA},
    {"DKRED", 0xAA0000},
    {"DKMAGENTA", 0xAA00AA},
    {"YELLOW", 0xFFFF55},
    {"ORANGE", 0xFFA500},
    {"PINK", 0xFFC0CB},
    {"WHITE", 0xFFFFFF},
}};

// A decimal number from lo to hi, digits only; nothing for any other text.
std::optional<int> number(std::string_view text, int lo, int hi) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < lo || value > hi) return std::nullopt;
    return value;
}

void configValue(std::vector<std::string>& args, std::string_view key, std::string_view value) {
    args.emplace_back("-C");
    args.push_back(std::string(key) + "=" + std::string(value));
}

void paletteEntry(std::vector<std::string>& args, int entry, std::optional<std::uint32_t> rgb) {
    if (!rgb) return;
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%06X", static_cast<unsigned>(*rgb));
    configValue(args, "gb.pal[" + std::to_string(entry) + "]", hex);
}

void palette(std::vector<std::string>& args, const settings& s) {
    const RunPalette colours = runpalette(s);
    for (int i = 0; i < 4; ++i) paletteEntry(args, i, colours.background[i]);
    for (int i = 0; i < 4; ++i) {
        paletteEntry(args, 4 + i, colours.sprite[i]);
        paletteEntry(args, 8 + i, colours.sprite[i]);
    }
}

void sound(std::vector<std::string>& args, const settings& s) {
    if (s.sound == "0") configValue(args, "mute", "1");
    // The launcher's 0–15 onto mGBA's 0–256 (its own default is the top).
    if (s.volume == "10") return;
    if (std::optional<int> v = number(s.volume, 0, 15))
        configValue(args, "volume", std::to_string((*v * 256 + 7) / 15));
}

void display(std::vector<std::string>& args, const settings& s) {
    if (s.video == "2" || s.video == "3") args.emplace_back("-f");
    // Interrupts per screen update: one update in every u frames is u − 1 frames skipped.
    if (s.uperiod == "2") return;
    if (std::optional<int> u = number(s.uperiod, 1, 20)) {
        args.emplace_back("-s");
        args.push_back(std::to_string(*u - 1));
    }
}

}  // namespace

bool RunPalette::any() const {
    for (int i = 0; i < 4; ++i)
        if (background[i] || sprite[i]) return true;
    return false;
}

RunPalette runpalette(const settings& s) {
    const Text<10>* regular[4] = {&s.color0, &s.color1, &s.color2, &s.color3};
    const Text<10>* window[4] = {&s.wcolor0, &s.wcolor1, &s.wcolor2, &s.wcolor3};
    const Text<10>* sprite[4] = {&s.scolor0, &s.scolor1, &s.scolor2, &s.scolor3};
    RunPalette colours;
    for (int i = 0; i < 4; ++i) {
        colours.background[i] = colourRGB(*regular[i]);
        if (!colours.background[i]) colours.background[i] = colourRGB(*window[i]);
        colours.sprite[i] = colourRGB(*sprite[i]);
    }
    return colours;
}

bool isMgba(std::string_view program) {
    return cart::isMgbaProgram(program);
}

std::optional<std::uint32_t> colourRGB(std::string_view value) {
    for (const NamedColour& c : colourNames)
        if (dos::sameLetters(value, c.name)) return c.rgb;
    if (value.size() != 7 || value[0] != '#') return std::nullopt;
    std::uint32_t rgb = 0;
    for (char c : value.substr(1)) {
        int digit = dos::hexdigit(c);
        if (digit < 0) return std::nullopt;
        rgb = rgb * 16 + static_cast<std::uint32_t>(digit);
    }
    return rgb;
}

std::string mgbaCheats(const gbfile& game) {
    // Only the codes switched on go to the run, and there they are on.
    cart::CodeSlots slots = cart::slotsOf(game);
    for (int slot = 0; slot < cart::slotCount; ++slot)
        if (game.genieActive[slot] != 1) slots[slot] = {};
    return cart::mgbaCheats(slots, cart::Switched::on).text;
}

std::string mgbaCheatsFile(std::string_view cartridge) {
    const std::size_t slash = cartridge.find_last_of('/');
    const std::size_t base = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = cartridge.find_last_of('.');
    const std::size_t end = dot == std::string_view::npos || dot < base ? cartridge.size() : dot;
    return std::string(cartridge.substr(0, end)) + ".cheats";
}

std::vector<std::string> mgbaArgs(const settings& s, const std::vector<std::string>& launcherArgs,
                                  CheatsAt cheats, std::string_view cheatsFile,
                                  std::string_view cartridge) {
    std::vector<std::string> args = launcherArgs;
    if (cheats == CheatsAt::file) {
        args.emplace_back("-c");
        args.emplace_back(cheatsFile);
    }
    // A cheats folder set in mGBA's configuration would have it look for the file there
    // instead; empty, it is the cartridge's own folder again, for this run only.
    if (cheats == CheatsAt::beside) configValue(args, "cheatsPath", "");
    palette(args, s);
    sound(args, s);
    display(args, s);
    // A cartridge path that begins with "-" must not be read as an option.
    args.emplace_back("--");
    args.emplace_back(cartridge);
    return args;
}

bool mgbaExitFault(const dos::RunResult& result) {
    return dos::endedByAbort(result) && result.lastError.find("double free") != std::string::npos;
}
