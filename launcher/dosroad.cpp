// The emulator's road through DOSBox: the command line DOS would have run, with the launcher's
// arguments and the cartridge as DOS names, within the limits DOS set.
#include "launcher/dosroad.h"

#include <string>
#include <string_view>

#include "dos/dosbox.h"
#include "dos/files.h"
#include "launcher/session.h"
#include "launcher/strings.h"

namespace {

// What follows the program's name: the launcher's arguments as the user typed them (a "/" in
// them is the emulator's switch), then the cartridge, a path DOS reads only with "\".
Text<400> commandTail(const Session& session) {
    Text<400> tail = session.exePass;
    tail += dos::backslashed(gamefile(session, session.current->gameName).view());
    return tail;
}

// A name whose drive letter has no folder cannot mean anything, to us or inside DOS.
dos::Result driveMapped(std::string_view name) {
    char letter = dos::driveOf(name);
    if (letter == 0 || !dos::driveFolder(letter).empty()) return {};
    Text<80> first = "Drive ";
    first += std::string_view(&letter, 1);
    first += ": of ";
    first += name;
    Text<80> second = "is not mapped: set ZUXL_DRIVE_";
    second += std::string_view(&letter, 1);
    second += " to its folder.";
    return dos::Result::failed(dos::lines({first, second}));
}

// DOS would end the name there, or could not open it: the emulator would not be the program
// run, or the cartridge not the file it opens.
dos::Result wholeName(std::string_view name) {
    const char c = dos::nameBreak(name);
    if (c == 0) return {};
    Text<80> second = "holds ";
    second += c == ' ' ? std::string_view("a blank") : std::string_view(&c, 1);
    second += ", which DOS does not take in a name.";
    return dos::Result::failed(dos::lines({name, second}));
}

// A name from the root is the host's root to the launcher and the drive's root to DOS: the two
// would reach different files.
dos::Result rootNamed(std::string_view name) {
    if (name.empty() || (name[0] != '\\' && name[0] != '/')) return {};
    return dos::Result::failed(
        dos::lines({name, "starts at the root, which DOS takes for its drive's:",
                    "name the drive, as in C:\\EMU\\ZUX.EXE."}));
}

// DOS opens a device in place of any file of its name (CON.GB reads the console, for ever;
// NUL.GB reads as empty), so the emulator would never reach the file the launcher means.
dos::Result noDevice(std::string_view name) {
    const std::string_view device = dos::deviceIn(name);
    if (device.empty()) return {};
    Text<80> second = "holds ";
    second += device;
    second += ", which DOS opens as a device, not a file.";
    return dos::Result::failed(dos::lines({name, second}));
}

// DOS stops ".." at its drive's root, where the launcher's own access goes on: the two would
// reach different files.
dos::Result staysOnDrive(std::string_view name, dos::LauncherPlace launcher) {
    if (!dos::climbsAboveRoot(name, launcher)) return {};
    return dos::Result::failed(
        dos::lines({name, "climbs above its drive's root, which DOS never leaves."}));
}

}  // namespace

bool dosemulator(const Session& session) {
    return dos::isDosProgram(session.exeName);
}

dos::Result runnable(const Session& session, bool dos) {
    if (dos::Result mapped = driveMapped(session.exeName); !mapped) return mapped;
    if (dos::Result mapped = driveMapped(session.gamePath); !mapped) return mapped;
    if (!dos) return {};
    const Text<400> tail = commandTail(session);
    if (tail.size() > dos::dosTailMax)
        return dos::Result::failed(
            dos::lines({"The command line is too long for DOS:",
                        "at most 123 characters may follow the emulator's name."}));
    // DOS's shell would take these as redirections, a pipe or a quoted rest of the line, and a
    // control byte ends the line: each would run something else than the emulator's command
    // line, or run it reading the keyboard for ever.
    if (!dos::shellPlain(session.exeName) || !dos::shellPlain(tail))
        return dos::Result::failed(
            dos::lines({"The command line holds < > | \" or a control character,",
                        "which DOS would not pass to the emulator."}));
    // A quote in a drive's folder would end DOSBox's mount of it, and a launcher's folder that
    // DOS cannot name would leave its drive's root current.
    if (dos::Result drives = dos::dosboxDrives(); !drives)
        return dos::Result::failed(
            dos::lines({"DOSBox cannot be given its drives:", drives.reason}));
    if (!dos::dosStarts(session.exeName))
        return dos::Result::failed(
            dos::lines({session.exeName, "DOS starts only programs named .COM, .EXE or .BAT."}));
    const Text<120> cartridge = gamefile(session, session.current->gameName);
    const dos::LauncherPlace launcher = dos::launcherPlace();
    for (std::string_view name : {session.exeName.view(), cartridge.view()}) {
        if (dos::Result whole = wholeName(name); !whole) return whole;
        if (dos::Result rooted = rootNamed(name); !rooted) return rooted;
        if (dos::Result plain = noDevice(name); !plain) return plain;
        if (dos::Result onDrive = staysOnDrive(name, launcher); !onDrive) return onDrive;
    }
    return {};
}

dos::Result rundos(const Session& session) {
    return dos::runDosbox(session.exeName, commandTail(session));
}
