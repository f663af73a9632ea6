// The journal of a run that sets a user's file aside: one line a step, each line added before
// its step is taken, so that a start after a kill at any instant knows everything the run may
// have done. The journal only grows, and only whole lines count (a kill can cut the last one
// short). Its lines, each naming its entry by the backup:
//   zuxl run                                      a run begins
//   aside <device> <inode> <mtime> <backup> <name>   the user's file goes aside
//   writing <backup> <name>                       the run's own file goes to the name
//   generated <device> <inode> <mtime> <backup>   what the run wrote there, and when
//   left                                          the files could not be put back in order
// with tabs between the fields, and tab, line feed and backslash escaped in a name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/lock.h"

// One file of the user's that a run takes the place of, and what the run did to it so far.
struct JournalEntry {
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

// What a run has done: its journal and the entries it names.
struct RunRecord {
    std::string journal;
    std::vector<JournalEntry> entries;
};

// The record of a journal's text.
RunRecord parseRecord(std::string_view text);
// Adds one step, a line without its line feed, to the record.
void addStep(RunRecord& r, std::string_view line);
// The entry of a backup name, made when the record has none yet.
JournalEntry& entryOf(RunRecord& r, std::string_view backup);

// The lines of the steps.
inline constexpr std::string_view runStep = "zuxl run";
inline constexpr std::string_view leftStep = "left";
std::string asideStep(const dos::FileId& id, std::int64_t at, std::string_view backup,
                      std::string_view name);
std::string writingStep(std::string_view backup, std::string_view name);
std::string generatedStep(const dos::FileId& id, std::int64_t at, std::string_view backup);
// The journal with a last left line, once.
std::string withLeft(std::string journal);
