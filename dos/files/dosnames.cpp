// The rules of DOS names: the 8.3 form with the characters DOS allows, and the names DOS opens
// as devices.
#include <array>
#include <string>
#include <string_view>

#include "dos/ascii.h"
#include "dos/files.h"

namespace dos {

// The characters DOS refuses in a name. A backslash would also reach into a folder when the
// name is put behind the cartridge folder, and a "*" would turn the section line into a
// different one.
static bool dosForbids(unsigned char c) {
    // Asked of every byte of every name in a folder of thousands of cartridges.
    static const auto forbidden = [] {
        std::array<bool, 256> table{};
        for (int b = 0; b < 0x20; ++b) table[b] = true;
        table[0x7F] = true;
        for (unsigned char f : std::string_view(" \"*+,/:;<=>?[\\]|")) table[f] = true;
        return table;
    }();
    return forbidden[c];
}

bool isDosName(std::string_view name) {
    // A control byte was never part of a DOS name; a line feed in one would also split the
    // launcher file's section line in two.
    for (unsigned char c : name)
        if (dosForbids(c)) return false;
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    if (base.empty() || base.size() > 8) return false;
    if (dot == std::string_view::npos) return true;
    std::string_view ext = name.substr(dot + 1);
    return !ext.empty() && ext.size() <= 3 && ext.find('.') == std::string_view::npos;
}

// Measured with DOSBox 0.74-3: in its default configuration CON, NUL, AUX, PRN, COM1, COM2,
// LPT1, EMMXXXX0 (with EMS) and MSCD001 open as devices, in any case and with any extension,
// even where a file of that name is there; COM3 and COM4 too once serial3 and serial4 are set.
// LPT2 to LPT9, COM5 to COM9 and CLOCK$ do not, but DOS has them, as may another DOSBox. A name
// such as NUL.A.B, or one in a folder that does not exist, is no device; a folder named CON is
// taken as a folder.
bool isDeviceName(std::string_view name) {
    // DOS looks at the name before the dot alone.
    const std::string base = upcased(name.substr(0, name.find('.')));
    if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0))
        return base[3] >= '1' && base[3] <= '9';
    for (const char* device : {"CON", "NUL", "AUX", "PRN", "CLOCK$", "EMMXXXX0", "MSCD001"})
        if (base == device) return true;
    return false;
}

}  // namespace dos
