// The sorted game list that the launcher and the inventory maker build: records with a
// gameName and next and prev links, behind a head record that is no game.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "dos/ascii.h"

namespace cart {

// Name order, the list's: names compared as DOS spelt them, for its directory search gave every
// name in upper case, bytes unsigned; names that DOS spells alike (no DOS folder held two) go by
// their own bytes. So B.GB and b.gb both come after A.GB and before BIG.GB, and a collection
// whose names are in upper case is in byte order. Less than 0, 0 or more than 0, as strcmp.
inline int namecompare(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int x = dos::upcase(static_cast<int>(static_cast<unsigned char>(a[i])));
        const int y = dos::upcase(static_cast<int>(static_cast<unsigned char>(b[i])));
        if (x != y) return x - y;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}
inline bool namebefore(std::string_view a, std::string_view b) {
    return namecompare(a, b) < 0;
}

// Links the records, given in name order already, behind head as they are.
template <class Record>
void linkinorder(Record* head, const std::vector<Record*>& games) {
    Record* last = head;
    for (Record* game : games) {
        game->prev = last == head ? nullptr : last;
        last->next = game;
        last = game;
    }
    last->next = nullptr;
}

// Links the records, given in the order the directory search found them, behind head in name
// order (of equal names the one found later goes first, as inserting them one by one from the
// head would put them). The first game's prev is null, not the head: stepping back never
// reaches it. Sorting and then linking gives that very list without a walk of the list for
// every file.
template <class Record>
void linkgames(Record* head, std::vector<Record*>& games) {
    // Records given in strictly ascending order are in their places already.
    auto notBefore = [](const Record* a, const Record* b) {
        return namecompare(a->gameName.view(), b->gameName.view()) >= 0;
    };
    if (std::adjacent_find(games.begin(), games.end(), notBefore) != games.end()) {
        // Reversed, a stable sort puts the later find of equal names first.
        std::reverse(games.begin(), games.end());
        std::stable_sort(games.begin(), games.end(), [](const Record* a, const Record* b) {
            return namebefore(a->gameName.view(), b->gameName.view());
        });
    }
    linkinorder(head, games);
}

}  // namespace cart
