#include "dos/dosbox.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "dos/ascii.h"
#include "dos/command.h"
#include "dos/files.h"

namespace dos {
namespace {

// The DOS name of the launcher's folder ("C:\" or "C:\ZUX") on the first drive that holds it
// by folder names DOS can say, or empty. DOSBox 0.74-3's cd to a name DOS cannot say (a blank,
// more than 8 characters: "cd \my zux", "cd \LONGFOLDERNAME") fails and leaves the drive's root
// current, where a program of the same relative name would run instead of the emulator.
std::string currentDosFolder(const std::vector<DosDrive>& drives) {
    const std::string here = realFolder(".");
    for (const DosDrive& drive : drives) {
        if (!onDrive(here, drive.folder)) continue;
        std::string dosFolder = std::string(1, drive.letter) + ":\\";
        std::string_view rest =
            std::string_view(here).substr(drive.folder == "/" ? 1 : drive.folder.size());
        bool sayable = true;
        while (!rest.empty() && sayable) {
            if (rest[0] == '/') rest.remove_prefix(1);
            std::string_view name = rest.substr(0, rest.find('/'));
            rest.remove_prefix(name.size());
            sayable = isDosName(name);
            if (dosFolder.back() != '\\') dosFolder += '\\';
            dosFolder += name;
        }
        if (sayable) return dosFolder;
    }
    return {};
}

// The drives of the mapping, C: first, with their folders made absolute for DOSBox.
bool mappedDrives(std::vector<DosDrive>& drives, std::string& error) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::string folder = driveFolder(letter);
        if (folder.empty()) continue;
        std::string real = realFolder(folder);
        if (real.empty() || !mountable(real)) {
            error = std::string("drive ") + letter + ": has no usable folder " +
                    (real.empty() ? folder : real);
            return false;
        }
        DosDrive drive{letter, real};
        if (letter == 'C')
            drives.insert(drives.begin(), drive);
        else
            drives.push_back(drive);
    }
    return true;
}

// A letter none of the drives has, from Y down (Z: is DOSBox's own).
char freeLetter(const std::vector<DosDrive>& drives) {
    for (char letter = 'Y'; letter >= 'D'; --letter) {
        bool taken = false;
        for (const DosDrive& drive : drives) taken = taken || drive.letter == letter;
        if (!taken) return letter;
    }
    return 0;
}

// The text as a DOSBox batch line says it: each % doubled.
std::string dosLiteral(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '%') out += '%';
        out += c;
    }
    return out;
}

}  // namespace

bool isDosProgram(std::string_view name, std::string_view firstBytes) {
    std::string_view magic = firstBytes.substr(0, 2);
    return magic == "MZ" || magic == "ZM" || endsInFolded(name, ".COM") ||
           endsInFolded(name, ".BAT");
}

bool isDosProgram(std::string_view dosName) {
    char head[2] = {};
    std::size_t got = 0;
    InFile file;
    if (file.open(dosName, false)) got = file.read(head, sizeof head);
    return isDosProgram(dosName, std::string_view(head, got));
}

bool mountable(std::string_view folder) {
    for (unsigned char c : folder)
        if (c == '"' || c < 0x20 || c == 0x7F) return false;
    return !folder.empty();
}

std::string backslashed(std::string_view dosName) {
    std::string name(dosName);
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// DOSBox 0.74-3's shell ends a command's name at "/" (EMU/ZUX.EXE ran EMU.BAT, with the switch
// /ZUX.EXE), and it takes the name's first part, up to a "." or "\", for one of its own
// commands when it is one: DIR\ZUX.EXE listed the folder, ECHO.EXE A said "EXE A", EXIT\ZUX.EXE
// closed DOSBox, each as a run that went well. A leading "@" it drops (@EMU\ZUX.EXE ran
// EMU\ZUX.EXE). From the current folder, ".\DIR\ZUX.EXE" and ".\@EMU\ZUX.EXE" ran the
// programs meant. Another DOSBox may know more commands, and a name from the current folder
// means that folder's file for DOS as for the launcher (its "if exist" does not search the PATH
// either), so every such name is said from the current folder.
std::string shellProgram(std::string_view dosName) {
    std::string name = backslashed(dosName);
    const bool fromHere = driveOf(name) == 0 && !name.empty() && name[0] != '\\' && name[0] != '.';
    return fromHere ? ".\\" + name : name;
}

// DOSBox 0.74-3's shell takes < > | for redirections and a pipe anywhere in a command line; a
// " starts a quoted text that runs on to the next " or to the line's end, hiding the
// redirections that follow (A"B as an argument: the program read the keyboard for ever, its
// tail " A"B <Y:\Y.TXT >NUL"); a control byte ends the line or vanishes. Blanks, tabs and
// = , ; + [ ] ^ & / reach the program's tail as they stand.
bool shellPlain(std::string_view text) {
    for (unsigned char c : text)
        if (c == '<' || c == '>' || c == '|' || c == '"' || c < 0x20 || c == 0x7F) return false;
    return true;
}

// Within a program's name DOSBox 0.74-3's shell ends the name at a blank or "=" (A B\ZUX.EXE
// ran A; worse, "if not exist A B\ZUX.EXE goto noprog" ran B\ZUX.EXE with "goto noprog"), its
// DOS finds no file through , ; [ ] (no host file of such a name is seen), and * ? pass its "if
// exist" while the program cannot be run. A cartridge path holding them would reach the
// emulator as two words or as a name DOS cannot open.
char nameBreak(std::string_view dosName) {
    for (char c : dosName)
        if (std::string_view(" =,;[]*?").find(c) != std::string_view::npos) return c;
    return 0;
}

// What DOSBox 0.74-3 makes of the lines it runs, measured with it: its -c lines become lines of
// its AUTOEXEC.BAT, and every line of a batch file is expanded before it runs. %0 to %9 become
// the batch's arguments (here none: nothing), %NAME% an environment variable (unknown:
// nothing), a lone % is dropped, and %% becomes one %. So a folder pp%1 mounted its parent pp,
// a cartridge A%1.GB arrived as A.GB, and the arguments X%Y Z% came as X. Every % doubled, each
// text arrives as it stands: in the quoted folder of a mount, in a cd and in the command line
// alike. DOSBox also takes no more than 11 -c lines and drops the rest without a word (the
// closing exit among them, and it then waits at its prompt for ever), so with a few drives the
// lines could not all be -c lines: they go into a batch file of the run's own, which the -c
// lines only mount and start. A batch started from another does not return to it: the run
// ends with the exit of its own.
std::string dosboxBatch(const std::vector<DosDrive>& drives, std::string_view currentDir,
                        std::string_view program, std::string_view tail, std::string_view ownRoot) {
    std::string batch = "@echo off\r\n";
    auto line = [&](const std::string& text) { batch += dosLiteral(text) + "\r\n"; };
    const std::string own(ownRoot);
    // The user's own DOSBox configuration may mount these letters already; ours must hold.
    for (const DosDrive& drive : drives) {
        line(std::string("mount -u ") + drive.letter);
        line(std::string("mount ") + drive.letter + " \"" + drive.folder + "\"");
    }
    line(std::string(currentDir.substr(0, 2)));
    if (currentDir.size() > 3) line("cd " + std::string(currentDir.substr(2)));
    // A program DOS does not find (a mount that failed, a .COM that is not there) only makes
    // the shell say so to NUL, and the run would pass for one that ran. An "if" line creates
    // its redirection's file even when its condition fails: the mark is written past a goto.
    const std::string name = shellProgram(program);
    line("if not exist " + name + " goto noprog");
    line(name + std::string(tail) + " <" + own + "Y.TXT >NUL");
    line("echo done>" + own + "DONE.TXT");
    // DOSBox 0.74 honours -exit only for a program named on its own command line.
    line("exit");
    line(":noprog");
    line("echo none>" + own + "NOPROG.TXT");
    line("exit");
    return batch;
}

std::vector<std::string> dosboxArgs(const DosDrive& own, std::string_view batchFile) {
    return {"-c", std::string("mount -u ") + own.letter,
            "-c", dosLiteral(std::string("mount ") + own.letter + " \"" + own.folder + "\""),
            "-c", dosLiteral(batchFile)};
}

bool dosStarts(std::string_view name) {
    return endsInFolded(name, ".COM") || endsInFolded(name, ".EXE") || endsInFolded(name, ".BAT");
}

std::string_view deviceIn(std::string_view dosName) {
    std::string_view rest = dosName.substr(driveOf(dosName) != 0 ? 2 : 0);
    while (!rest.empty()) {
        std::string_view name = rest.substr(0, rest.find_first_of("\\/"));
        if (isDeviceName(name)) return name;
        rest.remove_prefix(std::min(name.size() + 1, rest.size()));
    }
    return {};
}

bool climbsAboveRoot(std::string_view dosName, LauncherPlace launcher) {
    std::string_view rest = dosName;
    std::size_t depth = launcher.depth;
    if (char drive = driveOf(rest); drive != 0) {
        rest.remove_prefix(2);
        if (drive != launcher.drive) depth = 0;
    }
    if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) depth = 0;
    while (!rest.empty()) {
        std::string_view name = rest.substr(0, rest.find_first_of("\\/"));
        rest.remove_prefix(std::min(name.size() + 1, rest.size()));
        // DOSBox also climbs two folders with "...", three with "....".
        const bool dots = name.find_first_not_of('.') == std::string_view::npos;
        if (dots && name.size() >= 2) {
            if (depth < name.size() - 1) return true;
            depth -= name.size() - 1;
        } else if (!dots) {
            ++depth;
        }
    }
    return false;
}

LauncherPlace launcherPlace() {
    std::vector<DosDrive> drives;
    std::string error;
    if (!mappedDrives(drives, error)) return {};
    const std::string folder = currentDosFolder(drives);  // "C:\" or "C:\ZUX\GAMES"
    if (folder.size() < 3) return {};
    std::size_t depth = 0;
    if (folder.size() > 3)
        depth = 1 + static_cast<std::size_t>(std::count(folder.begin() + 3, folder.end(), '\\'));
    return {folder[0], depth};
}

std::string dosboxName() {
    const char* name = std::getenv("ZUXL_DOSBOX");
    return name && *name ? name : "dosbox";
}

Result dosboxDrives() {
    std::vector<DosDrive> drives;
    if (std::string error; !mappedDrives(drives, error)) return Result::failed(error);
    if (currentDosFolder(drives).empty())
        return Result::failed("the launcher's folder is on no DOS drive by names DOS can say");
    return {};
}

Result runDosbox(std::string_view program, std::string_view tail) {
    const std::string name = dosboxName();
    const std::string dosbox = findProgram(name);
    if (dosbox.empty()) return Result::failed(name + " is not installed");
    std::vector<DosDrive> drives;
    if (std::string error; !mappedDrives(drives, error)) return Result::failed(error);
    const std::string currentDir = currentDosFolder(drives);
    if (currentDir.empty())
        return Result::failed("the launcher's folder is on no DOS drive by names DOS can say");
    const char own = freeLetter(drives);
    RunFolder folder;
    if (own == 0 || !folder.create() || !mountable(folder.dir()))
        return Result::failed("no private folder for DOSBox");
    const DosDrive ownDrive{own, folder.dir()};
    const std::string ownRoot = std::string(1, own) + ":\\";
    // DOS reads the line y from a file: DOSBox's shell carries no pipe.
    if (!folder.writeFile("Y.TXT", "y\r\n") ||
        !folder.writeFile("RUN.BAT", dosboxBatch(drives, currentDir, program, tail, ownRoot)))
        return Result::failed("no private folder for DOSBox");
    const std::vector<std::string> args = dosboxArgs(ownDrive, ownRoot + "RUN.BAT");
    // DOSBox says why it could not start on its standard output (the DOS program's output stays
    // inside DOSBox, sent to NUL by the command line).
    RunResult result = runProgram(dosbox, args, "", true);
    if (!result.started) return Result::failed(name + ": " + result.error);
    // DOSBox that cannot start (no display, say) still ends with status 0; only the mark its
    // shell leaves after the command line tells that the line was run.
    if (std::filesystem::exists(folder.path("DONE.TXT"))) return {};
    if (std::filesystem::exists(folder.path("NOPROG.TXT")))
        return Result::failed("DOS finds no " + backslashed(program));
    return Result::failed(name + (result.lastError.empty() ? " ended before the program did"
                                                           : ": " + result.lastError));
}

}  // namespace dos
