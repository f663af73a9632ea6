// zuxcodes: the Game Genie codes that zuxl keeps in zuxl.cfg, seen from the command line: each
// code checked against its cartridge, the cheats of a libretro .cht or mGBA .cheats file (all,
// or those chosen by their numbers) added to a game's slots, a cheat database's files each
// added to the game it is named for (codes/bulkimport.h), a game's codes removed by slot
// (codes/slots.h), and a game's codes written as either kind of file. It reads and writes
// zuxl.cfg with the launcher's own code, and writes nothing while a zuxl runs in the folder.
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cart/cheatfile.h"
#include "cart/codecheck.h"
#include "cart/codes.h"
#include "cart/emulatorcodes.h"
#include "cart/launcherfile.h"
#include "cart/notes.h"
#include "cart/tool.h"
#include "codes/absent.h"
#include "codes/bulkimport.h"
#include "codes/cfgchange.h"
#include "codes/cfgfolder.h"
#include "codes/importlines.h"
#include "codes/say.h"
#include "codes/slots.h"
#include "dos/ascii.h"
#include "dos/cp437.h"
#include "dos/files.h"
#include "dos/links.h"
#include "dos/lock.h"

namespace {

const char* const usage =
    "Usage: zuxcodes check [CART...]\n"
    "       zuxcodes import [--dry-run] [--only N,N-N...] FILE CART\n"
    "       zuxcodes import [--dry-run] FILE|FOLDER...\n"
    "       zuxcodes list FILE\n"
    "       zuxcodes remove [--dry-run] CART SLOT... | --all CART\n"
    "       zuxcodes export CART [--cht | --cheats]\n"
    "       zuxcodes absent [--remove [--dry-run]] [CART...]\n"
    "Works on the Game Genie codes that zuxl keeps in zuxl.cfg of the current folder. CART is\n"
    "a cartridge name as zuxl.cfg's sections have it (TETRIS.GB; letter case counts), or the\n"
    "long name of a cartridge that zuxalias gave that name.\n"
    "\n"
    "  check      checks every code of the games named (default: of every game with codes\n"
    "             whose cartridge is in the cartridge folder) against its cartridge\n"
    "  import     adds the cheats of a libretro .cht or mGBA .cheats FILE to CART's codes;\n"
    "             without CART, each cheat file (a FOLDER's *.cht and *.cheats) to the\n"
    "             cartridge it is named for, by its long name or title\n"
    "  list       prints the cheats of FILE with the numbers --only takes\n"
    "  remove     takes the codes of CART's SLOTs (0-9), or --all of them, out of zuxl.cfg\n"
    "  export     writes CART's codes to standard output as a .cht or .cheats file\n"
    "  absent     lists the sections (of the games named, or all) whose cartridge is not in\n"
    "             the cartridge folder, which zuxl keeps as they are\n"
    "  --remove   absent: removes those sections from zuxl.cfg\n"
    "  --dry-run  import, remove, absent --remove: print what would be done and change nothing\n"
    "  --only     import: only the cheats of these numbers (as list shows them)\n"
    "  --all      remove: every code of CART\n"
    "  --cht      export: RetroArch's .cht\n"
    "  --cheats   export: mGBA's .cheats (default: the one for zuxl.cfg's emulator)\n"
    "  --help     print this text\n"
    "  --version  print the version\n";
// After the usage, for --help alone.
const char* const exitStatus =
    "\n"
    "Exit status: 0 when everything was done (check: when every code checked works as it\n"
    "stands); 1 when a code does not work, or a game, a cartridge, zuxl.cfg or the file to\n"
    "import is not found or cannot be read or written; 2 for an unknown command or option, or\n"
    "the wrong number of names.\n";

enum class Command { none, check, import, list, remove, exportCodes, absent };

struct Request {
    Command command = Command::none;
    std::vector<std::string> operands;
    bool dryRun = false;
    bool remove = false;
    cart::CheatFormat format = cart::CheatFormat::none;
    bool chosen = false;  // --only given
    CheatChoice only;
    bool all = false;  // --all
    std::vector<int> slots;
};

bool holds(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (n == name) return true;
    return false;
}

bool hasCodes(const cart::GameTexts& game) {
    for (const auto& code : game.genieCode)
        if (!code.empty()) return true;
    return false;
}

// The name of the cartridge a name of the command line means: the name itself, or for the long
// name of a cartridge that zuxalias gave a DOS name, that DOS name (a link of the cartridge
// folder with a DOS name, holding the long name or leading to the file named). Fails for a
// name that is no DOS name when no such link leads to it.
dos::Result cartridgemeant(const CfgFolder& folder, std::string& name) {
    if (dos::isDosName(name) || holds(folder.cartridges, name)) return {};
    const std::string path = folder.head.gamePath.str();
    std::vector<dos::FolderEntry> entries;
    if (dos::listFolder(path, entries))
        for (const dos::FolderEntry& e : entries) {
            if (!e.link || !holds(folder.cartridges, e.name)) continue;
            if (e.target == name || (name.find('/') != std::string::npos &&
                                     dos::sameFile(cartridgefile(folder, e.name), name))) {
                problem(shown(name) + " is the cartridge " + shown(e.name) +
                        " of zuxl.cfg, a link that leads to it");
                name = e.name;
                return {};
            }
        }
    return dos::Result::failed(shown(name) + " is no DOS 8.3 name, and no link in the cartridge " +
                               "folder " + shown(path) +
                               " leads to it: zuxalias gives such a cartridge one");
}

// ---- check ----

// One slot's line: the code, its decoding and how it stands with the cartridge.
std::string slotLine(int slot, const std::string& text, const cart::CodeCheck& check,
                     const std::string& trouble, cart::Emulator emulator) {
    std::string line = "  slot " + std::to_string(slot) + ": " + shownText(text);
    const cart::Code& code = check.code;
    if (check.fit == cart::CodeFit::unknown) return line + ": " + code.why;
    if (check.fit == cart::CodeFit::malformed)
        return line + ": malformed (" + describeCode(code) + ")";
    if (!trouble.empty()) return line + " (" + describeCode(code) + "): " + trouble;
    line += " (" + describeCode(code) + "): " + cart::verdict(check, emulator);
    const std::string note = cart::runnote(check, emulator);
    return note.empty() ? line : line + "; " + note;
}

// What is said of a cartridge whose header says it runs on a Game Boy Color only. The check
// does not know which road zuxl will take, so it says who plays the cartridge and who not.
std::string colourOnlyLine() {
    return std::string(cart::colourOnlyText) +
           ": mGBA plays it, an emulator of the older Game Boy (a DOS one under DOSBox) does not";
}

struct CheckTally {
    long games = 0, codes = 0, troubles = 0, unread = 0, failures = 0;
};

// Checks the codes of one game against its cartridge, read once.
void checkGame(const CfgFolder& folder, const std::string& name, bool named, CheckTally& tally) {
    const cart::GameTexts game = gametexts(folder, name);
    if (!hasCodes(game)) {
        if (!named) return;
        const bool colour = cart::colourOnly(std::string_view(cartridgefile(folder, name)));
        say(shown(name) + ": no codes" + (colour ? "; it " + colourOnlyLine() : std::string()));
        return;
    }
    ++tally.games;
    say(shown(name) + ":");
    const std::string file = cartridgefile(folder, name);
    const cart::CartImage image = cart::readCartridge(file);
    if (!image.read()) {
        say("  " + shown(file) + " cannot be read (" + image.why + "): its codes are not checked");
        ++tally.unread;
        return;
    }
    if (cart::colourOnly(image.bytes)) say("  the cartridge " + colourOnlyLine());
    const cart::Emulator emulator = cart::emulatorOf(folder.head.exeName);
    for (int s = 0; s < cart::slotCount; ++s) {
        if (game.genieCode[s].empty()) continue;
        const std::string text = game.genieCode[s].str();
        const cart::CodeCheck check = cart::checkCode(text, image.bytes);
        const std::string trouble = cart::runproblem(check, emulator);
        say(slotLine(s, text, check, trouble, emulator));
        ++tally.codes;
        if (!trouble.empty()) ++tally.troubles;
    }
}

int check(const CfgFolder& folder, const Request& req) {
    CheckTally tally;
    std::vector<std::string> games;
    long missing = 0;
    if (req.operands.empty()) {
        for (const std::string& name : folder.sections)
            if (holds(folder.cartridges, name))
                games.push_back(name);
            else if (hasCodes(gametexts(folder, name)))
                ++missing;
    }
    for (std::string name : req.operands) {
        if (dos::Result meant = cartridgemeant(folder, name); !meant) {
            problem(meant.reason);
            ++tally.failures;
        } else if (dos::Result found = findgame(folder, name, true); !found) {
            problem(shown(found.reason));
            ++tally.failures;
        } else {
            games.push_back(name);
        }
    }
    for (const std::string& name : games) checkGame(folder, name, !req.operands.empty(), tally);
    if (tally.codes > 0 || tally.games > 0) {
        std::string total = counted(tally.codes, "code", "codes") + " of " +
                            counted(tally.games, "game", "games") + " checked: ";
        total += tally.troubles == 0 ? "none of them fails"
                                     : counted(tally.troubles, "does not work as it stands",
                                               "do not work as they stand");
        if (tally.unread > 0)
            total += "; " + counted(tally.unread, "cartridge", "cartridges") + " cannot be read";
        say(total);
    } else if (req.operands.empty()) {
        say("no game with codes has its cartridge in the cartridge folder " +
            shown(folder.head.gamePath.str()));
    }
    if (missing > 0)
        say(counted(missing, "game", "games") + " of zuxl.cfg without a cartridge in " +
            shown(folder.head.gamePath.str()) + (missing == 1 ? " is" : " are") + " not checked");
    return tally.troubles == 0 && tally.unread == 0 && tally.failures == 0 ? 0 : 1;
}

// ---- import ----

int importFile(const Request& req) {
    const std::string& fileName = req.operands[0];
    std::string name = req.operands[1];
    CfgChange change;
    if (!change.begin(req.dryRun, "then import")) return 1;
    const CfgFolder& folder = change.folder;
    if (dos::Result meant = cartridgemeant(folder, name); !meant) {
        problem(meant.reason);
        return 1;
    }
    if (dos::Result found = findgame(folder, name, true); !found) {
        problem(shown(found.reason));
        return 1;
    }
    cart::CheatFile file = cart::readCheatFile(fileName);
    if (!file.read()) {
        problem(shown(fileName) + ": " + file.why + "; zuxl.cfg is left as it is");
        return 1;
    }
    if (std::string why; req.chosen && !chooseCheats(req.only, file.cheats, why)) {
        problem(shown(fileName) + " has " + why + "; zuxl.cfg is left as it is");
        return 1;
    }
    cart::GameTexts game = gametexts(folder, name);
    const cart::Import in = cart::importCheats(cart::slotsOf(game), file.cheats);
    const long added = sayImport(folder, name, file, in);
    if (!in.merge.changed) {
        say("nothing to add to " + shown(name) + ": zuxl.cfg is left as it is");
        return 0;
    }
    cart::putslots(game, in.merge.slots);
    const std::string text = cfgtextwith(folder, game);
    const std::string codes = counted(added, "code", "codes");
    if (req.dryRun) {
        say(codes + " would be added to " + shown(name));
        return 0;
    }
    if (!change.write(text)) return 1;
    say(codes + " added to " + shown(name));
    return 0;
}

// ---- export ----

int exportCodes(const CfgFolder& folder, const Request& req) {
    std::string name = req.operands[0];
    if (dos::Result meant = cartridgemeant(folder, name); !meant) {
        problem(meant.reason);
        return 1;
    }
    if (dos::Result found = findgame(folder, name, false); !found) {
        problem(shown(found.reason));
        return 1;
    }
    cart::CheatFormat format = req.format;
    if (format == cart::CheatFormat::none) {
        const bool mgba = cart::isMgbaProgram(folder.head.exeName);
        format = mgba ? cart::CheatFormat::mgba : cart::CheatFormat::libretro;
        problem(mgba ? "mGBA's .cheats, since zuxl.cfg's emulator is mGBA (--cht gives "
                       "RetroArch's .cht)"
                     : "RetroArch's .cht, since zuxl.cfg's emulator is not mGBA (--cheats gives "
                       "mGBA's .cheats)");
    }
    const cart::GameTexts game = gametexts(folder, name);
    const cart::CodeSlots slots = cart::slotsOf(game);
    const cart::CheatExport out =
        format == cart::CheatFormat::mgba ? cart::exportMgbaCheats(slots) : cart::exportCht(slots);
    std::fwrite(out.text.data(), 1, out.text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        problem("the codes could not be written to standard output");
        return 1;
    }
    for (const std::string& note : out.notes) problem(shownText(note));
    if (!hasCodes(game)) problem(shown(name) + " has no codes");
    return 0;
}

// ---- the command line ----

Command commandNamed(std::string_view word) {
    if (word == "check") return Command::check;
    if (word == "import") return Command::import;
    if (word == "export") return Command::exportCodes;
    if (word == "list") return Command::list;
    if (word == "remove") return Command::remove;
    if (word == "absent") return Command::absent;
    return Command::none;
}

int usageError(const std::string& what) {
    std::fprintf(stderr, "zuxcodes: %s\n%s", what.c_str(), usage);
    return 2;
}

// An import of one file to one cartridge, named last: a cartridge's name ends in .gb (or in
// .gbc, the long name it may go by), a cheat file's never does.
bool importsOne(const Request& req) {
    return req.operands.size() == 2 && (dos::endsInFolded(req.operands[1], ".gb") ||
                                        dos::endsInFolded(req.operands[1], ".gbc"));
}

// 0 with req filled, or the exit status to end with at once (done: after --help, --version).
int parse(int argc, char** argv, Request& req, bool& done) {
    bool options = true, cht = false, cheats = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && cart::answered(arg, "zuxcodes", usage, exitStatus)) {
            done = true;
            return 0;
        } else if (options && arg == "--dry-run") {
            req.dryRun = true;
        } else if (options && arg == "--remove") {
            req.remove = true;
        } else if (options && arg == "--cht") {
            cht = true;
        } else if (options && arg == "--cheats") {
            cheats = true;
        } else if (options && arg == "--all") {
            req.all = true;
        } else if (options && (arg == "--only" || arg.starts_with("--only="))) {
            std::string_view list = arg.substr(std::min(arg.size(), std::size_t{7}));
            if (arg == "--only" && ++i < argc) list = argv[i];
            if (!parseChoice(list, req.only))
                return usageError("--only takes the numbers of cheats, such as 1,3,5-7");
            req.chosen = true;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            return usageError("unknown option " + shown(arg));
        } else if (req.command == Command::none) {
            req.command = commandNamed(arg);
            if (req.command == Command::none) return usageError("unknown command " + shown(arg));
        } else if (arg.empty()) {
            return usageError("a name is empty");
        } else {
            req.operands.emplace_back(arg);
        }
    }
    if (req.command == Command::none) return usageError("a command is needed");
    if (req.remove && req.command != Command::absent)
        return usageError("--remove goes with absent only");
    if (req.dryRun && req.command != Command::import && req.command != Command::remove &&
        !req.remove)
        return usageError("--dry-run goes with import, remove and absent --remove only");
    if (req.all && req.command != Command::remove) return usageError("--all goes with remove only");
    if ((cht || cheats) && req.command != Command::exportCodes)
        return usageError("--cht and --cheats go with export only");
    if (cht && cheats) return usageError("--cht or --cheats, not both");
    req.format = cht      ? cart::CheatFormat::libretro
                 : cheats ? cart::CheatFormat::mgba
                          : cart::CheatFormat::none;
    const std::size_t n = req.operands.size();
    if (req.command == Command::import && n == 0)
        return usageError("import takes a cheat file and a cartridge, or cheat files and folders");
    if (req.chosen && (req.command != Command::import || !importsOne(req)))
        return usageError("--only goes with the import of one cheat file to a cartridge");
    if (req.command == Command::list && n != 1) return usageError("list takes one cheat file");
    if (req.command == Command::remove) {
        if (req.all ? n != 1 : n < 2)
            return usageError("remove takes a cartridge and its slots, or --all and a cartridge");
        for (std::size_t k = 1; k < n; ++k)
            if (int slot = 0; parseSlot(req.operands[k], slot))
                req.slots.push_back(slot);
            else
                return usageError("a slot is a number from 0 to 9, not " + shown(req.operands[k]));
    }
    if (req.command == Command::exportCodes && n != 1)
        return usageError("export takes one cartridge");
    return 0;
}

int run(int argc, char** argv) {
    Request req;
    bool done = false;
    if (int status = parse(argc, argv, req, done); status != 0 || done) return status;
    // The import and the removal take the folder's lock before they read what they write back.
    if (req.command == Command::import)
        return importsOne(req) ? importFile(req) : importMany(req.operands, req.dryRun);
    if (req.command == Command::remove)
        return removeCodes(req.operands[0], req.slots, req.all, req.dryRun);
    if (req.command == Command::list) return listCheats(req.operands[0]);
    if (req.command == Command::absent) return absentCommand(req.operands, req.remove, req.dryRun);
    CfgFolder folder;
    if (dos::Result read = readfolder(folder); !read) {
        problem(read.reason);
        return 1;
    }
    return req.command == Command::check ? check(folder, req) : exportCodes(folder, req);
}

}  // namespace

int main(int argc, char** argv) {
    return cart::toolmain(argc, argv, run, "zuxcodes: not enough memory\n");
}
