// The command interpreter stand-in: starts a program with an argument list, without any
// shell, so every argument arrives literally.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/result.h"

namespace dos {

struct RunResult {
    bool started = false;  // false: not found, not executable, or could not be started
    int status = -1;       // exit status when started and it ended normally
    std::string error;     // why it could not be started
    int signal = 0;        // the signal that ended it, 0 when it exited
    // The last line it wrote to its standard error, without its line end, as CP437 that shows
    // it as the locale spells it (control bytes as blanks).
    std::string lastError;
    // True when it started and then exited with a status other than 0 or died by a signal.
    bool failed() const { return started && (status != 0 || signal != 0); }
};

// The host path of the program to start: a name with a directory part is mapped as a DOS name;
// a bare name is looked for in the current directory (without regard to case), then on PATH.
// Empty when nothing executable is found.
std::string findProgram(std::string_view program);

// Whether the program of that name can be started, natively (findProgram) or, with underDos,
// by DOSBox (the DOS name itself, a file DOSBox can read); checked before anything of a run is
// written. Fails with the reason "not found" when nothing of the name is there, else with
// why it cannot run, in a few words.
[[nodiscard]] Result canStart(std::string_view program, bool underDos);

// Runs program with args; stdinText is its standard input, its standard output is discarded
// (with withOutput it goes where its standard error goes), its standard error goes to a private
// file whose last line comes back in the result; it inherits no other descriptor. The console
// leaves full-screen mode for the run, takes it up again afterwards and repaints the whole screen.
// The program has our environment, each NAME=value of environment put in place of the name's.
// Waits for the program to end.
[[nodiscard]] RunResult runProgram(std::string_view program, const std::vector<std::string>& args,
                                   std::string_view stdinText, bool withOutput = false,
                                   const std::vector<std::string>& environment = {});

// The file a host path leads to when its last component is a symbolic link (one link to another
// followed too, at most eight): the target, taken from the folder of the link that holds it; the
// path itself when it is no link or leads nowhere.
std::string followLinks(const std::string& path);

// Makes a host folder (mode 0700) where nothing stands; true when a folder stands there after.
bool ensureFolder(const std::string& path);
// True when a host path leads to a folder.
bool isFolder(const std::string& path);

// The name of a signal ("SIGSEGV"), or its number when it has none.
std::string signalName(int sig);
// True when the program ended by SIGABRT, as the C library ends a program that found its own
// memory in disorder (a block freed twice) and as abort() does.
bool endedByAbort(const RunResult& result);

// A private folder for the files of one run (mode 0700, under TMPDIR or /tmp), removed with
// everything in it when the object goes. A lock file inside is held for the folder's life, so
// that a folder its launcher left when it died is known as such (removeDeadRunFolders).
class RunFolder {
   public:
    RunFolder() = default;
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    ~RunFolder();
    // Makes the folder.
    [[nodiscard]] Result create();
    // The folder's host path; empty before create().
    const std::string& dir() const { return dir_; }
    // The host path of a file name inside the folder.
    std::string path(std::string_view name) const;
    // Writes bytes as the file name inside the folder.
    [[nodiscard]] Result writeFile(std::string_view name, std::string_view bytes);
    // Makes the folder name inside the folder.
    [[nodiscard]] Result makeFolder(std::string_view name);
    // Makes name inside the folder a symbolic link to target, a host path.
    [[nodiscard]] Result makeLink(std::string_view name, std::string_view target);

   private:
    std::string dir_;
    int lock_ = -1;
};

// Removes the run folders that launchers which died left behind: only those provably ours
// (our name pattern, our user, our lock file inside, which no living process holds) and old
// enough that a run just being set up is never hit.
void removeDeadRunFolders();

}  // namespace dos
