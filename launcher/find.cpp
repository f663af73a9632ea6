// Finding a game on the main screen: the search over the names and descriptions of the list,
// the find box, and the message when nothing is found.
#include "launcher/find.h"

#include <array>
#include <string>

#include "dos/ascii.h"
#include "dos/console.h"
#include "launcher/lineedit.h"

namespace {

// Letters folded to lower case, every other byte as it is.
const std::array<unsigned char, 256> folded = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(dos::lowcase(char(c)));
    return table;
}();

// A search text folded once for the thousands of fields it is looked for in.
class Needle {
   public:
    explicit Needle(std::string_view text) {
        for (char c : text) text_ += static_cast<char>(folded[static_cast<unsigned char>(c)]);
    }
    // Whether the NUL-terminated field holds the text: a field is read up to its end only once,
    // and only where its first letter matches is the rest compared.
    bool in(const char* field) const {
        const auto* p = reinterpret_cast<const unsigned char*>(field);
        const auto first = static_cast<unsigned char>(text_[0]);
        for (; *p != 0; ++p) {
            if (folded[*p] != first) continue;
            std::size_t i = 1;
            while (i < text_.size() && folded[p[i]] == static_cast<unsigned char>(text_[i])) ++i;
            if (i == text_.size()) return true;
        }
        return false;
    }

   private:
    std::string text_;
};

// A name as the list shows it: its own bytes are the screen's unless one lies outside ASCII.
bool nameholds(const Needle& needle, const Text<13>& name) {
    for (const char* p = name.c_str(); *p != 0; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80) return needle.in(dos::shownName(name).c_str());
    return needle.in(name.c_str());
}

bool holds(const Needle& needle, const gbfile& game) {
    if (nameholds(needle, game.gameName)) return true;
    for (const auto& line : game.gameDiz)
        if (needle.in(line.c_str())) return true;
    return false;
}

void message(std::string_view line) {
    // A key already waiting was typed ahead for what comes next, not to close this box.
    if (dos::keyTypedAhead()) return;
    alertbox({line});
}

}  // namespace

int16_t findgame(const Session& session, std::string_view text, int16_t curgame) {
    if (text.empty() || session.current == nullptr || session.current->gameName.empty()) return 0;
    const Needle needle(text);
    int16_t position = curgame;
    for (const gbfile* game = session.current->next; game != nullptr; game = game->next)
        if (++position, holds(needle, *game)) return position;
    position = 0;
    for (const gbfile* game = session.first->next; game != nullptr; game = game->next) {
        ++position;
        if (holds(needle, *game)) return position;
        if (game == session.current) break;
    }
    return 0;
}

void findbox(FindText& text) {
    SavedRect under(findBox);
    box(findBox);
    writeat(findColumn, findBox.top + 1, highlightAttr, "Find a game by its name or description:");
    dos::gotoxy(findColumn, findRow);
    fill(fieldAttr, findLength + 1);
    park();
    // Enter keeps what was typed; Esc gives the text back as it was: empty.
    text.clear();
    getinput(text, findRow, findColumn, findLength);
}

void notfound(std::string_view text) {
    std::string line = "No game's name or description holds \"";
    line += text;
    line += "\".";
    message(line);
}

void nosearch() {
    message("There is no search to repeat yet: / finds a game by its name or description.");
}
