#include "cart/shortname.h"

#include <algorithm>
#include <cstddef>

#include "cart/game.h"
#include "dos/ascii.h"
#include "dos/cp437.h"
#include "dos/files.h"

namespace cart {
namespace {

// Letters, digits, "-" and "_": what DOS allows in a name and no DOS command line, batch file
// or shell takes for anything else.
bool dosCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// text made into a name: upper case, other characters dropped, at most limit left.
std::string dosBase(std::string_view text, std::size_t limit) {
    std::string base;
    for (char c : dos::upcased(text))
        if (base.size() < limit && dosCharacter(c)) base += c;
    return base;
}

// The title as a name can use it: it ends at the first byte that is no printable ASCII (the
// colour flag of a later cartridge, or the noise of a file without a header).
std::string_view printableTitle(std::string_view title) {
    std::size_t n = 0;
    while (n < title.size() && title[n] >= 0x20 && title[n] < 0x7F) ++n;
    return title.substr(0, n);
}

// The first free "~N" name of base. Tails of one width give every base with the same first
// characters the same names, so the search is kept per stem and width, not per base.
std::string tailedName(std::string_view base, const std::set<std::string>& taken,
                       TailStarts& starts) {
    long first = 1;
    for (std::size_t digits = 1; digits <= 7; ++digits, first *= 10) {
        std::string stem = std::string(base.substr(0, 7 - digits)) + "~";
        long& n = starts[stem + std::to_string(digits)];
        for (n = std::max(n, first); n < first * 10; ++n) {
            std::string name = stem + std::to_string(n) + ".GB";
            if (!taken.count(name)) return name;
        }
    }
    return {};
}

// The name without its extension.
std::string_view stemOf(std::string_view name) {
    if (std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
        return name.substr(0, dot);
    return name;
}

}  // namespace

std::string shortname(std::string_view longName, std::string_view title,
                      const std::set<std::string>& taken, TailStarts* starts) {
    // A Game Boy Color cartridge named in 8.3 form already keeps the name its owner gave it.
    if (dos::isDosName(longName)) {
        const std::string own = dosBase(stemOf(longName), 8);
        if (own == dos::upcased(stemOf(longName)) && !dos::isDeviceName(own) &&
            !taken.count(own + ".GB"))
            return own + ".GB";
    }
    std::string base = dosBase(printableTitle(title), 8);
    bool tailed = base.empty();
    if (tailed) {
        base = dosBase(stemOf(longName), 8);
        if (base.empty()) base = "GAME";
    }
    // DOS opens a device whatever the extension, so CON.GB is no file there.
    if (!tailed && !dos::isDeviceName(base) && !taken.count(base + ".GB")) return base + ".GB";
    TailStarts once;
    return tailedName(base, taken, starts ? *starts : once);
}

std::string descriptionLine(std::string_view longName) {
    std::string_view stem = stemOf(longName);
    std::string line;
    for (std::size_t i = 0;
         i < stem.size() && line.size() < static_cast<std::size_t>(descriptionWidth);) {
        int b = dos::cp437FromUnicode(dos::decodeUtf8(stem, i), false);
        if (b < 0) b = '?';
        if (b >= 0x20 && b != 0x7F && b != 0xFF) line += static_cast<char>(b);
    }
    return line;
}

}  // namespace cart
