// The launcher's data model: the game record and the emulator settings record (a session holds
// them, launcher/session.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "cart/game.h"
#include "cart/text.h"

// One game of the catalogue: its texts as the launcher file keeps them, which codes are on, and
// its place in the list. The head record (the session's `first`) is not a game (empty name).
struct gbfile final : cart::GameTexts {
    int16_t genieActive[cart::slotCount];  // 1 on, 0 off; never stored in a file
    gbfile* next;
    gbfile* prev;

    // Thousands are made at every start, in one pool of records.
    static void* operator new(std::size_t size);
    static void operator delete(void* record) noexcept;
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
