// The warning before a run. The box is the message box's (frame, colours, width, its place on
// the screen), with a yes/no question where the message box asks for a key.
#include "launcher/codewarning.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "cart/cheatfile.h"
#include "cart/codecheck.h"
#include "cart/codes.h"
#include "dos/console.h"
#include "launcher/dosroad.h"
#include "launcher/options.h"
#include "launcher/strings.h"
#include "launcher/zl_scrn.h"

namespace {

constexpr int warningLeft = 6, warningRight = 75;
constexpr int textColumn = warningLeft + 3;
constexpr int textWidth = warningRight - warningLeft - 5;
// A trouble's further rows stand this far in, under its text.
constexpr std::string_view hanging = "    ";
// Rows 2 to 23 hold the box, its question and its shadow.
constexpr int maxRows = 23 - 2 + 1 - 4;
constexpr std::string_view question = "Run the game anyway ";

// The rows of the box above its question: the cartridge's trouble, then the codes' heading and
// each code's trouble, wrapped.
std::vector<std::string> warningRows(const std::vector<std::string>& troubles,
                                     const std::string& cartridge) {
    std::vector<std::string> rows;
    if (!cartridge.empty()) rows = wrapped(cartridge, textWidth);
    if (!troubles.empty())
        rows.push_back(troubles.size() == 1 ? "This code is switched on but cannot work:"
                                            : "These codes are switched on but cannot work:");
    for (const std::string& trouble : troubles) {
        std::vector<std::string> lines =
            wrapped(trouble, textWidth - static_cast<int>(hanging.size()));
        for (std::size_t i = 0; i < lines.size(); ++i)
            rows.push_back(i == 0 ? lines[i] : std::string(hanging) + lines[i]);
    }
    if (static_cast<int>(rows.size()) > maxRows) {
        rows.resize(maxRows);
        rows.back() = rows.back().substr(0, textWidth - 3) + "...";
    }
    return rows;
}

// A joined cheat with some of its slots on and some off does not do what it says: a line for
// each, naming the slots that are off.
void partlyOn(const Session& session, std::vector<std::string>& troubles) {
    for (const cart::JoinedCheat& cheat : cart::joinedCheats(cart::slotsOf(*session.current))) {
        std::vector<int> off;
        for (int s = cheat.first; s < cheat.first + cheat.count; ++s)
            if (session.current->genieActive[s] != 1) off.push_back(s);
        if (off.empty() || static_cast<int>(off.size()) == cheat.count) continue;
        std::string slots;
        for (int s : off) slots += (slots.empty() ? "" : ", ") + std::to_string(s);
        std::string line = "Slots " + std::to_string(cheat.first) + " to " +
                           std::to_string(cheat.first + cheat.count - 1);
        if (!cheat.description.empty()) line += ", " + cheat.description;
        troubles.push_back(line + ": one cheat of " + std::to_string(cheat.count) +
                           " joined codes, but " + (off.size() == 1 ? "slot " : "slots ") + slots +
                           (off.size() == 1 ? " is" : " are") + " off");
    }
}

}  // namespace

std::vector<std::string> codetroubles(const Session& session) {
    std::vector<std::string> troubles;
    std::optional<cart::CartImage> image;
    const cart::Emulator emulator = cart::emulatorOf(session.exeName);
    // mGBA, mednafen and Gambatte get every usable code spelt anew or decoded, never as its
    // text: only an option file takes a code as it is typed.
    const bool asTyped = emulator == cart::Emulator::other;
    for (int slot = 0; slot < cart::slotCount; ++slot) {
        const Text<13>& code = session.current->genieCode[slot];
        if (session.current->genieActive[slot] != 1 || code.empty()) continue;
        if (!image) image = cart::readCartridge(gamefile(session, session.current->gameName));
        std::string why = cart::runproblem(cart::decodeCode(code), *image, emulator);
        if (why.empty() && asTyped && !emulatorcode(code))
            why = "only letters, digits and - reach an emulator, so it is not passed on";
        if (!why.empty())
            troubles.push_back("Slot " + std::to_string(slot) + ", " + code.str() + ": " + why);
    }
    partlyOn(session, troubles);
    return troubles;
}

std::string cartridgetrouble(const Session& session) {
    // A DOS emulator is ZUX-DOS's kind, which plays the older Game Boy alone; mGBA and the
    // native programs are left to say for themselves what they play.
    if (!dosemulator(session) ||
        !cart::colourOnly(gamefile(session, session.current->gameName).view()))
        return {};
    return "This game " + std::string(cart::colourOnlyText) + ", and " + session.exeName.str() +
           ", a DOS program, plays the older Game Boy.";
}

int16_t codewarning(const std::vector<std::string>& troubles, const std::string& cartridge) {
    const std::vector<std::string> rows = warningRows(troubles, cartridge);
    const int count = static_cast<int>(rows.size());
    const int top = std::min(8, 23 - 3 - count);
    const Box warning{warningLeft, top, warningRight, top + count + 2};
    const int questionRow = top + count + 1;
    SavedRect under(warning);
    const int16_t answer = yesnoanswer(
        [&] {
            box(warning);
            int row = top + 1;
            for (const std::string& line : rows) writeat(textColumn, row++, highlightAttr, line);
            writeat(textColumn, questionRow, frameAttr, question);
            yesnolabel();
            say(frameAttr, "?");
            park();
        },
        textColumn + static_cast<int>(question.size()), questionRow);
    under.restore();
    park();
    return answer;
}

bool runanyway(const Session& session) {
    const std::string cartridge = cartridgetrouble(session);
    const std::vector<std::string> troubles = codetroubles(session);
    return (troubles.empty() && cartridge.empty()) || codewarning(troubles, cartridge) == 1;
}
