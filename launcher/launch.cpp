// The emulator launch's guard of the user's files: the emulator's option file, or mGBA's cheats
// file beside the cartridge, goes aside for a run and comes back after it, and a start puts
// back what a run that never finished left aside (launcher/setaside.h). What is here is where
// each guarded file lies and what the launcher says when one cannot be guarded.
#include "launcher/launch.h"

#include <string>
#include <string_view>
#include <utility>

#include "cart/cheatfile.h"
#include "dos/ascii.h"
#include "dos/command.h"
#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/files.h"
#include "launcher/strings.h"
#include "launcher/zuxl.h"

namespace {

// The option file's names: the file, its backup during a run, the run's lock.
Text<120> optionName(const Session& session) {
    return newname(session.exeName, "cfg");
}
Text<120> optionBackup(const Session& session) {
    return newname(session.exeName, "gfc");
}
Text<120> lockName(const Session& session) {
    return newname(session.exeName, "lck");
}

// The option file's name with its last part spelt as the user's file has it, or as it stands
// when the user has none.
Text<120> userSpelling(const Text<120>& cfgName) {
    const std::string host = dos::hostPath(cfgName);
    const std::string_view found = std::string_view(host).substr(host.find_last_of('/') + 1);
    const std::string_view name = cfgName.view();
    const std::size_t cut = name.find_last_of("\\/:");
    const std::size_t start = cut == std::string_view::npos ? 0 : cut + 1;
    if (!dos::sameLetters(name.substr(start), found)) return cfgName;
    Text<120> spelt(name.substr(0, start));
    spelt += found;
    return spelt;
}

dos::Result refuseRun(std::string_view why, std::string_view name) {
    Text<120> second(name);
    second += " is left as it was; ZUX-DOS was not started.";
    return dos::Result::failed(dos::lines({why, second}));
}

dos::Result earlierOptionFilesLeft(std::string_view cfgName, std::string_view backupName) {
    Text<120> where("Your own option file waits as ");
    where += backupName;
    where += ".";
    Text<120> left(cfgName);
    left += " is left as it was; ZUX-DOS was not started.";
    const char* why = "An earlier run's option files could not be put back in order.";
    if (dos::exists(backupName)) return dos::Result::failed(dos::lines({why, where, left}));
    return dos::Result::failed(dos::lines({why, left}));
}

// Something answers to the option file's name after the user's file went aside (a name alike
// but for case, or one put there meanwhile): the generated file would go over it or through it.
dos::Result inTheWay(std::string_view cfgName, std::string_view backupName, bool keptAside) {
    Text<120> why("Another file answers to ");
    why += cfgName;
    why += ", beside your own.";
    if (!keptAside) return refuseRun(why, cfgName);
    Text<120> where("Your own option file is kept as ");
    where += backupName;
    where += "; ZUX-DOS was not started.";
    return dos::Result::failed(dos::lines({why, where}));
}

// mGBA's cheats files lie beside the cartridges. The user's file waits beside its own name, and
// one lock serves every run with codes from a folder, so that launchers in other folders that
// share the collection keep out of each other's runs.
std::string cheatsBackup(std::string_view cheatsName) {
    return std::string(cheatsName) + ".zuxl";
}

std::string folderOf(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(path.substr(0, slash == std::string_view::npos ? 0 : slash + 1));
}

std::string cheatsLock(std::string_view cheatsName) {
    return folderOf(cheatsName) + "zuxl-mgba.lck";
}

// The box of a start that finds a run still under way, whose files it leaves as they are.
dos::Result stillRunning(std::string_view program, std::string_view what) {
    return dos::Result::failed(
        dos::lines({std::string(program) + " is still running,",
                    "started by another launcher or by one that was stopped:",
                    std::string(what) + " is left as it is until it has ended."}));
}

// Puts back what an interrupted run with codes left in the cartridge folder; fails when a run
// with codes is still under way.
dos::Result recoverCheatsFiles(const Session& session) {
    // The folder of any cartridge of the collection, whatever its name: its record names the
    // files.
    SetAside folder(SetAside::Policy::elsewhere, {}, {},
                    cheatsLock(dos::absolutePath(gamefile(session, "?"))));
    if (!folder.recover()) return stillRunning("mGBA", "its cheats file");
    return {};
}

CheatsBegin refusedCheats(std::string why) {
    CheatsBegin begun;
    begun.outcome = CheatsBegin::Outcome::refused;
    begun.why = dos::Result::failed(std::move(why));
    return begun;
}

}  // namespace

dos::Result recoverOptionFile(const Session& session) {
    dos::Result cheats = recoverCheatsFiles(session);
    SetAside run = optionfileguard(session);
    dos::removeStaleTemps(run.name());
    dos::removeDeadRunFolders();
    if (!run.recover()) return stillRunning(session.exeName, "its option file");
    return cheats;
}

Text<120> userOptionFile(const Session& session) {
    const SetAside run = optionfileguard(session);
    return Text<120>(std::string_view(run.userFile()));
}

SetAside optionfileguard(const Session& session, CfgSpelling spelling) {
    const Text<120> name =
        spelling == CfgSpelling::users ? userSpelling(optionName(session)) : optionName(session);
    return SetAside(SetAside::Policy::refuse, name.str(), optionBackup(session).str(),
                    lockName(session).str());
}

dos::Result beginrun(SetAside& run) {
    const SetAside::Begun begun = run.begin();
    if (begun.outcome == SetAside::Outcome::free) return {};
    const std::string& cfgName = run.name();
    const std::string& backupName = run.backup();
    switch (begun.stop) {
        case SetAside::Stop::none:
        case SetAside::Stop::unrecorded:  // neither stops a run that needs the name
            break;
        case SetAside::Stop::held:
            return dos::Result::failed(
                "ZUX-DOS is running from another launcher: wait until it has ended.");
        case SetAside::Stop::earlierLeft:
            return earlierOptionFilesLeft(cfgName, backupName);
        case SetAside::Stop::backupTaken: {
            // Only what is no backup is left there now, a link or a folder of someone's.
            Text<120> why(backupName);
            why += " is in the way of the option file backup.";
            return refuseRun(why, cfgName);
        }
        case SetAside::Stop::notAside:
            return refuseRun(
                "Your option file could not be put aside: " + dos::utf8ToCp437(begun.reason),
                cfgName);
        case SetAside::Stop::inTheWay:
        case SetAside::Stop::keptAside:
            return inTheWay(cfgName, backupName, begun.stop == SetAside::Stop::keptAside);
    }
    return refuseRun("Your option file could not be put aside.", cfgName);
}

dos::Result endrun(SetAside& run) {
    if (run.end()) return {};
    Text<120> what(run.name());
    what += " could not be put back in order after the run.";
    Text<120> where("Your own option file is kept as ");
    where += run.backup();
    if (dos::exists(run.backup())) return dos::Result::failed(dos::lines({what, where}));
    return dos::Result::failed(what.str());
}

SetAside cheatsguard(std::string_view cheatsName) {
    const std::string name(cheatsName);
    return SetAside(SetAside::Policy::elsewhere, name, cheatsBackup(name), cheatsLock(name));
}

CheatsBegin begincheats(SetAside& run) {
    SetAside::Begun begun = run.begin(cart::largestCheatFile);
    CheatsBegin cheats;
    if (begun.outcome == SetAside::Outcome::free) {
        cheats.outcome = CheatsBegin::Outcome::beside;
        cheats.userCheats = std::move(begun.userBytes);
        return cheats;
    }
    if (begun.outcome == SetAside::Outcome::elsewhere) return cheats;
    if (begun.stop == SetAside::Stop::held)
        return refusedCheats(
            "mGBA is running with codes from another launcher: wait until it has ended.");
    if (begun.stop == SetAside::Stop::earlierLeft) {
        const std::string why = "An earlier run's cheats files could not be put back in order.";
        if (begun.waiting.empty()) return refusedCheats(dos::lines({why, "The game was not run."}));
        return refusedCheats(
            dos::lines({why, "Your own cheats file waits as " + dos::shownName(begun.waiting) + ".",
                        "The game was not run."}));
    }
    // The user's file went aside and could not come back.
    return refusedCheats(
        dos::lines({dos::shownName(run.name()) + " could not be put back.",
                    "Your own cheats file is kept as " + dos::shownName(run.backup()) +
                        "; the game was not run."}));
}

dos::Result endcheats(SetAside& run) {
    if (run.end()) return {};
    const std::string what =
        dos::shownName(run.name()) + " could not be put back in order after the run.";
    if (!dos::exists(run.backup())) return dos::Result::failed(what);
    return dos::Result::failed(dos::lines(
        {what, "Your own cheats file is kept as " + dos::shownName(run.backup()) + "."}));
}
