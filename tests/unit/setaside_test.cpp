// The guard of a file set aside during a run, under both of its policies: the emulator's option
// file (refuse the run: a DOS name, answering under any spelling) and mGBA's cheats file (send
// the run's file elsewhere: a host path taken exactly). And the journal its lock holds.
#include "launcher/setaside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dos/lock.h"
#include "launcher/journal.h"
#include "tests/unit/launcher_fixture.h"

using launchertest::readFile;
using launchertest::writeFile;
namespace fs = std::filesystem;

namespace {

using Policy = SetAside::Policy;
using Outcome = SetAside::Outcome;
using Stop = SetAside::Stop;

// The files of a guard, relative to the test's folder.
struct Names {
    std::string name, backup, lock, variant;  // variant: the name alike but for case
};

Names namesOf(Policy policy) {
    if (policy == Policy::refuse)
        return {"zux-dos.cfg", "zux-dos.gfc", "zux-dos.lck", "ZUX-DOS.CFG"};
    return {"GAME1.cheats", "GAME1.cheats.zuxl", "zuxl-mgba.lck", "game1.cheats"};
}

// The guard as the launcher makes it: DOS names for the option file, host paths for mGBA's.
SetAside guardOf(Policy policy) {
    const Names n = namesOf(policy);
    if (policy == Policy::refuse) return SetAside(policy, n.name, n.backup, n.lock);
    return SetAside(policy, dos::absolutePath(n.name), dos::absolutePath(n.backup),
                    dos::absolutePath(n.lock));
}

// The folder, a line a name, "name: bytes" for a file and "name/" for a folder, without the
// lock's file.
std::string folderState(const std::string& lock) {
    std::vector<std::string> lines;
    for (const auto& e : fs::recursive_directory_iterator(".")) {
        const std::string name = e.path().lexically_relative(".").string();
        if (name.starts_with(lock)) continue;
        lines.push_back(e.is_directory() ? name + "/" : name + ": " + readFile(e.path()));
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

bool there(const std::string& name) {
    return fs::exists(fs::symlink_status(name));
}

struct Expect {
    Outcome outcome;
    Stop stop;
};

struct Case {
    const char* name;
    std::function<void(const Names&)> make;
    bool heldByAnother = false;
    Expect refuse, elsewhere;
};

class SetAsideGuard : public launchertest::LauncherTest {};

TEST_F(SetAsideGuard, EachPolicyFreesTheNameOrLeavesTheFolderAsItWas) {
    const auto userFile = [](const Names& n) { writeFile(n.name, "mine\n"); };
    const std::vector<Case> cases = {
        {"no file of the user's",
         [](const Names&) {},
         false,
         {Outcome::free, Stop::none},
         {Outcome::free, Stop::none}},
        {"the user's file",
         userFile,
         false,
         {Outcome::free, Stop::none},
         {Outcome::free, Stop::none}},
        // A regular file there is an interrupted run's backup to the option file's guard: only
        // what is no backup stays in the way.
        {"a folder of the user's at the backup's name",
         [](const Names& n) {
             writeFile(n.name, "mine\n");
             writeFile(n.backup + "/inside", "mine too\n");
         },
         false,
         {Outcome::refused, Stop::backupTaken},
         {Outcome::elsewhere, Stop::backupTaken}},
        {"another run holds the lock",
         userFile,
         true,
         {Outcome::refused, Stop::held},
         {Outcome::refused, Stop::held}},
        // A run that needs the name goes on unrecorded; one that can do without does nothing.
        {"no lock can be made (a folder at its name)",
         [](const Names& n) {
             writeFile(n.name, "mine\n");
             fs::create_directory(n.lock);
         },
         false,
         {Outcome::free, Stop::none},
         {Outcome::elsewhere, Stop::unrecorded}},
        // A DOS name answers under any spelling, a host path only as it stands.
        {"a name alike but for case beside the user's file",
         [](const Names& n) {
             writeFile(n.name, "mine\n");
             writeFile(n.variant, "also mine\n");
         },
         false,
         {Outcome::refused, Stop::inTheWay},
         {Outcome::free, Stop::none}},
        // The earlier run noted that it writes at the name, and a folder of files stands there.
        {"an earlier run's files that cannot be put back",
         [](const Names& n) {
             writeFile(n.backup, "mine\n");
             writeFile(n.name + "/inside", "kept\n");
             writeFile(n.lock, "zuxl run\nwriting\t" + dos::absolutePath(n.backup) + "\t" +
                                   dos::absolutePath(n.name) + "\n");
         },
         false,
         {Outcome::refused, Stop::earlierLeft},
         {Outcome::refused, Stop::earlierLeft}},
    };
    for (const Case& c : cases)
        for (Policy policy : {Policy::refuse, Policy::elsewhere}) {
            SCOPED_TRACE(std::string(c.name) +
                         (policy == Policy::refuse ? ", refusing" : ", going elsewhere"));
            for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
            const Names n = namesOf(policy);
            c.make(n);
            const std::string before = folderState(n.lock);
            dos::RunLock other;
            if (c.heldByAnother) {
                ASSERT_EQ(other.take(n.lock), dos::RunLock::Take::taken);
            }
            const Expect expect = policy == Policy::refuse ? c.refuse : c.elsewhere;

            SetAside guard = guardOf(policy);
            const SetAside::Begun begun = guard.begin();
            EXPECT_EQ(begun.outcome, expect.outcome);
            EXPECT_EQ(begun.stop, expect.stop);
            if (begun.outcome != Outcome::free) {
                EXPECT_EQ(folderState(n.lock), before);
                if (begun.stop == Stop::earlierLeft) {
                    EXPECT_EQ(begun.waiting, dos::absolutePath(n.backup));
                }
                EXPECT_TRUE(guard.end());  // nothing to put back
                EXPECT_EQ(folderState(n.lock), before);
                continue;
            }
            EXPECT_FALSE(there(n.name));
            writeFile(n.name, "the run's\n");
            guard.noteWritten();
            EXPECT_TRUE(guard.end());
            EXPECT_EQ(folderState(n.lock), before);
            EXPECT_FALSE(there(n.lock) && !fs::is_directory(n.lock)) << "the lock's file stays";
        }
}

TEST(RunJournal, NamesWithTabsLineFeedsAndBackslashesComeBackAsTheyWere) {
    const std::string backup = "/a\\b\tc\nd.gfc", name = "/a\\b\tc\nd.cfg";
    dos::FileId id;
    id.known = true;
    id.device = 7;
    id.inode = 12345;
    const RunRecord r =
        parseRecord(std::string(runStep) + "\n" + asideStep(id, -3, backup, name) + "\n" +
                    writingStep(backup, name) + "\n" + generatedStep(id, 99, backup) + "\n");
    ASSERT_EQ(r.entries.size(), 1u);
    const JournalEntry& e = r.entries[0];
    EXPECT_EQ(e.backup, backup);
    EXPECT_EQ(e.name, name);
    EXPECT_EQ(e.aside, id);
    EXPECT_EQ(e.asideAt, -3);
    EXPECT_TRUE(e.writing);
    EXPECT_EQ(e.generated, id);
    EXPECT_EQ(e.generatedAt, 99);
}

TEST(RunJournal, OnlyWholeLinesCountAndLeftEndsTheRunsClaimOnTheName) {
    const std::string writing = writingStep("/f.gfc", "/f.cfg");
    struct Journal {
        const char* name;
        std::string text;
        bool writing;
    };
    const Journal journals[] = {
        {"a whole line", writing + "\n", true},
        {"a line cut short by a kill", writing, false},
        {"a line cut short in its fields", writing.substr(0, writing.size() - 3) + "\n", true},
        {"left after it", withLeft(writing + "\n"), false},
        {"a line of too few fields", "writing\t/f.gfc\n", false},
    };
    for (const Journal& j : journals) {
        SCOPED_TRACE(j.name);
        RunRecord r = parseRecord(j.text);
        EXPECT_EQ(entryOf(r, "/f.gfc").writing, j.writing);
    }
    EXPECT_EQ(withLeft(withLeft("zuxl run\n")), "zuxl run\nleft\n");
}

}  // namespace
