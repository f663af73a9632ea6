// TEMPORARY: weak stand-ins for operations whose modules are still being written, so that
// every module links meanwhile. A real definition replaces its stand-in at link time.
// This file goes when the last module lands.
#include <cstdlib>

#include "launcher/mousefnc.h"
#include "launcher/zl_scrn.h"
#include "launcher/zuxl.h"

#define WEAK [[gnu::weak]]

WEAK const char* Options[51];
WEAK Text<256> stripstring(std::string_view s) { return Text<256>(s); }
WEAK Text<120> newname(std::string_view f, std::string_view) { return Text<120>(f); }
WEAK int16_t fileExists(std::string_view) { return 0; }
WEAK void getinput(char*, int16_t, int16_t, int16_t) {}
WEAK int zuxlMain(int, char**) { return 0; }
WEAK void fatalExit(std::string_view) { std::exit(1); }
WEAK int16_t getgames() { return 0; }
WEAK void stepForward(int, int16_t&) {}
WEAK void stepBack(int, int16_t&) {}
WEAK void getcfg() {}
WEAK void getdiz(gbfile*) {}
WEAK void savediz() {}
WEAK Text<80> getoption(dos::InFile&) { return {}; }
WEAK void filldefault(int16_t) {}
WEAK void savecfg(std::string_view, int16_t) {}
WEAK void runzux() {}
WEAK void recoverOptionFile() {}
WEAK void mainmenu() {}
WEAK int16_t updateMenu(int16_t, int16_t, int16_t) { return 40; }
WEAK void mainloop(int16_t, int16_t) {}
WEAK void submenu() {}
WEAK void updatesub() {}
WEAK int16_t geniemenu() { return 0; }
WEAK void updategenie() {}
WEAK void writeat(int, int, int, std::string_view) {}
WEAK void hotkey(std::string_view) {}
WEAK void waitinput(bool, bool) {}
WEAK void bkscreen() {}
WEAK void title() {}
WEAK void byebye() {}
WEAK void shadow(int16_t) {}
WEAK void abox(std::string_view) {}
WEAK int16_t confirm(std::string_view) { return 0; }
WEAK int16_t getnumber(int16_t, int16_t, std::string_view) { return 99; }
WEAK void drawsub() {}
WEAK void filedone(std::string_view) {}
WEAK void drawgenie() {}
WEAK void drawhelp() {}
WEAK void drawcolor() {}
WEAK int16_t FindMouseDriver() { return 0; }
WEAK int16_t InitMouseDriver() { return 0; }
WEAK void SetMouseCursorLimits(int16_t, int16_t, int16_t, int16_t) {}
WEAK void ShowMouseCursor() {}
WEAK void HideMouseCursor() {}
WEAK void PutMouseCursor(int16_t, int16_t) {}
WEAK void QueryMouse(int16_t&, int16_t&, int16_t&, int16_t&, int16_t&) {}
WEAK int16_t MouseInBox(int16_t, int16_t, int16_t, int16_t) { return 0; }
