// Symbolic links, new files and the names of a folder with their kinds, for giving long-named
// cartridges DOS names. A folder is a DOS name, mapped as files.h maps it; a name inside a folder
// is the exact host name that listFolder gives, never mapped (a long name may hold a backslash).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/result.h"

namespace dos {

// One name of a folder, with what lies behind it.
struct FolderEntry {
    std::string name;                     // as the folder holds it
    bool link = false;                    // a symbolic link itself
    std::string target;                   // a link's target text, as stored in the link
    bool regular = false;                 // a regular file, itself or where its link leads
    std::uint64_t device = 0, inode = 0;  // of what it leads to; both 0 when it leads nowhere
};

// 0 when folder is a folder that can be listed (and, with write, changed); else the errno
// value that says why not (ENOENT, ENOTDIR, EACCES, EROFS, ...).
int folderProblem(std::string_view folder, bool write);

// What createNew did: made the file; found the name taken (by a file, a folder or a link,
// dangling or not), which it left as it was; or failed (errno set).
enum class Created { made, there, failed };

// A folder held open while its names are worked on: its DOS name is mapped once, and every
// name is then looked up in the folder it was when opened, so that work on thousands of names
// costs the calls to the system that the work needs and no look-up of the folder for each.
class OpenFolder {
   public:
    explicit OpenFolder(std::string_view folder);
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder();
    // 0 when the folder is open; else the errno value of the open.
    int problem() const { return fd_ < 0 ? why_ : 0; }
    // The entries, as listFolder gives them.
    [[nodiscard]] Result list(std::vector<FolderEntry>& entries) const;
    // Makes name a symbolic link holding target; never replaces anything that is there.
    [[nodiscard]] Result makeLink(std::string_view name, std::string_view target) const;
    // Makes name a new file holding bytes, as createNew does.
    [[nodiscard]] Created createNew(std::string_view name, std::string_view bytes) const;
    // Removes name only while it is a symbolic link holding target.
    [[nodiscard]] Result removeLink(std::string_view name, std::string_view target) const;
    // Reads up to n bytes from the start of the file name, following a link; got says how many
    // arrived.
    [[nodiscard]] Result readStart(std::string_view name, void* dest, std::size_t n,
                                   std::size_t& got) const;

   private:
    Created createByTempName(std::string_view name, std::string_view bytes) const;

    std::string path_;  // the host path, for the one step that needs a path
    int fd_ = -1;
    int why_ = 0;
    mutable bool byProc_ = false;  // a new file is named through /proc
};

// The entries of folder, without "." and "..", in directory order.
[[nodiscard]] Result listFolder(std::string_view folder, std::vector<FolderEntry>& entries);
// Makes name in folder a new file holding bytes, whole or not at all. The bytes go to a file of
// the folder that has no name yet (or, where the file system cannot make one, a private
// temporary file), which is then given the name by a hard link: a link never replaces what
// holds the name and never follows a symbolic link standing there.
[[nodiscard]] Created createNew(std::string_view folder, std::string_view name,
                                std::string_view bytes);
// The text of the symbolic link name in the folder open as dir (AT_FDCWD: the current folder, or
// name a path), whatever its length; "" when it is none or cannot be read.
std::string linkText(int dir, const char* name);
// True when both DOS names lead to the same file or folder.
bool sameFile(std::string_view a, std::string_view b);

}  // namespace dos
