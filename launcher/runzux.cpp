// The emulator launch: the user's option file goes aside for the run, a generated one with the
// options and the active codes takes its place, and the user's file comes back afterwards.
#include <string>
#include <string_view>
#include <vector>

#include "dos/command.h"
#include "dos/console.h"
#include "dos/files.h"
#include "launcher/zl_scrn.h"
#include "launcher/zuxl.h"

namespace {

// The emulator's arguments: the launcher's own (the words of exePass), then the cartridge.
std::vector<std::string> emulatorArgs() {
    std::vector<std::string> args;
    std::string_view pass = exePass;
    while (!pass.empty()) {
        std::size_t blank = pass.find(' ');
        std::string_view word = pass.substr(0, blank);
        if (!word.empty()) args.emplace_back(word);
        pass = blank == std::string_view::npos ? std::string_view() : pass.substr(blank + 1);
    }
    Text<96> cartridge = gamePath;
    cartridge += current->gameName;
    args.push_back(dos::hostPath(cartridge));
    return args;
}

// A run that never started must not look like one that did: say so and wait for the user.
void cantRun() {
    Text<120> message = "Can't run ";
    message += exeName;
    alertbox({message});
}

}  // namespace

void runzux() {
    const Text<120> cfgName = newname(exeName, "cfg");
    const Text<120> backupName = newname(exeName, "gfc");

    if (!beginrun(cfgName, backupName)) return;
    abox("Saving config...");
    savecfg(cfgName, 1);
    notegenerated(cfgName);

    abox("Running ZUX-DOS!");
    dos::gotoxy(1, 24);
    dos::RunResult result = dos::runProgram(exeName, emulatorArgs(), "y\n");
    if (!result.started) cantRun();

    endrun(cfgName, backupName);

    dos::flushKeys();
    bkscreen();
    mainmenu();
    drawsub();
    park();
}
