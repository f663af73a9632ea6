// The DOS command interpreter for DOS programs: DOSBox. The launcher's drives are mounted as
// DOSBox drives, the command line runs in DOSBox's shell with its standard input from a file and
// its standard output to NUL, and DOSBox closes when the program has ended.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dos/result.h"

namespace dos {

// The most a command tail (what follows the program's name) may hold through the interpreter.
inline constexpr std::size_t dosTailMax = 123;

// True for a DOS program: first bytes "MZ" or "ZM", or a name ending in .COM or .BAT (any case).
bool isDosProgram(std::string_view name, std::string_view firstBytes);
// The same for the file of that DOS name, reading its first two bytes.
bool isDosProgram(std::string_view dosName);

// One DOSBox drive: its letter (upper case) and its host folder.
struct DosDrive {
    char letter;
    std::string folder;
};

// True when DOSBox's mount can name the folder: no double quote, no control byte.
bool mountable(std::string_view folder);
// The DOS name as DOS reads it: each "/" a "\", which DOS's shell would take for a switch.
std::string backslashed(std::string_view dosName);
// The program's DOS name as the first word of a command line of DOSBox's shell: backslashed,
// and a name relative to the current folder said from it (".\EMU\ZUX.EXE").
std::string shellProgram(std::string_view dosName);
// True when DOSBox's shell passes the text as it stands within a command line: no < > | or "
// and no control byte.
bool shellPlain(std::string_view text);
// The first character of the DOS name that DOS reads as the end of the name or that no DOS
// name holds (a blank, = , ; [ ] * ?), or 0.
char nameBreak(std::string_view dosName);
// The batch file that runs the program with the command tail, as DOS text: each drive
// unmounted and mounted (the folder quoted), currentDir (such as "C:\" or "C:\ZUX") made
// current, then, when the program is there, the command line run with its input from Y.TXT
// and its output to NUL and the mark DONE.TXT written after it, else the mark NOPROG.TXT, all
// three in the folder ownRoot (such as "Y:\"); then DOSBox closed. The program is said as
// shellProgram says it, and every % is doubled, so that each text reaches DOS as it stands.
// Every folder must be mountable, the program and the tail shellPlain, and the tail must begin
// with its blank.
std::string dosboxBatch(const std::vector<DosDrive>& drives, std::string_view currentDir,
                        std::string_view program, std::string_view tail, std::string_view ownRoot);
// DOSBox's arguments: the drive own unmounted and mounted, then batchFile (a DOS name on it)
// run. The folder must be mountable.
std::vector<std::string> dosboxArgs(const DosDrive& own, std::string_view batchFile);

// True for a program name that DOS's shell starts: one ending in .COM, .EXE or .BAT (any case).
bool dosStarts(std::string_view name);
// The first component of a DOS name (folders and file) that is a device name (isDeviceName,
// dos/files.h), or empty.
std::string_view deviceIn(std::string_view dosName);
// Where the launcher's folder lies among the DOS drives: its drive letter (0 when it lies on
// none) and how many folders deep (0 for "C:\").
struct LauncherPlace {
    char drive = 0;
    std::size_t depth = 0;
};
// True when the DOS name climbs above its drive's root with ".." (or "...", which DOSBox takes
// for two folders up, and so on): counted from the root for a name that starts there ("\",
// "C:\"), from the launcher's folder for a relative name and for a drive-relative one on the
// launcher's drive ("C:GAMES", which DOS takes from the drive's current folder), else from the
// root. DOS stops at the root, where the host goes on to another file.
bool climbsAboveRoot(std::string_view dosName, LauncherPlace launcher);
// The place of the launcher's folder; drive 0 when it lies on no drive, which the run itself
// then reports.
LauncherPlace launcherPlace();

// The DOSBox to run: $ZUXL_DOSBOX when set, else "dosbox".
std::string dosboxName();

// Done when DOSBox can be given the mapped drives (driveFolder), each folder mountable, and the
// launcher's folder lies on one of them; else why not.
[[nodiscard]] Result dosboxDrives();
// Runs a DOS program with the command tail under DOSBox with the line y on its standard input,
// and waits for it. The drives are the mapped ones (driveFolder); the launcher's folder must lie
// on one of them. The line y is a file in a private temporary folder, mounted as a drive of its
// own and removed afterwards. Done when DOSBox ran the command line to its end; else why not,
// in a few words.
[[nodiscard]] Result runDosbox(std::string_view program, std::string_view tail);

}  // namespace dos
