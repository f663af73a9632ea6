// The launcher's data model: the game record, the emulator settings record and the globals,
// all of which live for the whole run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cart/game.h"
#include "cart/text.h"

// One game of the catalogue: its texts as the launcher file keeps them, which codes are on, and
// its place in the list. The head record `first` is not a game (empty name).
struct gbfile : cart::GameTexts {
    int16_t genieActive[cart::slotCount];  // 1 on, 0 off; never stored in a file
    gbfile* next;
    gbfile* prev;
};

// The emulator's options as the text that follows each keyword in an option file.
struct settings {
    Text<10> color0, color1, color2, color3;
    Text<7> video, sound, uperiod, vperiod;
    Text<10> scolor0, scolor1, scolor2, scolor3;
    Text<7> ifreq, scheme, sscheme, bright, sbright, volume, swapbuttons;
    Text<60> bground;
    Text<7> stereo, wbright;
    Text<10> wcolor0, wcolor1, wcolor2, wcolor3;
    int16_t delay;
    int16_t crc;
};

extern settings mainset;   // shown, edited, saved and used for a run
extern settings cfgdef;    // the emulator's defaults
extern Text<80> exeName;   // line 1 of the launcher file
extern Text<80> gamePath;  // line 2 of the launcher file, a plain prefix
extern Text<256> exePass;  // " " or " arg1 arg2 ... " for the emulator
extern gbfile* first;      // the head of the game list
extern gbfile* current;    // the selected game (the head when the list is empty)
// The launcher's arguments one by one, as typed: what a native emulator is given, where a DOS
// program gets the command tail exePass.
extern std::vector<std::string> exeArgs;
