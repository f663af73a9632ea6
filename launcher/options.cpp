// Emulator settings: the keyword table, the option file reader and writer, and the loading of
// the emulator's defaults and a game's saved options.
#include "launcher/options.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "cart/emulatorcodes.h"
#include "dos/ascii.h"
#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/files.h"
#include "launcher/launch.h"
#include "launcher/strings.h"
#include "launcher/zuxl.h"

namespace {

// One option a row, in the order of Options and of the written lines.
// clang-format off
constexpr OptionRow optionRows[] = {
    // keywords                            field                                  built-in   colour row key  label      group
    {{"ifreq", nullptr},                   textField<&settings::ifreq>,           "60",      false,  9, 'F', "I[f]req",  ' '},
    {{"vperiod", "vp"},                    textField<&settings::vperiod>,         "10000",   false, 18, 'V', "[V]per",   ' '},
    {{"uperiod", "up"},                    textField<&settings::uperiod>,         "2",       false, 15, 'U', "[U]per",   ' '},
    {{"delay", "nodelay"},                 &settings::delay,                      "1",       false,  8, 'E', "D[e]lay",  ' '},
    {{"crc", "nocrc"},                     &settings::crc,                        "1",       false,  7, 'R', "C[R]C",    ' '},
    {{"color0", "c0"},                     textField<&settings::color0>,          "DEFAULT", true,   4, 'C', "",         'R'},
    {{"color1", "c1"},                     textField<&settings::color1>,          "DEFAULT", true,   5, 'C', "",         'R'},
    {{"color2", "c2"},                     textField<&settings::color2>,          "DEFAULT", true,   6, 'C', "",         'R'},
    {{"color3", "c3"},                     textField<&settings::color3>,          "DEFAULT", true,   7, 'C', "",         'R'},
    {{"spritecolor0", "sc0"},              textField<&settings::scolor0>,         "DEFAULT", true,   8, 'C', "",         'S'},
    {{"spritecolor1", "sc1"},              textField<&settings::scolor1>,         "DEFAULT", true,   9, 'C', "",         'S'},
    {{"spritecolor2", "sc2"},              textField<&settings::scolor2>,         "DEFAULT", true,  10, 'C', "",         'S'},
    {{"spritecolor3", "sc3"},              textField<&settings::scolor3>,         "DEFAULT", true,  11, 'C', "",         'S'},
    {{"colorscheme", "cs"},                textField<&settings::scheme>,          "0",       false, 10, 'H', "Sc[h]eme", 'R'},
    {{"spritecolorscheme", "scs"},         textField<&settings::sscheme>,         "0",       false, 11, 'H', "",         'S'},
    {{"brightness", "br"},                 textField<&settings::bright>,          "0",       false,  4, 'B', "[B]right", 'R'},
    {{"spritebrightness", "sbr"},          textField<&settings::sbright>,         "0",       false,  5, 'B', "",         'S'},
    {{"video", nullptr},                   textField<&settings::video>,           "0",       false, 16, 'I', "V[i]deo",  ' '},
    {{"sound", nullptr},                   textField<&settings::sound>,           "1",       false, 12, 'S', "[S]ound",  ' '},
    {{"volume", nullptr},                  textField<&settings::volume>,          "10",      false, 17, 'L', "Vo[l]",    ' '},
    {{"swapbuttons", "swap"},              textField<&settings::swapbuttons>,     "0",       false, 14, 'W', "S[w]ap",   ' '},
    {{"background", nullptr},              textField<&settings::bground>,         "ZUX-DOS.GIF", false, 0, 0, "", ' '},
    {{"stereo", nullptr},                  textField<&settings::stereo>,          "1",       false, 13, 'T', "S[t]ereo", ' '},
    {{"windowbrightness", "wbr"},          textField<&settings::wbright>,         "0",       false,  6, 'B', "",         'W'},
    {{"windowcolor0", "wc0"},              textField<&settings::wcolor0>,         "DEFAULT", true,  12, 'C', "",         'W'},
    {{"windowcolor1", "wc1"},              textField<&settings::wcolor1>,         "DEFAULT", true,  13, 'C', "",         'W'},
    {{"windowcolor2", "wc2"},              textField<&settings::wcolor2>,         "DEFAULT", true,  14, 'C', "",         'W'},
    {{"windowcolor3", "wc3"},              textField<&settings::wcolor3>,         "DEFAULT", true,  15, 'C', "",         'W'},
};
// clang-format on

constexpr std::size_t keywordCount() {
    std::size_t n = 0;
    for (const OptionRow& row : optionRows) n += row.keywords[1] != nullptr ? 2 : 1;
    return n;
}

// Every keyword of the rows in row order, long before short, and the end marker.
constexpr std::array<const char*, keywordCount() + 1> keywordsOf() {
    std::array<const char*, keywordCount() + 1> out{};
    std::size_t i = 0;
    for (const OptionRow& row : optionRows)
        for (const char* keyword : row.keywords)
            if (keyword != nullptr) out[i++] = keyword;
    out[i] = nullptr;
    return out;
}

// A row's label must show the key that works it, or the screen would teach the wrong key.
constexpr bool labelsShowTheirKeys() {
    for (const OptionRow& row : optionRows) {
        std::string_view key = splitLabel(row.label).key;
        if (!key.empty() && (key.size() != 1 || dos::upcase(key[0]) != row.hotkey)) return false;
    }
    return true;
}
static_assert(labelsShowTheirKeys());

settings builtinDefaults() {
    settings s{};
    setdefaults(s);
    return s;
}

// The row of keyword and which of its two keywords it is; null for an unknown keyword.
const OptionRow* findkeyword(std::span<const OptionRow> rows, std::string_view keyword,
                             int& which) {
    for (const OptionRow& row : rows)
        for (which = 0; which < 2; ++which)
            if (row.keywords[which] != nullptr && keyword == row.keywords[which]) return &row;
    return nullptr;
}

// The keyword a value option is written with: its short spelling when it has one.
const char* writtenKeyword(const OptionRow& row) {
    return row.keywords[1] != nullptr ? row.keywords[1] : row.keywords[0];
}

// Reads fileName into s; a missing or unreadable file leaves s as it is. True when read.
bool readoptionfile(std::string_view fileName, settings& s) {
    dos::InFile fp;
    if (!fp.open(fileName, true)) return false;
    readoptions(fp, s);
    return true;
}

}  // namespace

static_assert(keywordCount() == 50);
const std::array<const char*, 51>& Options() {
    static constexpr std::array<const char*, 51> keywords = keywordsOf();
    return keywords;
}

std::span<const OptionRow> optionTable() {
    return optionRows;
}

void FieldText::assign(std::string_view value) const {
    std::size_t n = std::min(value.size(), capacity);
    std::memmove(data, value.data(), n);
    data[n] = '\0';
}

const OptionRow* optionAt(int row, bool colourPanel) {
    for (const OptionRow& option : optionRows)
        if (option.screenRow == row && option.colour == colourPanel) return &option;
    return nullptr;
}

int colourCount() {
    int n = 0;
    for (const OptionRow& option : optionRows)
        if (option.colour && option.screenRow != 0) ++n;
    return n;
}

bool emulatorcode(std::string_view code) {
    return cart::emulatorcode(code);
}

void setdefaults(settings& s, std::span<const OptionRow> rows) {
    for (const OptionRow& row : rows) {
        if (row.field.flag != nullptr)
            s.*row.field.flag = std::string_view(row.builtin) == "1" ? 1 : 0;
        else
            row.field.text(s).assign(row.builtin);
    }
}

void readoptions(dos::InFile& fp, settings& s, std::span<const OptionRow> rows) {
    for (;;) {
        Text<80> token = getoption(fp);
        if (token.empty() || token.view()[0] != '-') return;
        int which = 0;
        const OptionRow* row = findkeyword(rows, token.view().substr(1), which);
        if (row == nullptr) continue;
        if (row->field.flag != nullptr) {
            s.*row->field.flag = which == 0 ? 1 : 0;
            continue;
        }
        FieldText field = row->field.text(s);
        field.assign(getoption(fp));  // the field cuts the value to its width
        if (row->colour)
            for (char* p = field.data; *p; ++p) *p = dos::upcase(*p);
    }
}

bool writeoptions(dos::OutFile& fp, settings& s, std::span<const OptionRow> rows) {
    bool ok = true;
    auto line = [&fp, &ok](std::string_view text) {
        ok = fp.write(std::string(text) + "\n") && ok;
    };
    for (const OptionRow& row : rows) {
        if (row.field.flag != nullptr) {
            const bool builtinOn = std::string_view(row.builtin) == "1";
            const int16_t state = s.*row.field.flag;
            if (builtinOn && state == 0) line(std::string("-") + row.keywords[1]);
            if (!builtinOn && state == 1) line(std::string("-") + row.keywords[0]);
            continue;
        }
        FieldText field = row.field.text(s);
        // "-video" alone would make the emulator take the next line for its value.
        if (field.view() == row.builtin || field.view().empty()) continue;
        if (row.colour)
            for (char* p = field.data; *p; ++p) *p = dos::lowcase(*p);
        line(std::string("-") + writtenKeyword(row) + " " + std::string(field.view()));
    }
    return ok;
}

Text<80> getoption(dos::InFile& fp) {
    // A token longer than the buffer is cut, and the rest of it skipped up to its whitespace.
    // The end of the file ends a token as a line end would: an editor may save the last line
    // without one.
    std::string token;
    for (int c = fp.getc();; c = fp.getc()) {
        if (c == EOF || dos::isspace6(c)) return Text<80>(token);
        if (token.size() < Text<80>::capacity) token += static_cast<char>(c);
    }
}

void filldefault(Session& session, int16_t type) {
    session.cfgdef = builtinDefaults();
    readoptionfile(userOptionFile(session), session.cfgdef);
    // Every game's options are applied over the emulator's defaults, so nothing of the game
    // shown before carries over. The empty list head has no option file of its own.
    session.mainset = session.cfgdef;
    if (type == defaultsOnly || session.current == nullptr || session.current->gameName.empty())
        return;
    readoptionfile(gamefile(session, session.current->gameName, "dat"), session.mainset);
}

dos::Result savecfg(Session& session, std::string_view fileName, int16_t type) {
    // The file is replaced whole: a failure anywhere leaves the old one as it was, and the
    // commit says why the first step that failed did.
    dos::OutFile fp;
    if (fp.create(fileName, true)) {
        (void)writeoptions(fp, session.mainset);
        if (type == withCodes && session.current != nullptr)
            for (int slot = 0; slot < cart::slotCount; ++slot)
                if (session.current->genieActive[slot] == 1 &&
                    emulatorcode(session.current->genieCode[slot]))
                    (void)fp.write("-cheat " + session.current->genieCode[slot].str() + "\n");
    }
    return fp.commit();
}
