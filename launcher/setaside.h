// A user's file set aside for a run: the file goes to its backup's name for the run and comes
// back after it, under a lock held from begin to end (and by the programs started meanwhile,
// for as long as they live), whose record (launcher/journal.h) says what the run changed; a
// start puts back what a run that never finished left aside. The emulator's option file and
// mGBA's cheats file beside the cartridge are each one, under a policy of their own.
#pragma once

#include <cstddef>
#include <string>

#include "dos/lock.h"
#include "launcher/journal.h"

class SetAside {
   public:
    // What a run does when it cannot free the name with every step in the record.
    enum class Policy {
        // The run needs the name (the emulator's option file, a DOS name that answers under any
        // spelling): what keeps the user's file from going aside refuses the run, and a step
        // the record cannot hold is taken all the same, so a start puts a regular file at the
        // backup's name back even without a record.
        refuse,
        // The run can do without it (mGBA's cheats file, a host path taken exactly as it
        // stands: a name alike but for case is another file): every step is in the record
        // before it is taken, and whatever keeps the name from being freed so leaves the
        // user's file where it is, the run's file going elsewhere.
        elsewhere,
    };
    enum class Outcome {
        free,       // the name is free for the run's file
        elsewhere,  // nothing moved, the lock is not held: the run's file goes elsewhere
        refused,    // the run must not go on
    };
    // Why a begin did not free the name.
    enum class Stop {
        none,
        held,         // another run (of any launcher) holds the lock
        earlierLeft,  // an earlier run's files could not be put back in order; nothing moved
        backupTaken,  // something stands at the backup's name beside the user's file
        notAside,     // the user's file could not be read or moved (reason says why)
        unrecorded,   // the lock could not be taken, or the record could not take a step
        inTheWay,     // something answers to the name once the user's file went aside; the
                      // user's file is back at its name when it went aside
        keptAside,    // and the user's file could not go back: it waits at the backup's name
    };
    struct Begun {
        Outcome outcome = Outcome::elsewhere;
        Stop stop = Stop::none;
        std::string reason;     // notAside: why, as the file services say it
        std::string waiting;    // earlierLeft: the first backup that still holds a file
        std::string userBytes;  // free, with readUpTo: the bytes of the user's file, if any
    };

    // The guard of the file at name, set aside at backup under a lock on the file lockFile.
    SetAside(Policy policy, std::string name, std::string backup, std::string lockFile);

    const std::string& name() const { return name_; }
    const std::string& backup() const { return backup_; }

    // Frees the name for the run's file: puts back first what an earlier run left, then sets
    // the user's file aside. With readUpTo, the user's file goes aside only when its bytes (up
    // to readUpTo) can be read, and the result holds them.
    [[nodiscard]] Begun begin(std::size_t readUpTo = 0);
    // Notes the run's file just written at the name.
    void noteWritten();
    // Takes away whatever the run left at the name (under any spelling, for a DOS name) and
    // puts the user's file back under its own; false when something is left out of order, kept
    // in the record for the next start. True at once after a begin that did not free the name.
    [[nodiscard]] bool end();
    // Puts back what a run that never finished left aside; false, leaving everything as it is,
    // when a run still under way (its emulator alive) holds the lock.
    [[nodiscard]] bool recover();
    // The file that holds the user's file now, as any launcher's run may have it: the name,
    // the backup while a run has the file aside, empty when the user has none, as while a run
    // has its own file at the name.
    std::string userFile() const;

   private:
    bool exact() const { return policy_ == Policy::elsewhere; }
    std::string home() const;
    std::string away() const;
    bool note(std::string_view line);
    bool recorded(std::string_view line);
    bool settleRecord(RunRecord r) const;
    Begun givenUp(Stop stop);
    Begun putBack();

    Policy policy_;
    std::string name_, backup_, lockFile_;
    dos::RunLock lock_;
    RunRecord record_;
    bool freed_ = false;  // begin freed the name, and end has not yet put the files back
};
