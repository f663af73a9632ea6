// A user's file set aside for a run, as one transaction under a lock whose record names each
// step before it is taken: `settle` puts one entry in order, and serves the end of a run, the
// start after a kill and the next run alike.
#include "launcher/setaside.h"

#include <utility>
#include <vector>

#include "dos/files.h"

namespace {

// True when the DOS name holds the very file that went aside.
bool isAside(const JournalEntry& e, std::string_view dosName) {
    return e.aside.known && dos::fileId(dosName) == e.aside &&
           dos::modifiedAt(dosName) == e.asideAt;
}

// True when the backup holds the user's file: the very file the run set aside (a link or a
// folder too), or any regular file, as an interrupted run of any kind leaves it.
bool heldInBackup(const JournalEntry& e) {
    return dos::fileId(e.backup).known &&
           (isAside(e, e.backup) || (!e.strict && dos::isRegular(e.backup)));
}

// Whether what stands at the name is the run's to take away. Once the run has noted that it
// writes there, everything but the user's own file is: the lock kept every other launcher out,
// so what the emulator put in the place of the generated file is the run's too. Without a
// record, only a regular file beside a backup, as an interrupted run leaves its generated file.
bool isTheRuns(const JournalEntry& e, const dos::FileId& there, bool backup) {
    if (e.writing) return true;
    if (e.generated.known && there == e.generated && dos::modifiedAt(e.name) == e.generatedAt)
        return true;
    return !e.aside.known && backup && dos::isRegular(e.name);
}

// Once the run writes at the option file's name, whatever stands at another spelling of it is
// the run's too (the emulator's own spelling of the name, as a DOS program writes it): a run
// starts only with one file answering to the name. A cheats file's name is exact (strict).
// False when one of them stays.
bool clearSpellings(const JournalEntry& e) {
    if (!e.writing || e.strict) return true;
    bool cleared = true;
    for (const std::string& other : dos::caseVariants(e.name))
        if (other != e.name && !isAside(e, other)) cleared = dos::removeFile(other) && cleared;
    return cleared;
}

// The user's file back at its name and the run's file gone. False when something is left
// where it stands while the user's file still waits in the backup.
bool settle(const JournalEntry& e) {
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

// A record whose files could not be put back in order is kept for the next try, marked: the
// user may set things right by hand meanwhile, so what stands at a name is no longer the run's
// on the record's word alone, only by its identity.
void keepLeft(dos::RunLock& lock) {
    const std::string record = lock.record();
    if (std::string left = withLeft(record); left != record) (void)lock.setRecord(left);
    lock.release(false);
}

// An exact record's names are host paths taken as they stand: mGBA reads GAME.cheats alone,
// and a game.cheats beside it is another file of the user's, never reached through that name.
void claimExact(const RunRecord& r) {
    std::vector<std::string> names;
    for (const JournalEntry& e : r.entries) {
        names.push_back(e.name);
        names.push_back(e.backup);
    }
    dos::addExactNames(names);
}

// The first backup of a record that still holds a file, for a message that says where.
std::string waitingBackup(const RunRecord& r) {
    for (const JournalEntry& e : r.entries)
        if (dos::exists(e.backup)) return e.backup;
    return {};
}

// Some stops refuse the run whatever the policy: another run's files, or the user's, stand
// where a run would go.
bool refusesAlways(SetAside::Stop stop) {
    return stop == SetAside::Stop::held || stop == SetAside::Stop::earlierLeft ||
           stop == SetAside::Stop::keptAside;
}

}  // namespace

SetAside::SetAside(Policy policy, std::string name, std::string backup, std::string lockFile)
    : policy_(policy),
      name_(std::move(name)),
      backup_(std::move(backup)),
      lockFile_(std::move(lockFile)) {}

// The record names the files by host paths, as a start in any folder finds them.
std::string SetAside::home() const {
    return exact() ? name_ : dos::absolutePath(name_);
}

std::string SetAside::away() const {
    return exact() ? backup_ : dos::absolutePath(backup_);
}

bool SetAside::note(std::string_view line) {
    record_.journal += line;
    record_.journal += '\n';
    addStep(record_, line);
    return lock_.setRecord(record_.journal);
}

// A step in the record before it is taken; true when the run may take it. A record that cannot
// be written stops no run that needs the name (nor does a lock that could not be taken, which
// leaves nothing to write to): it only sharpens the recovery, which without one still puts a
// regular file of the user's back.
bool SetAside::recorded(std::string_view line) {
    return note(line) || policy_ == Policy::refuse;
}

// Every entry of a record put in order, and for a DOS name its own pair even when the record
// names it not (a record lost, or never written).
bool SetAside::settleRecord(RunRecord r) const {
    if (exact()) {
        claimExact(r);
    } else {
        JournalEntry& own = entryOf(r, away());
        if (own.name.empty()) own.name = home();
    }
    bool settled = true;
    for (JournalEntry& e : r.entries) {
        if (exact()) {
            e.strict = true;
            // A kill while the run's file was written leaves its temporary file beside it.
            dos::removeStaleTemps(e.name);
        }
        settled = settle(e) && settled;
    }
    return settled;
}

// A begin that stops with nothing of the user's moved (or moved back): the lock goes.
SetAside::Begun SetAside::givenUp(Stop stop) {
    lock_.release(true);
    Begun begun;
    begun.stop = stop;
    begun.outcome = policy_ == Policy::elsewhere ? Outcome::elsewhere : Outcome::refused;
    return begun;
}

// Something answers to the name after the user's file went aside (a name alike but for case,
// or one put there meanwhile), or the record cannot take the next step: the run's file would
// go over it or through it. The user's file goes back to its very name when it can.
SetAside::Begun SetAside::putBack() {
    const JournalEntry& e = entryOf(record_, away());
    if (!e.aside.known || dos::renameToExact(e.backup, e.name)) return givenUp(Stop::inTheWay);
    keepLeft(lock_);
    Begun begun;
    begun.outcome = Outcome::refused;
    begun.stop = Stop::keptAside;
    return begun;
}

SetAside::Begun SetAside::begin(std::size_t readUpTo) {
    record_ = RunRecord{};
    freed_ = false;
    Begun begun;
    if (exact()) dos::addExactNames({name_, backup_});
    const dos::RunLock::Take took = lock_.take(lockFile_);
    if (took == dos::RunLock::Take::held) begun.stop = Stop::held;
    // A folder that takes no lock of ours takes no file of the run's either.
    if (took == dos::RunLock::Take::failed && exact()) begun.stop = Stop::unrecorded;
    if (begun.stop != Stop::none) {
        begun.outcome = refusesAlways(begun.stop) ? Outcome::refused : Outcome::elsewhere;
        return begun;
    }
    // The emulator holds the lock with us, and past us: the run is over when the emulator is.
    lock_.keepInPrograms();
    // A run starts from the files at rest: what an earlier run could not put back then is put
    // back first.
    if (RunRecord earlier = parseRecord(lock_.record()); !settleRecord(earlier)) {
        keepLeft(lock_);
        begun.outcome = Outcome::refused;
        begun.stop = Stop::earlierLeft;
        begun.waiting = waitingBackup(earlier);
        return begun;
    }
    // The record exists before anything is moved, so that a start after a crash finds it.
    if (!recorded(runStep)) return givenUp(Stop::unrecorded);
    if (dos::exists(name_)) {
        // Something of the user's at the backup's name stays as it is, and so does a file
        // whose bytes the run needs but cannot read (a link of another user's, a folder).
        if (dos::exists(backup_)) return givenUp(Stop::backupTaken);
        if (readUpTo != 0 && !dos::readWhole(name_, begun.userBytes, readUpTo))
            return givenUp(Stop::notAside);
        // Noted with its identity before it moves: a backup that is a link or a folder is
        // trusted only as the very file that went aside. Its inode alone would not do: once
        // the file is gone its number may be given to another (a link planted at the backup's
        // name), so the time its bytes last changed, which a rename keeps, goes with it.
        if (!recorded(asideStep(dos::fileId(name_), dos::modifiedAt(name_), away(), home())))
            return givenUp(Stop::unrecorded);
        if (dos::Result aside = dos::renameFile(name_, backup_); !aside) {
            Begun notAside = givenUp(Stop::notAside);
            notAside.reason = aside.reason;
            return notAside;
        }
    }
    // Noted before the file is made: a kill at any instant after it leaves nothing of the run's
    // at the name for good.
    if (dos::exists(name_) || !recorded(writingStep(away(), home()))) return putBack();
    freed_ = true;
    begun.outcome = Outcome::free;
    return begun;
}

void SetAside::noteWritten() {
    (void)note(generatedStep(dos::fileId(name_), dos::modifiedAt(name_), away()));
}

bool SetAside::end() {
    if (!freed_) return true;
    freed_ = false;
    if (settleRecord(record_)) {
        lock_.release(true);
        return true;
    }
    keepLeft(lock_);
    return false;
}

bool SetAside::recover() {
    // Every step of an exact record is in it, and its lock is made before a run's first step
    // and goes after its last: a folder without one holds nothing of a run (and a start writes
    // nothing there).
    if (exact() && !dos::exists(lockFile_)) return true;
    // A run under way is another launcher's: its files are not an interrupted run's.
    const dos::RunLock::Take took = lock_.take(lockFile_);
    if (took == dos::RunLock::Take::held) return false;
    if (took != dos::RunLock::Take::taken) {
        // Without a lock there is no record either: a regular backup is still put back.
        if (!exact()) (void)settleRecord(RunRecord{});
        return true;
    }
    if (settleRecord(parseRecord(lock_.record())))
        lock_.release(true);
    else
        keepLeft(lock_);
    return true;
}

std::string SetAside::userFile() const {
    // A run's record is read, not waited for: the run may be another launcher's, in any folder.
    RunRecord r = parseRecord(dos::readRecord(lockFile_));
    const JournalEntry& e = entryOf(r, away());
    if (heldInBackup(e)) return backup_;
    if (e.writing && !isAside(e, name_)) return {};
    return name_;
}
