// The game catalogue: the sorted, doubly linked list of the cartridges behind the head record.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dos/files.h"
#include "launcher/cfgscan.h"
#include "launcher/zl_scrn.h"
#include "launcher/zuxl.h"

gbfile* newgbfile() {
    try {
        return new gbfile{};
    } catch (const std::bad_alloc&) {
        fatalExit("ZUXL: Not enough memory for the game list!");
    }
}

namespace {

long skippedLongNames = 0;

gbfile* readgame(const std::string& name) {
    gbfile* game = newgbfile();
    game->next = nullptr;
    game->prev = nullptr;
    game->gameName = name;
    for (int i = 0; i < 10; ++i) {
        game->genieDiz[i].clear();
        game->genieCode[i].clear();
        game->genieActive[i] = 0;
    }
    getdiz(game);
    Text<20> message("Read ");
    message += game->gameName;
    abox(message);
    return game;
}

}  // namespace

void linkgames(std::vector<gbfile*>& games) {
    // The walk from the head put a name equal to one already listed before it: the later find
    // goes first. Reversed, a stable sort gives the same order.
    std::reverse(games.begin(), games.end());
    std::stable_sort(games.begin(), games.end(), [](const gbfile* a, const gbfile* b) {
        return std::strcmp(a->gameName.c_str(), b->gameName.c_str()) < 0;
    });
    gbfile* last = first;
    for (gbfile* game : games) {
        // The first game's predecessor is null, not the head: stepping back never reaches it.
        game->prev = last == first ? nullptr : last;
        last->next = game;
        last = game;
    }
    last->next = nullptr;
}

int16_t getgames() {
    Text<85> pattern(gamePath);
    pattern += "*.gb";
    std::vector<gbfile*> games;
    beginscan();
    for (const std::string& name : dos::findFiles(pattern, &skippedLongNames)) {
        if (games.size() == INT16_MAX) break;  // the count is 16 bits wide everywhere it is used
        games.push_back(readgame(name));
    }
    endscan();
    linkgames(games);
    return static_cast<int16_t>(games.size());
}

long longnames() {
    return skippedLongNames;
}

void stepForward(int n, int16_t& curgame) {
    for (int i = 0; i < n; ++i) {
        if (current->next == nullptr) return;
        current = current->next;
        ++curgame;
    }
}

void stepBack(int n, int16_t& curgame) {
    for (int i = 0; i < n; ++i) {
        if (current->prev == nullptr) return;
        current = current->prev;
        --curgame;
    }
}
