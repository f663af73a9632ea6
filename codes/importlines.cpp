/*
 * Prints what one import did and counts the codes it added; the cartridge is read once, ahead of
 * the merge lines, so that the added codes are all tried against the same bytes.
 */
#include "codes/importlines.h"

#include "cart/codecheck.h"
#include "cart/codes.h"
#include "codes/say.h"

long sayImport(const CfgFolder& folder, std::string_view name, const cart::CheatFile& file,
               const cart::Import& in, const std::string& indent) {
    for (const std::string& note : file.notes) say(indent + shownText(note));
    for (const std::string& note : in.notes) say(indent + shownText(note));
    const cart::CartImage image = cart::readCartridge(cartridgefile(folder, name));
    const cart::Emulator emulator = cart::emulatorOf(folder.head.exeName);
    long added = 0;
    for (const cart::MergeLine& line : in.merge.lines) {
        say(indent + shownText(line.text()));
        if (!line.added()) continue;
        ++added;
        // An unreadable cartridge silences only the warning: the line is already said and counted,
        // so the number returned does not depend on it.
        if (!image.read()) continue;
        std::string trouble = cart::runproblem(cart::checkCode(line.code, image.bytes), emulator);
        if (!trouble.empty()) say(indent + "  but it will not work as it stands: " + trouble);
    }
    return added;
}
