// The emulator launch's guard of the user's files: the emulator's option file, or mGBA's cheats
// file beside the cartridge, goes aside for a run and comes back after it, and a start puts
// back what a run that never finished left aside. A lock on a file beside the guarded file is
// held for the whole of a run, so no other launcher takes a running launcher's files for an
// interrupted run's; its record says what the run changed.
#include "launcher/launch.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cart/cheatfile.h"
#include "dos/ascii.h"
#include "dos/command.h"
#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/files.h"
#include "dos/lock.h"
#include "launcher/strings.h"
#include "launcher/zuxl.h"

namespace {

// One file of the user's that a run takes the place of, and what the run did to it so far.
struct Entry {
    std::string name;          // where the file lives at rest, under the user's own spelling
    std::string backup;        // where it waits during the run
    dos::FileId aside;         // the user's file as it went aside; unknown when the user had none
    std::int64_t asideAt = 0;  // and when its bytes last changed, which a rename keeps
    bool writing = false;      // the run's own file is on its way to the name, or there
    dos::FileId generated;     // the run's own file, once written
    std::int64_t generatedAt = 0;  // and when it was written
    // The backup holds the user's file only as the very file that went aside: a record that
    // names every step leaves nothing else to guess.
    bool strict = false;
};

// What a run has done: a journal of one line a step, each line added before its step is taken,
// so that a start after a kill at any instant knows everything the run may have done. The
// journal only grows, and only whole lines count (a kill can cut the last one short).
struct RunRecord {
    std::string journal;
    std::vector<Entry> entries;
};

// A run's lock and its record so far.
struct Guard {
    dos::RunLock lock;
    RunRecord record;
};

Guard optionRun;  // the emulator's option file
Guard cheatsRun;  // mGBA's cheats file beside the cartridge

Text<120> lockName(const Session& session) {
    return newname(session.exeName, "lck");
}

// A name is one field of one line: tab, line feed and backslash are escaped.
std::string escaped(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '\\' || c == '\t' || c == '\n') out += '\\';
        out += c == '\t' ? 't' : c == '\n' ? 'n' : c;
    }
    return out;
}

std::string unescaped(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        if (c == '\\' && i + 1 < field.size()) {
            c = field[++i];
            c = c == 't' ? '\t' : c == 'n' ? '\n' : c;
        }
        out += c;
    }
    return out;
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos;) {
        out.push_back(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    out.push_back(line);
    return out;
}

std::string idText(const dos::FileId& id) {
    return std::to_string(id.device) + "\t" + std::to_string(id.inode);
}

template <class Number = std::uint64_t>
Number number(std::string_view text) {
    Number n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && end == text.data() + text.size() ? n : 0;
}

dos::FileId idFrom(std::string_view device, std::string_view inode) {
    dos::FileId id;
    id.device = number(device);
    id.inode = number(inode);
    id.known = id.inode != 0;
    return id;
}

// The entry of a backup name, made when the record has none yet.
Entry& entryOf(RunRecord& r, std::string_view backup) {
    for (Entry& e : r.entries)
        if (e.backup == backup) return e;
    Entry& e = r.entries.emplace_back();
    e.backup = backup;
    return e;
}

// The journal's lines, each naming its entry by the backup:
//   aside <device> <inode> <mtime> <backup> <name>   the user's file goes aside
//   writing <backup> <name>                  the run's own file goes to the name
//   generated <device> <inode> <mtime> <backup>   what the run wrote there, and when
//   left                                     the files could not be put back in order
void apply(RunRecord& r, std::string_view line) {
    std::vector<std::string_view> f = fields(line);
    if (f[0] == "aside" && f.size() == 6) {
        Entry& e = entryOf(r, unescaped(f[4]));
        e.aside = idFrom(f[1], f[2]);
        e.asideAt = number<std::int64_t>(f[3]);
        e.name = unescaped(f[5]);
    } else if (f[0] == "writing" && f.size() == 3) {
        Entry& e = entryOf(r, unescaped(f[1]));
        e.writing = true;
        if (e.name.empty()) e.name = unescaped(f[2]);
    } else if (f[0] == "generated" && f.size() == 5) {
        Entry& e = entryOf(r, unescaped(f[4]));
        e.generated = idFrom(f[1], f[2]);
        e.generatedAt = number<std::int64_t>(f[3]);
    } else if (f[0] == "left" && f.size() == 1) {
        for (Entry& e : r.entries) e.writing = false;
    }
}

RunRecord parseRecord(std::string_view text) {
    RunRecord r;
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;) {
        apply(r, text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return r;
}

// A step of the run, in the record before it is taken. A record that cannot be written never
// stops a run (nor does a lock that could not be taken, which leaves nothing to write to): it
// only sharpens the recovery, which without one still puts a regular file of the user's back.
// True when the record holds the step.
bool note(Guard& g, std::string_view line) {
    g.record.journal += line;
    g.record.journal += '\n';
    apply(g.record, line);
    return g.lock.setRecord(g.record.journal);
}

void note(std::string_view line) {
    (void)note(optionRun, line);
}

// The identity a file goes aside with. Its inode alone would not do: once the file is gone its
// number may be given to another (a link planted at the backup's name), so the time its bytes
// last changed, which a rename keeps, goes with it.
std::string asideText(std::string_view dosName) {
    return idText(dos::fileId(dosName)) + "\t" + std::to_string(dos::modifiedAt(dosName));
}

// The journal's lines of the steps, each naming its entry by the backup (a host path).
std::string asideStep(std::string_view name, std::string_view backup, std::string_view home) {
    return "aside\t" + asideText(name) + "\t" + escaped(backup) + "\t" + escaped(home);
}
std::string writingStep(std::string_view backup, std::string_view home) {
    return "writing\t" + escaped(backup) + "\t" + escaped(home);
}
std::string generatedStep(std::string_view name, std::string_view backup) {
    return "generated\t" + idText(dos::fileId(name)) + "\t" +
           std::to_string(dos::modifiedAt(name)) + "\t" + escaped(backup);
}

// True when the DOS name holds the very file that went aside.
bool isAside(const Entry& e, std::string_view dosName) {
    return e.aside.known && dos::fileId(dosName) == e.aside &&
           dos::modifiedAt(dosName) == e.asideAt;
}

// True when the backup holds the user's file: the very file the run set aside (a link or a
// folder too), or any regular file, as an interrupted run of any kind leaves it.
bool heldInBackup(const Entry& e) {
    return dos::fileId(e.backup).known &&
           (isAside(e, e.backup) || (!e.strict && dos::isRegular(e.backup)));
}

// Whether what stands at the name is the run's to take away. Once the run has noted that it
// writes there, everything but the user's own file is: the lock kept every other launcher out,
// so what the emulator put in the place of the generated file is the run's too. Without a
// record, only a regular file beside a backup, as an interrupted run leaves its generated file.
bool isTheRuns(const Entry& e, const dos::FileId& there, bool backup) {
    if (e.writing) return true;
    if (e.generated.known && there == e.generated && dos::modifiedAt(e.name) == e.generatedAt)
        return true;
    return !e.aside.known && backup && dos::isRegular(e.name);
}

// Once the run writes at the option file's name, whatever stands at another spelling of it is
// the run's too (the emulator's own spelling of the name, as a DOS program writes it): a run
// starts only with one file answering to the name. A cheats file's name is exact (strict).
// False when one of them stays.
bool clearSpellings(const Entry& e) {
    if (!e.writing || e.strict) return true;
    bool cleared = true;
    for (const std::string& other : dos::caseVariants(e.name))
        if (other != e.name && !isAside(e, other)) cleared = dos::removeFile(other) && cleared;
    return cleared;
}

// The user's file back at its name and the run's file gone. False when something is left
// where it stands while the user's file still waits in the backup.
bool settle(const Entry& e) {
    if (e.name.empty()) return true;
    if (!clearSpellings(e)) return false;
    const dos::FileId there = dos::fileId(e.name);
    if (there.known && isAside(e, e.name)) return true;  // the user's file is home
    const bool backup = heldInBackup(e);
    if (there.known) {
        if (!isTheRuns(e, there, backup)) return !backup;
        if (!dos::removeFile(e.name)) return false;
    }
    return !backup || dos::renameToExact(e.backup, e.name);
}

// Every entry of a record put in order, and the option file's own pair even when the record
// names it not (a record lost, or never written).
bool settleAll(RunRecord r, std::string_view cfgName, std::string_view backupName) {
    Entry& own = entryOf(r, dos::absolutePath(backupName));
    if (own.name.empty()) own.name = dos::absolutePath(cfgName);
    bool settled = true;
    for (const Entry& e : r.entries) settled = settle(e) && settled;
    return settled;
}

// A record whose files could not be put back in order is kept for the next try, marked: the
// user may set things right by hand meanwhile, so what stands at a name is no longer the run's
// on the record's word alone, only by its identity.
void keepLeft(dos::RunLock& lock) {
    const std::string record = lock.record();
    if (!record.ends_with("left\n")) (void)lock.setRecord(record + "left\n");
    lock.release(false);
}

dos::Result refuseRun(std::string_view why, std::string_view name) {
    Text<120> second(name);
    second += " is left as it was; ZUX-DOS was not started.";
    return dos::Result::failed(dos::lines({why, second}));
}

// Something answers to the option file's name after the user's file went aside (a name alike
// but for case, or one put there meanwhile): the generated file would go over it or through it.
// The user's file goes back to its very name when it can.
dos::Result refuseInTheWay(const Entry& e, std::string_view cfgName, std::string_view backupName) {
    Text<120> why("Another file answers to ");
    why += cfgName;
    why += ", beside your own.";
    if (!e.aside.known || dos::renameToExact(e.backup, e.name)) {
        optionRun.lock.release(true);
        return refuseRun(why, cfgName);
    }
    keepLeft(optionRun.lock);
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

// A cheats record's names are host paths taken as they stand: mGBA reads GAME.cheats alone,
// and a game.cheats beside it is another file of the user's, never reached through that name.
void claimExact(const RunRecord& r) {
    std::vector<std::string> names;
    for (const Entry& e : r.entries) {
        names.push_back(e.name);
        names.push_back(e.backup);
    }
    dos::addExactNames(names);
}

bool settleCheats(RunRecord r) {
    claimExact(r);
    bool settled = true;
    for (Entry& e : r.entries) {
        e.strict = true;
        // A kill while the run's file was written leaves its temporary file beside it.
        dos::removeStaleTemps(e.name);
        settled = settle(e) && settled;
    }
    return settled;
}

// The first backup of a record that still holds a file, for a message that says where.
std::string waitingBackup(const RunRecord& r) {
    for (const Entry& e : r.entries)
        if (dos::exists(e.backup)) return e.backup;
    return {};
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
    // The folder of any cartridge of the collection, whatever its name.
    const std::string lockFile = cheatsLock(dos::absolutePath(gamefile(session, "?")));
    // The lock is made before a run's first step and goes after its last: a folder without
    // one holds nothing of a run (and a start writes nothing there).
    if (!dos::exists(lockFile)) return {};
    dos::RunLock lock;
    const dos::RunLock::Take took = lock.take(lockFile);
    if (took == dos::RunLock::Take::held) return stillRunning("mGBA", "its cheats file");
    if (took != dos::RunLock::Take::taken) return {};
    if (settleCheats(parseRecord(lock.record())))
        lock.release(true);
    else
        keepLeft(lock);
    return {};
}

CheatsBegin elsewhere() {
    cheatsRun.lock.release(true);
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
    Text<120> optionFile = newname(session.exeName, "cfg");
    Text<120> backup = newname(session.exeName, "gfc");
    dos::removeStaleTemps(optionFile);
    dos::removeDeadRunFolders();
    dos::RunLock lock;
    // A run under way is another launcher's: its files are not an interrupted run's.
    dos::RunLock::Take took = lock.take(lockName(session));
    if (took == dos::RunLock::Take::held) return stillRunning(session.exeName, "its option file");
    if (took != dos::RunLock::Take::taken) {
        // Without a lock there is no record either: a regular backup is still put back.
        (void)settleAll(RunRecord{}, optionFile, backup);
        return cheats;
    }
    if (settleAll(parseRecord(lock.record()), optionFile, backup))
        lock.release(true);
    else
        keepLeft(lock);
    return cheats;
}

Text<120> userOptionFile(const Session& session) {
    const Text<120> cfgName = newname(session.exeName, "cfg");
    const Text<120> backupName = newname(session.exeName, "gfc");
    // A run's record is read, not waited for: the run may be another launcher's, in any folder.
    RunRecord r = parseRecord(dos::readRecord(lockName(session)));
    const Entry& e = entryOf(r, dos::absolutePath(backupName));
    if (heldInBackup(e)) return backupName;
    if (e.writing && !isAside(e, cfgName)) return {};
    return cfgName;
}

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

dos::Result beginrun(const Session& session, std::string_view cfgName,
                     std::string_view backupName) {
    optionRun.record = RunRecord{};
    if (optionRun.lock.take(lockName(session)) == dos::RunLock::Take::held)
        return dos::Result::failed(
            "ZUX-DOS is running from another launcher: wait until it has ended.");
    // The emulator holds the lock with us, and past us: the run is over when the emulator is.
    optionRun.lock.keepInPrograms();
    // A run starts from the files at rest: what an earlier run could not put back then is put
    // back first.
    if (!settleAll(parseRecord(optionRun.lock.record()), cfgName, backupName)) {
        keepLeft(optionRun.lock);
        Text<120> where("Your own option file waits as ");
        where += backupName;
        where += ".";
        Text<120> left(cfgName);
        left += " is left as it was; ZUX-DOS was not started.";
        const char* why = "An earlier run's option files could not be put back in order.";
        if (dos::exists(backupName)) return dos::Result::failed(dos::lines({why, where, left}));
        return dos::Result::failed(dos::lines({why, left}));
    }
    // The record exists before anything is moved, so that a start after a crash finds it.
    note("zuxl run");
    const std::string backup = dos::absolutePath(backupName);
    if (dos::exists(cfgName)) {
        if (dos::exists(backupName)) {
            // Only what is no backup is left there now, a link or a folder of someone's.
            optionRun.lock.release(true);
            Text<120> why(backupName);
            why += " is in the way of the option file backup.";
            return refuseRun(why, cfgName);
        }
        // Noted with its identity before it moves: a backup that is a link or a folder is
        // trusted only as the very file that went aside.
        note(asideStep(cfgName, backup, dos::absolutePath(cfgName)));
        if (dos::Result aside = dos::renameFile(cfgName, backupName); !aside) {
            std::string why = "Your option file could not be put aside: ";
            why += dos::utf8ToCp437(aside.reason);
            optionRun.lock.release(true);
            return refuseRun(why, cfgName);
        }
    }
    if (dos::exists(cfgName))
        return refuseInTheWay(entryOf(optionRun.record, backup), cfgName, backupName);
    // Noted before the file is made: a kill at any instant after it leaves nothing of the run's
    // at the name for good.
    note(writingStep(backup, dos::absolutePath(cfgName)));
    return {};
}

void notegenerated(std::string_view cfgName, std::string_view backupName) {
    note(generatedStep(cfgName, dos::absolutePath(backupName)));
}

dos::Result endrun(std::string_view cfgName, std::string_view backupName) {
    bool settled = true;
    for (const Entry& e : optionRun.record.entries) settled = settle(e) && settled;
    if (settled) {
        optionRun.lock.release(true);
        return {};
    }
    keepLeft(optionRun.lock);
    Text<120> what(cfgName);
    what += " could not be put back in order after the run.";
    Text<120> where("Your own option file is kept as ");
    where += backupName;
    if (dos::exists(backupName)) return dos::Result::failed(dos::lines({what, where}));
    return dos::Result::failed(what.str());
}

CheatsBegin begincheats(std::string_view cheatsName) {
    Guard& g = cheatsRun;
    g.record = RunRecord{};
    const std::string name(cheatsName), backup = cheatsBackup(cheatsName);
    dos::addExactNames({name, backup});
    const dos::RunLock::Take took = g.lock.take(cheatsLock(name));
    if (took == dos::RunLock::Take::held)
        return refusedCheats(
            "mGBA is running with codes from another launcher: wait until it has ended.");
    // A folder that takes no lock of ours takes no cheats file either.
    if (took != dos::RunLock::Take::taken) return {};
    g.lock.keepInPrograms();
    if (RunRecord earlier = parseRecord(g.lock.record()); !settleCheats(earlier)) {
        keepLeft(g.lock);
        const std::string why = "An earlier run's cheats files could not be put back in order.";
        const std::string waits = waitingBackup(earlier);
        if (waits.empty()) return refusedCheats(dos::lines({why, "The game was not run."}));
        return refusedCheats(
            dos::lines({why, "Your own cheats file waits as " + dos::shownName(waits) + ".",
                        "The game was not run."}));
    }
    // Every step is in the record before it is taken; where the record cannot be written, the
    // run's file goes elsewhere and nothing here moves.
    if (!note(g, "zuxl run")) return elsewhere();
    CheatsBegin begun;
    if (dos::exists(name)) {
        // Something of the user's at the backup's name, a file whose bytes cannot be read (a
        // link of another user's, a folder) or one that cannot be moved stays as it is.
        if (dos::exists(backup) ||
            !dos::readWhole(name, begun.userCheats, cart::largestCheatFile) ||
            !note(g, asideStep(name, backup, name)) || !dos::renameFile(name, backup))
            return elsewhere();
    }
    // A file put at the name meanwhile, or a record that cannot take the next step: the user's
    // file goes back and the run's file goes elsewhere.
    if (dos::exists(name) || !note(g, writingStep(backup, name))) {
        const Entry& e = entryOf(g.record, backup);
        if (!e.aside.known || dos::renameToExact(backup, name)) return elsewhere();
        keepLeft(g.lock);
        return refusedCheats(dos::lines({dos::shownName(name) + " could not be put back.",
                                         "Your own cheats file is kept as " +
                                             dos::shownName(backup) + "; the game was not run."}));
    }
    begun.outcome = CheatsBegin::Outcome::beside;
    return begun;
}

void notecheats(std::string_view cheatsName) {
    (void)note(cheatsRun, generatedStep(cheatsName, cheatsBackup(cheatsName)));
}

dos::Result endcheats(std::string_view cheatsName) {
    Guard& g = cheatsRun;
    if (!g.lock.isTaken()) return {};
    if (settleCheats(g.record)) {
        g.lock.release(true);
        return {};
    }
    keepLeft(g.lock);
    const std::string what =
        dos::shownName(cheatsName) + " could not be put back in order after the run.";
    const std::string backup = cheatsBackup(cheatsName);
    if (!dos::exists(backup)) return dos::Result::failed(what);
    return dos::Result::failed(
        dos::lines({what, "Your own cheats file is kept as " + dos::shownName(backup) + "."}));
}
