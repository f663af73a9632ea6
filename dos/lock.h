// The platform's part of the emulator run's safety: an advisory lock held on a file of ours
// for the whole of a run (the kernel drops it when the process dies, however it dies), a small
// record kept in that file, and the identity of a file, to tell a file we wrote from one put
// in its place by someone else.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Who a file is: its device and inode, which a write in place keeps and a rename carries
// along. A name that is not there has an identity with known false.
struct FileId {
    bool known = false;
    std::uint64_t device = 0, inode = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};

// The identity of a DOS name itself (a symbolic link is not followed).
FileId fileId(std::string_view dosName);
// When the bytes of the file of a DOS name itself last changed, in nanoseconds since the epoch;
// 0 when it is not there. With the identity, it tells a file from a later one that the file
// system gave the same inode number.
std::int64_t modifiedAt(std::string_view dosName);
// True when the DOS name itself is a regular file (a symbolic link, even to a file, is not).
bool isRegular(std::string_view dosName);
// The host path of a DOS name from the root of the file system, so that a record names the
// same file for a launcher in any folder (relative only when the current folder's own path
// holds a backslash, which a DOS name cannot say).
std::string absolutePath(std::string_view dosName);
// Renames the file of a DOS name to a host name taken exactly as it stands (no case matching),
// never over anything there: a file goes back to the very name it had. False on failure.
[[nodiscard]] bool renameToExact(std::string_view from, std::string_view hostName);
// The host paths of the files in the folder of a host path whose names are its name but for
// case (itself among them when it is there), in directory order.
std::vector<std::string> caseVariants(std::string_view hostPath);
// The record in the lock file of that DOS name as it stands, whoever holds the lock; empty
// when there is none. Its last line may be cut short by a write under way.
std::string readRecord(std::string_view dosName);

// The locks of a run, which every program started while they are held holds too
// (runProgram): a flock lock belongs to the open file, which the program keeps open, so a run
// is over when its program has ended, not when the launcher has (killed, say). The program
// sees these few files open beside its standard streams; none of them is the user's.
void keepInPrograms(int fd);
void dropFromPrograms(int fd);
// The descriptors of those locks, in ascending order.
std::vector<int> keptInPrograms();

// An exclusive advisory lock on a file of the given DOS name, created when missing.
class RunLock {
   public:
    enum class Take { taken, held, failed };  // held: another process holds it
    RunLock() = default;
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
    ~RunLock();  // releases, keeping the file
    // Takes the lock without waiting.
    [[nodiscard]] Take take(std::string_view dosName);
    // Takes the lock without waiting on a file that is there already and is not ours to
    // delete (another user's, or a user's file itself): it is only opened for reading, and
    // release leaves it where it is.
    [[nodiscard]] Take takeExisting(std::string_view dosName);
    bool isTaken() const { return fd_ >= 0; }
    // The file's content, the record of the last holder; empty when none.
    std::string record() const;
    // Replaces the record and syncs it to the disk. False on failure. A record that only
    // grows is never seen shorter than it was, by a reader or after a kill.
    [[nodiscard]] bool setRecord(std::string_view text);
    // Makes the lock one of a run's, held by the programs started while it is taken.
    void keepInPrograms();
    // Releases the lock; with deleteFile, deletes the file first (still holding it).
    void release(bool deleteFile);

   private:
    int fd_ = -1;
    bool keep_ = false;  // taken by takeExisting
    std::string path_;
};

}  // namespace dos
