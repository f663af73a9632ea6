#include "codes/absent.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "cart/launcherfile.h"
#include "codes/cfgchange.h"
#include "codes/cfgfolder.h"
#include "codes/say.h"

namespace {

// What a section without a cartridge holds, as zuxl would load it.
std::string contents(const CfgFolder& folder, const std::string& name) {
    if (name.size() > static_cast<std::size_t>(cart::nameWidth))
        return "a name no DOS cartridge has";
    const cart::GameTexts game = gametexts(folder, name);
    long lines = 0, codes = 0;
    for (const auto& line : game.gameDiz) lines += line.empty() ? 0 : 1;
    for (const auto& code : game.genieCode) codes += code.empty() ? 0 : 1;
    return counted(lines, "description line", "description lines") + ", " +
           counted(codes, "code", "codes");
}

// The sections to work on: those named, each of which must be one without a cartridge, or all.
bool chosen(const CfgFolder& folder, const std::vector<std::string>& names,
            std::vector<std::string>& sections) {
    const std::vector<std::string> absent = absentsections(folder);
    if (names.empty()) {
        sections = absent;
        return true;
    }
    bool good = true;
    for (const std::string& name : names) {
        if (std::find(absent.begin(), absent.end(), name) != absent.end()) {
            if (std::find(sections.begin(), sections.end(), name) == sections.end())
                sections.push_back(name);
        } else if (dos::Result found = findgame(folder, name, true); found) {
            problem(shownText(name) + " has its cartridge in the cartridge folder " +
                    shownText(folder.head.gamePath.str()) + ": its section is in use");
            good = false;
        } else {
            problem("no section " + shownText(name) + " in zuxl.cfg");
            good = false;
        }
    }
    return good;
}

}  // namespace

int absentCommand(const std::vector<std::string>& names, bool remove, bool dryRun) {
    // Only a removal takes the folder's lock: a listing writes nothing.
    CfgChange change;
    if (!change.begin(!remove || dryRun, "then remove")) return 1;
    const CfgFolder& folder = change.folder;
    std::vector<std::string> sections;
    if (!chosen(folder, names, sections)) return 1;
    const std::string where = "the cartridge folder " + shownText(folder.head.gamePath.str());
    if (sections.empty()) {
        say("every section of zuxl.cfg has its cartridge in " + where);
        return 0;
    }
    for (const std::string& name : sections) say(shownText(name) + ": " + contents(folder, name));
    const std::string count = counted(static_cast<long>(sections.size()), "section", "sections");
    if (!remove) {
        say(count + " of zuxl.cfg without a cartridge in " + where +
            ": zuxl keeps them as they are (zuxcodes absent --remove drops them)");
        return 0;
    }
    if (dryRun) {
        say(count + " would be removed from zuxl.cfg");
        return 0;
    }
    if (!change.write(cfgtextwithout(folder, sections))) return 1;
    say(count + " removed from zuxl.cfg");
    return 0;
}
