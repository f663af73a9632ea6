// Emulator settings: the emulator options, one row each, and the option files that hold them.
// The keyword table Options, the option file reader and writer, the built-in defaults, the main
// screen's labels, values and mouse areas and its editors all come from the rows: adding an
// option is adding a row.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cart/text.h"
#include "dos/result.h"
#include "launcher/session.h"
#include "launcher/zuxl.h"

namespace dos {
class InFile;
class OutFile;
}  // namespace dos

// A text field of one settings record: its bytes and the characters it keeps.
struct FieldText {
    char* data;
    std::size_t capacity;

    std::string_view view() const { return data; }
    // Stores value, cut to the capacity.
    void assign(std::string_view value) const;
};
// Reaches the text field a row names in a given record.
using FieldRef = FieldText (*)(settings&);

// The member field of a record, keeping at most limit characters when that is fewer than it
// holds (a field whose editor is narrower than its bytes).
template <auto member, std::size_t limit = static_cast<std::size_t>(-1)>
FieldText textField(settings& s) {
    auto& field = s.*member;
    return {field.data(), std::min(limit, field.capacity)};
}

// Where an option's value lives: a text field, or one of the 0/1 flags.
struct OptionField {
    constexpr OptionField(FieldRef field) : text(field) {}
    constexpr OptionField(int16_t settings::*field) : flag(field) {}
    FieldRef text = nullptr;
    int16_t settings::*flag = nullptr;
};

// One emulator option. Rows stand in the order of Options, which is also the order of the lines
// the writer writes.
struct OptionRow {
    // A value's long and short spelling (the short one null when it has none); a flag's keyword
    // for 1 and its keyword for 0. The writer uses a value's short spelling when it has one, and
    // a flag's keyword for the state that is not its built-in default.
    std::array<const char*, 2> keywords;
    OptionField field;
    const char* builtin;  // never written to a file; a flag's is "1" or "0"
    bool colour;          // read upper-cased, written lower-cased, edited in the colour panel
    int screenRow;        // the main screen row of its value, 0 when it is not shown there
    char hotkey;          // the main screen key that edits or toggles it, 0 for none
    const char* label;    // its main screen label with the key in brackets, "" for none
    char group;           // the R, S or W marker right of its value, ' ' for none
};

// The launcher's emulator options.
std::span<const OptionRow> optionTable();

// Where the main screen shows the options: the colour panel's values, the other settings'
// labels and values. A value is edited in its cells, at most as many characters as its field keeps.
inline constexpr int colourColumn = 8, colourWidth = 9;
inline constexpr int labelColumn = 21;
inline constexpr int valueColumn = 29, valueWidth = 6;
inline constexpr int firstOptionRow = 4, lastOptionRow = 18;

// The option whose value stands on main screen row `row`, in the colour panel or in the panel of
// the other settings; null when there is none.
const OptionRow* optionAt(int row, bool colourPanel);
// How many options the colour panel shows, from row 4 down.
int colourCount();

// A label such as D[e]lay: the text before the brackets, the key, the text after them.
struct LabelParts {
    std::string_view before, key, after;
};
constexpr LabelParts splitLabel(std::string_view label) {
    std::size_t open = label.find('['), close = label.find(']');
    if (open == std::string_view::npos || close == std::string_view::npos) return {label, "", ""};
    return {label.substr(0, open), label.substr(open + 1, close - open - 1),
            label.substr(close + 1)};
}

// True when a Game Genie code may reach an emulator: ASCII letters, digits and "-", not first.
// Any other byte (a blank, a tab, a line end, "#" or "!") could make an option or a line of its
// own there; the launcher file keeps such a code as it was typed, and no run passes it on save
// a usable AAAA:VV, which mGBA gets as the GameShark code of the same write (mgbaCode).
bool emulatorcode(std::string_view code);

// Every option of the rows at its built-in default.
void setdefaults(settings& s, std::span<const OptionRow> rows = optionTable());
// Applies the options of fp to s until the first token that is not a keyword token.
void readoptions(dos::InFile& fp, settings& s, std::span<const OptionRow> rows = optionTable());
// Writes every option of s that is neither at its built-in default nor empty, one line each in
// row order; colours go out lower-cased, and s keeps them so. False when a write failed.
bool writeoptions(dos::OutFile& fp, settings& s, std::span<const OptionRow> rows = optionTable());

// The 50 option keywords in their fixed order (long spelling before short), and a null end.
const std::array<const char*, 51>& Options();

// The next whitespace-delimited token of an option file, cut to 79 characters; empty at the
// end of the file.
Text<80> getoption(dos::InFile& fp);
// What filldefault fills mainset from, besides the emulator's defaults.
constexpr int16_t defaultsOnly = 0;  // the emulator's defaults alone
constexpr int16_t gameOptions = 1;   // the current game's option file over them, when it has one
// Rebuilds the session's cfgdef (built-in defaults, then the emulator's option file), then makes
// mainset a copy of it; with any type but defaultsOnly the current game's option file is applied
// over.
void filldefault(Session& session, int16_t type);
// What savecfg writes besides mainset.
constexpr int16_t withoutCodes = 0;  // a game's option file
constexpr int16_t withCodes = 1;     // the emulator's: the current game's active codes too
// Writes the session's mainset (and with type withCodes the current game's active codes) as the
// option file fileName; on failure the old file stays as it was and the result says why.
[[nodiscard]] dos::Result savecfg(Session& session, std::string_view fileName, int16_t type);
