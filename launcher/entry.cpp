// The launcher's entry: the fixed start-up order, the main screen loop and the shutdown.
#include "launcher/entry.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cart/launcherfile.h"
#include "cart/notes.h"
#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/files.h"
#include "dos/lock.h"
#include "launcher/about.h"
#include "launcher/catalogue.h"
#include "launcher/cfgfile.h"
#include "launcher/fatal.h"
#include "launcher/launch.h"
#include "launcher/mainloop.h"
#include "launcher/mainscreen.h"
#include "launcher/mousefnc.h"
#include "launcher/options.h"
#include "launcher/zl_scrn.h"
#include "launcher/zuxl.h"

void buildExePass(Session& session, int argc, char** argv) {
    // A DOS command line could never outgrow exePass; here it can, and a cut would hand the
    // emulator a mangled argument.
    std::string pass = " ";
    session.exeArgs.clear();
    for (int i = 1; i < argc; ++i) {
        pass += cart::stripstring(argv[i]).view();
        pass += ' ';
        session.exeArgs.emplace_back(argv[i]);
    }
    if (pass.size() > Text<256>::capacity) fatalExit("ZUXL: Too many arguments for the emulator!");
    session.exePass = pass;
}

namespace {

void startMouse() {
    if (FindMouseDriver()) mouse().mouseButtons = InitMouseDriver();
    if (mouse().mouseButtons == 0) return;
    // The pointer's range: from the first cell's first pixel to the last cell's.
    SetMouseCursorLimits(0, 0, 8 * (dos::screenWidth - 1), 8 * (dos::screenHeight - 1));
    QueryMouse(mouse().mouseX, mouse().mouseY, mouse().mouseL, mouse().mouseC, mouse().mouseR);
}

void startList(Session& session) {
    session.first = newgbfile();
    session.first->next = nullptr;
    session.first->prev = nullptr;
    session.first->gameName.clear();
}

}  // namespace

void showreading(const gbfile& game) {
    Text<20> message("Read ");
    message += dos::shownName(game.gameName);
    abox(message);
}

void checkcfgwritable(const Session& session) {
    if (session.first == nullptr || session.first->next == nullptr) return;
    dos::Result writable = cfgwritable();
    if (cfgkeptasis(session)) {
        alertbox({"ZUXL.CFG will be left as it is: none of its game sections",
                  "could be read, so nothing typed in this session can be saved."});
    } else if (!writable) {
        const std::string why = dos::utf8ToCp437(writable.reason) + ".";
        std::string line = "ZUXL.CFG cannot be written: " + why;
        if (line.size() <= 65)
            alertbox({line, "What is typed in this session goes to another file."});
        else
            alertbox({"ZUXL.CFG cannot be written:", why,
                      "What is typed in this session goes to another file."});
    }
}

void savediz(Session& session) {
    CfgSave saved = rewritecfg(session);
    if (!saved.written && saved.changed)
        fatalExit(
            "ZUXL.CFG changed while the launcher ran; no file could take this session's "
            "descriptions and codes!");
    if (!saved.written) fatalExit("Error writing to ZUXL.CFG file!");
    if (!saved.notice.empty()) noticebox(saved.notice);
}

int zuxlMain(int argc, char** argv) {
    // The session lives as long as the launcher runs; the screens and commands are handed it.
    Session session;
    return zuxlMain(session, argc, argv);
}

int zuxlMain(Session& session, int argc, char** argv) {
    if (answerOption(argc, argv)) return 0;
    dos::consoleOpen();
    // The start reads each folder once, whatever its locks and sweeps look up there.
    dos::holdListings();
    // Taken before anything can be written: a second launcher in the folder writes nothing.
    dos::RunLock folderLock;
    takefolder(folderLock);
    startMouse();
    startList(session);
    bkscreen();
    SavedRect underTitle(titleArea);
    title();
    getcfg(session);
    buildExePass(session, argc, argv);
    // Shown once the main screen is up: a run still under way keeps its files.
    const dos::Result recovered = recoverOptionFile(session);
    dos::releaseListings();
    // The key that leaves the title is taken; keys typed after it wait for the main screen.
    waitinput(false, true);
    // From the scan's read of the cartridge folder to the main screen's first lookups in it.
    dos::holdListings();
    int16_t numofgames = scangames(session, showreading);
    // A press that left the title, or came during the scan, is no click on the main screen: the
    // poll takes a click, the release wait a button still held.
    if (mouse().mouseButtons) {
        pollmouse();
        releasewait();
    }
    underTitle.restore();
    session.current = session.first->next != nullptr ? session.first->next : session.first;
    filldefault(session, defaultsOnly);
    filldefault(session, gameOptions);
    mainmenu();
    {
        // The pointer shows while the main screen is up.
        PointerShown shown;
        int16_t curpos = updateMenu(session, 0, numofgames, 0, 1);
        // Shown first, and noted before the first key can change a game.
        dos::present();
        endscan(session);
        dos::releaseListings();
        checkcfgwritable(session);
        if (!recovered) failurebox(recovered);
        mainloop(session, numofgames, curpos);
    }
    abox("Updating config file");
    savediz(session);
    // Nobody is left to read the goodbye when the terminal went away or a stop was asked for.
    if (!dos::hangupRequested()) {
        byebye();
        waitinput(true, true);
        dos::flushKeys();
    }
    dos::textattr(7);
    dos::clrscr();
    dos::consoleClose();
    // Said once the screen is the shell's again, where it stays to be read.
    if (long skipped = longnames(session); skipped > 0)
        std::fputs(cart::longNameNote("zuxl", skipped).c_str(), stderr);
    if (long gbc = gbcnames(session); gbc > 0)
        std::fputs(cart::gbcNote("zuxl", gbc).c_str(), stderr);
    folderLock.release(true);
    return 0;
}
