// DOS file services on the host file system. Names are DOS names: "\" separates directories
// (a "/" is taken the same way), and every component is matched without regard to ASCII case
// when no exact match exists, so ZUXL.CFG, zuxl.cfg and Zuxl.Cfg are one file. A drive prefix
// such as "C:\" stands for the drive's folder (driveFolder); a drive-relative one ("C:",
// "C:GAME.GB", "C:CARTS\") for the drive's current folder, as DOSBox has it: the launcher's
// folder when it lies on that drive, else the drive's root. A file that is created replaces an
// existing case-variant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/result.h"

namespace dos {

// The host path of a DOS name: each existing component found as it is or, failing that, by
// case-insensitive match; components that do not exist are kept as written.
std::string hostPath(std::string_view dosName);
// The host folder of a DOS drive (its letter in either case): $ZUXL_DRIVE_<letter> when set and
// not empty, else for C: the launcher's folder "."; empty when the drive is not mapped.
std::string driveFolder(char letter);
// The host folder of a drive's current folder, the one a drive-relative name ("C:GAME.GB")
// starts from: "." (the launcher's folder) on the first drive that holds it, C: before the
// others, as DOSBox makes it current there; else the drive's root. Empty when not mapped.
std::string driveCurrentFolder(char letter);
// The absolute host path of a folder with its links resolved; empty when it cannot be found.
std::string realFolder(const std::string& folder);
// True when the host folder here (absolute, links resolved) lies in root or below it along
// names that DOS can say, so that it has a DOS name on a drive whose folder is root.
bool onDrive(const std::string& here, const std::string& root);
// The drive letter, in upper case, that a DOS name starts with ("C:\ZUX" gives 'C'), or 0.
char driveOf(std::string_view dosName);
// Names whose last component is found only as written from now on, never through the
// case-insensitive match (given as the launcher builds them; "/" and "\" and letter case
// alike). Replaces the names set before.
void setExactNames(const std::vector<std::string>& dosNames);
// Adds names to those found only as written, until the next setExactNames.
void addExactNames(const std::vector<std::string>& dosNames);
// 1-style existence test: true for a file, a directory or a symbolic link (dangling or not).
bool exists(std::string_view dosName);
// Renames; an existing target is not replaced.
[[nodiscard]] Result renameFile(std::string_view from, std::string_view to);
// Deletes a file.
[[nodiscard]] Result removeFile(std::string_view dosName);
// Size in bytes of a file, or -1 when its status cannot be read.
long long fileSize(std::string_view dosName);

// How a file stood: who it is (device and inode) and its size and times. A file written in place
// keeps who it is but not its size or times; a file put in its place is another.
struct FileStamp {
    bool known = false;  // false when there was no file to stamp
    std::uint64_t device = 0, inode = 0;
    long long size = 0;
    long long modified = 0, changed = 0;  // modification and status change, in nanoseconds
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// The stamp of the file a DOS name leads to (links followed).
FileStamp stampOf(std::string_view dosName);
// Whether the DOS name could be written now, replaced or in place; if not, why, as the system
// says it (or for a link of someone else's, "NAME is a link owned by another user").
[[nodiscard]] Result writable(std::string_view dosName);
// Reads the whole of a regular file of at most limit bytes into bytes. A symbolic link on the
// way is followed only where OutFile would write through it (the reader's own or its folder
// owner's): the bytes of a file that another user's link points at must not end up in a file
// of ours. Fails with the system's reason, "NAME is a link owned by another user", or "larger
// than N bytes".
[[nodiscard]] Result readWhole(std::string_view dosName, std::string& bytes, std::size_t limit);

// What readHead found: which step failed (errno then says why), the file's size and how many
// of the wanted bytes arrived (fewer only at the end of the file).
struct HeadRead {
    enum class Failed { none, open, size, read };
    Failed failed = Failed::none;
    long long size = -1;
    std::size_t got = 0;
};
// Reads the first n bytes of a file named as the directory search stored it (no DOS mapping)
// into dest, with four system calls: open, the size from where its end lies, one read from the
// start (repeated only when it comes short), close. Something other than a regular file that
// has taken the name fails instead of making the read wait.
[[nodiscard]] HeadRead readHead(const char* storedName, void* dest, std::size_t n);
// True when standard output goes to a terminal.
bool stdoutIsTerminal();
// Makes a write past the file-size limit fail with an error (EFBIG) instead of ending the
// program by signal, whatever it was started with: every program calls it first, so that a
// refused write is handled as one and the old content of a file goes back.
void ignoreFileSizeSignal();

// Directory search for a pattern such as "GAMES\*.gb": the directory part is mapped as a DOS
// name; the name part may hold * and ? and is matched without regard to case. Only regular
// files are found, no dot files, and only names in DOS 8.3 form (a base of 1–8 characters
// without a dot, a dot and an extension of 1–3 characters). Names are returned as stored on
// the disk, in directory order. With longNames, it also counts the matching regular files it
// left out for their names, but not those that a name it found leads to (a DOS-named link).
std::vector<std::string> findFiles(std::string_view pattern, long* longNames = nullptr);
// What a directory search left out, counted in the same read of the folder.
struct SearchCounts {
    long longNames = 0;  // as findFiles counts them
    // Regular files of names that match aside (no dot files), each file once, but not those
    // that a found name leads to.
    long aside = 0;
};
// findFiles, counting the long names and the files that match aside, a name pattern such as
// "*.gbc" for the pattern's own folder, whatever the form of their names.
std::vector<std::string> findFiles(std::string_view pattern, std::string_view aside,
                                   SearchCounts& counts);
// One read of a folder for a program's start: the directory search of findFiles with its
// counts, whether a file of the folder can be there at all (a scan of thousands of cartridges
// asks it for each description file, which is mostly not there), and the sweep of our
// temporary files left in it. The case-insensitive lookups in the folder that follow take its
// names from this read for as long as the folder stays as it is.
class FolderScan {
   public:
    FolderScan(std::string_view pattern, std::string_view aside);
    ~FolderScan();
    FolderScan(const FolderScan&) = delete;
    FolderScan& operator=(const FolderScan&) = delete;
    const std::vector<std::string>& found() const { return found_; }
    // The names found, moved out: found() holds none after.
    std::vector<std::string> takeFound() { return std::move(found_); }
    const SearchCounts& counts() const { return counts_; }
    // False when the folder, as read, holds no name that is the last component of dosName in
    // any case, so that opening it would have found nothing then; true when it could not be
    // read. dosName names a file of the pattern's folder.
    bool mayHold(std::string_view dosName) const;
    // What removeStaleTemps does for one file, for the files of the folder at once: each
    // temporary file of ours that the read found, that is provably dead and whose file is one
    // that ours says is (given the file's name as the temporary file's name holds it) goes.
    void removeStaleTemps(const std::function<bool(std::string_view name)>& ours) const;

   private:
    struct Read;
    std::vector<std::string> found_;
    SearchCounts counts_;
    std::unique_ptr<Read> read_;
};
// A stretch of a program's start reads each folder once: while the listings are held, the
// case-insensitive lookups and the sweeps of temporary files take a folder's names from the
// first read of it, however recent its last change, and the program's own changes reach that
// listing (a file it makes or deletes is taken in, a rename has it read again). What another
// process changes meanwhile is taken as changed after the stretch, as it could have been: the
// stretch is short and never waits for the user, and a listing held for over a second is read
// again all the same. Release drops every listing kept for the hold alone; one read once the
// folder's last change had settled stays, with the program's own changes, for as long as the
// folder's stamp stays the one after them (so a scan after a wait for the user reads the
// folder only when another process has changed it since).
void holdListings();
void releaseListings();
// The program's own change to a folder made other than through the functions here, which has
// the listings read again.
void changedFolders();
// True when name is in DOS 8.3 form and holds no character DOS forbids in a name (control
// bytes, a blank, \ / : * ? " < > | + , ; = [ ]).
bool isDosName(std::string_view name);
// True for a file name that DOS opens as a device, in any case and with any extension: CON,
// NUL, AUX, PRN, COM1-COM9, LPT1-LPT9, CLOCK$, and EMMXXXX0 and MSCD001 of DOSBox.
bool isDeviceName(std::string_view name);

// Deletes the temporary files that atomic replacements of dosName left behind when their
// program was stopped on the way: only files whose name carries our temporary file's mark, old
// enough and not locked by a writer. A replacement still being written, and any name a user
// could have chosen, is left alone.
void removeStaleTemps(std::string_view dosName);

// A file opened for reading. Text mode drops the carriage return of each CR LF pair and ends
// the file at a Ctrl-Z, as DOS did; binary mode gives the bytes as they are.
class InFile {
   public:
    InFile() = default;
    InFile(const InFile&) = delete;
    InFile& operator=(const InFile&) = delete;
    ~InFile();
    [[nodiscard]] bool open(std::string_view dosName, bool text);
    bool isOpen() const { return fp_ != nullptr; }
    // The next byte (0–255), or EOF.
    int getc();
    // fgets: reads up to size − 1 bytes, stopping after a line feed; false at end of file.
    bool gets(char* buf, int size);
    // Reads up to n bytes; returns how many arrived.
    std::size_t read(void* dest, std::size_t n);
    // The stamp of the open file (not known when none is open).
    FileStamp stamp() const;
    void close();

   private:
    std::FILE* fp_ = nullptr;
    bool text_ = false;
    bool ended_ = false;
};

// A file opened for writing. Text mode writes each line feed as CR LF.
// Replace mode is atomic: the bytes go to a temporary file in the same directory, and commit()
// flushes it to disk and renames it over the old file; without a successful commit the old
// file stays untouched. Where no temporary file can be made beside it (a folder that is not
// ours to write), or the file has other hard links that a rename would part from it, the file
// is written in place instead: at commit, all of it at once, synced, and on failure the old
// content, kept in memory, is written back. A replacement keeps the old file's owner and group;
// where it cannot (a user may not give a file away), the file is written in place too, and
// only where that is refused as well does the replacement become the writer's. Fresh mode is
// replace mode for a name that must not exist yet: create and commit fail, never replacing
// anything, when it does. Direct mode writes the file in place as the bytes come (a report
// that keeps what was written when the program stops).
// Every kind follows a symbolic link on the way only when it belongs to the writer or to the
// owner of its folder, as the kernel's protected_symlinks rule has it: a link planted by
// another user could otherwise make the write land on any file the writer may change.
class OutFile {
   public:
    enum class Kind { replace, fresh, direct };
    OutFile() = default;
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;
    ~OutFile();  // discards an uncommitted replacement
    // Why it fails is why the first step that failed did (the system's text, such as
    // "Permission denied", or "GAME.dat is a link owned by another user").
    [[nodiscard]] Result create(std::string_view dosName, bool text, Kind kind = Kind::replace);
    bool isOpen() const { return fp_ != nullptr; }
    // Each returns false once any write has failed.
    bool write(std::string_view bytes);
    bool printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Flushes; in replace mode also syncs and renames into place. Fails when anything failed
    // since create, for the reason of the first step that did; a file written in place whose
    // old content could not be put back says so too.
    [[nodiscard]] Result commit();
    // True when create failed because the name leads to a FIFO that no program reads: direct
    // mode would have waited for one.
    bool noReader() const { return noReader_; }

   private:
    std::FILE* fp_ = nullptr;
    bool text_ = false;
    bool ok_ = true;
    int why_ = 0;          // errno of the first failure
    std::string whyText_;  // or what to say instead of the system's text
    Kind kind_ = Kind::replace;
    bool noReader_ = false;
    bool open(std::string_view dosName, bool text, Kind kind);
    bool finish();
    Result outcome(bool good) const;
    std::string whyNot() const;
    bool noted(bool good);
    bool openTemp(bool had, unsigned mode, unsigned owner, unsigned group, bool& ownerKept);
    bool openInPlace();
    void inPlaceInstead();
    bool commitInPlace();
    void putBack(std::size_t changed);
    std::string target_, temp_;
    // Writing in place: the file, its old content, and the new one gathered in memory.
    int fd_ = -1;
    std::string old_;
    char* gathered_ = nullptr;
    std::size_t gatheredSize_ = 0;
};

}  // namespace dos
