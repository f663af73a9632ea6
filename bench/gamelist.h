// A game list as getgames builds it, for the launcher's benchmarks: the records one after the
// other in name order (G00000.GB …), each with two description lines and two codes as the
// start-up scan leaves them, the first game selected.
#pragma once

#include <cstdio>
#include <string>

#include "launcher/session.h"
#include "launcher/zuxl.h"

inline void makeList(Session& session, int games) {
    session.first = new gbfile{};
    gbfile* last = session.first;
    for (int i = 0; i < games; ++i) {
        gbfile* game = new gbfile{};
        char name[16];
        std::snprintf(name, sizeof name, "G%05d.GB", i);
        game->gameName = name;
        game->gameDiz[0] = "The game number " + std::to_string(i) + ", a fine game to play";
        game->gameDiz[1] = "Its second description line";
        game->genieCode[0] = "AAA-BBB-CCC";
        game->genieDiz[0] = "Infinite lives";
        game->genieCode[1] = "DDD-EEE-FFF";
        game->genieDiz[1] = "Level select";
        game->prev = last == session.first ? nullptr : last;
        last->next = game;
        last = game;
    }
    session.current = session.first->next;
}
