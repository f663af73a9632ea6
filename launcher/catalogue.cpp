// The game catalogue: the sorted, doubly linked list of the cartridges behind the head record.
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "dos/files.h"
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

// Walks from the head to the first name that does not sort before the new one; an equal
// name goes before the one already there.
void insertgame(gbfile* game) {
    gbfile* p = first;
    gbfile* x = p->next;
    bool placed = false;
    while (x != nullptr && !placed) {
        if (std::strcmp(game->gameName.c_str(), x->gameName.c_str()) > 0) {
            p = p->next;
        } else {
            game->next = x;
            game->prev = x->prev != nullptr ? p : nullptr;
            p->next = game;
            x->prev = game;
            placed = true;
        }
        x = p->next;
    }
    if (!placed) {
        game->next = nullptr;
        game->prev = p;
        p->next = game;
    }
}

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

int16_t getgames() {
    int16_t count = 0;
    Text<85> pattern(gamePath);
    pattern += "*.gb";
    for (const std::string& name : dos::findFiles(pattern)) {
        if (count == INT16_MAX) break;  // the count is 16 bits wide everywhere it is used
        gbfile* game = readgame(name);
        // The head's successor is set directly: the walk would make the head the first
        // game's predecessor, and stepping back must never reach the head.
        if (count == 0)
            first->next = game;
        else
            insertgame(game);
        ++count;
    }
    return count;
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
