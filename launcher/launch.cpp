// The emulator launch's guard of the user's option file: the file goes aside for a run and
// comes back after it, and a start puts back what a run that never finished left aside. A lock
// on a file beside the option file is held for the whole of a run, so no other launcher takes
// a running launcher's files for an interrupted run's; its record says what the run changed.
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "dos/cp437.h"
#include "dos/files.h"
#include "dos/lock.h"
#include "launcher/zl_scrn.h"
#include "launcher/zuxl.h"

namespace {

// What a run has changed so far: the user's option file set aside (its host name, so that it
// comes back under its own spelling) and the identity of the generated file.
struct RunRecord {
    std::string userFile;
    dos::FileId generated;
};

dos::RunLock runLock;
RunRecord running;

Text<120> lockName() {
    return newname(exeName, "lck");
}

std::string recordText(const RunRecord& r) {
    std::string text = "zuxl run\n";
    if (!r.userFile.empty()) text += "user " + r.userFile + "\n";
    if (r.generated.known)
        text += "generated " + std::to_string(r.generated.device) + " " +
                std::to_string(r.generated.inode) + "\n";
    return text;
}

std::uint64_t number(std::string_view& text) {
    while (!text.empty() && text[0] == ' ') text.remove_prefix(1);
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return ec == std::errc() ? n : 0;
}

// A line without its line feed is the rest of a record cut short (a full disk, a crash): it
// is not read.
RunRecord parseRecord(std::string_view text) {
    RunRecord r;
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;) {
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (line.substr(0, 5) == "user ") r.userFile = line.substr(5);
        if (line.substr(0, 10) == "generated ") {
            line.remove_prefix(10);
            r.generated.device = number(line);
            r.generated.inode = number(line);
            r.generated.known = r.generated.inode != 0;
        }
    }
    return r;
}

bool isGenerated(std::string_view name, const RunRecord& r) {
    return r.generated.known && dos::fileId(name) == r.generated;
}

// The user's option file back from the backup: the generated file beside it goes first (the
// one of the record, or any when nothing is recorded, as a run that kept no record left it).
// False when a file is left where it stands.
bool putBack(std::string_view cfgName, std::string_view backupName, const RunRecord& r) {
    if (dos::fileId(cfgName).known) {
        if (r.generated.known && !isGenerated(cfgName, r)) return false;
        if (!dos::removeFile(cfgName)) return false;
    }
    std::string_view home = r.userFile.empty() ? cfgName : std::string_view(r.userFile);
    return dos::renameFile(backupName, home);
}

void refuseRun(std::string_view why, std::string_view name) {
    Text<120> second(name);
    second += " is left as it was; ZUX-DOS was not started.";
    alertbox({why, second});
}

// The record only sharpens the recovery after a run that never finished (the generated file
// by its identity, the user's file under its own spelling); without one the recovery still
// puts the user's file back. A record that cannot be written therefore never stops a run, nor
// does a lock that could not be taken, which leaves nothing to write the record to.
void keeprecord() {
    (void)runLock.setRecord(recordText(running));
}

}  // namespace

void recoverOptionFile() {
    Text<120> optionFile = newname(exeName, "cfg");
    Text<120> backup = newname(exeName, "gfc");
    dos::removeStaleTemps(optionFile);
    dos::RunLock lock;
    // A run under way is another launcher's: its files are not an interrupted run's.
    dos::RunLock::Take took = lock.take(lockName());
    if (took == dos::RunLock::Take::held) return;
    RunRecord left = parseRecord(lock.record());
    bool settled = true;
    // Only a regular file is a backup: a folder or a link of that name never was one.
    if (dos::isRegular(backup))
        settled = putBack(optionFile, backup, left);
    else if (isGenerated(optionFile, left))
        settled = dos::removeFile(optionFile);  // the user had no file of their own
    // A record that could not be settled is kept for the next start.
    lock.release(settled && took == dos::RunLock::Take::taken);
}

bool beginrun(std::string_view cfgName, std::string_view backupName) {
    running = RunRecord{};
    if (runLock.take(lockName()) == dos::RunLock::Take::held) {
        alertbox({"ZUX-DOS is running from another launcher: wait until it has ended."});
        return false;
    }
    // The record exists before anything is moved, so that a start after a crash finds it.
    keeprecord();
    if (dos::fileId(cfgName).known) {
        if (!dos::fileId(backupName).known) {
            std::string home = dos::hostPath(cfgName);
            if (!dos::renameFile(cfgName, backupName)) {
                std::string why = "Your option file could not be put aside: ";
                why += dos::utf8ToCp437(std::strerror(errno));
                runLock.release(true);
                refuseRun(why, cfgName);
                return false;
            }
            running.userFile = home;
            keeprecord();
        } else if (!dos::isRegular(backupName)) {
            // Something that is no backup holds the backup's name: the user's file could not
            // go aside, and the generated file would take its place.
            runLock.release(true);
            Text<120> why(backupName);
            why += " is in the way of the option file backup.";
            refuseRun(why, cfgName);
            return false;
        }
        // A regular backup is the user's file from an interrupted run: it stays as it is.
    }
    return true;
}

void notegenerated(std::string_view cfgName) {
    running.generated = dos::fileId(cfgName);
    keeprecord();
}

void endrun(std::string_view cfgName, std::string_view backupName) {
    bool settled = true;
    if (dos::isRegular(backupName)) {
        settled = putBack(cfgName, backupName, running);
    } else if (isGenerated(cfgName, running)) {
        settled = dos::removeFile(cfgName);
    }
    if (!settled) {
        Text<120> where("Your own option file is kept as ");
        where += backupName;
        alertbox({"The option file of the run could not be put back in order.", where});
    }
    runLock.release(settled);
}
