#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "launcher/zuxl.h"
#include "tests/unit/launcher_fixture.h"

using namespace launchertest;

namespace {

class Catalogue : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        first = new gbfile{};
        writeFile("zuxl.cfg", "zux-dos.exe\r\nGAMES\\\r\n*B1.GB\r\nBest\r\n**\r\n");
        gamePath = "GAMES\\";
    }
};

std::vector<std::string> listNames() {
    std::vector<std::string> names;
    for (gbfile* g = first->next; g != nullptr; g = g->next) names.push_back(g->gameName.str());
    return names;
}

}  // namespace

TEST_F(Catalogue, ScanGivesAListSortedByBytesWithConsistentLinks) {
    std::vector<std::string> games = {"B1.GB", "a1.gb", "\xC3\x89.GB", "Z.Gb", "A1.GB", "A10.GB"};
    for (int i = 0; i < 30; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "G%02d.GB", (i * 7) % 30);
        games.push_back(name);
    }
    std::shuffle(games.begin(), games.end(), std::mt19937(4));
    for (const std::string& name : games) writeFile(fs::path("GAMES") / name, "cart");
    // Not cartridges: a folder, a long name, a hidden file, another extension.
    fs::create_directories("GAMES/FOLDER.GB");
    for (const char* other : {"LONGNAME1.GB", ".HIDDEN.GB", "NOTE.GBX", "GAME.TXT"})
        writeFile(fs::path("GAMES") / other, "x");

    EXPECT_EQ(getgames(), static_cast<int16_t>(games.size()));

    std::vector<std::string> expected = games;
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return std::strcmp(a.c_str(), b.c_str()) < 0;
    });
    EXPECT_EQ(listNames(), expected);
    EXPECT_EQ(first->prev, nullptr);
    EXPECT_EQ(first->next->prev, nullptr);  // stepping back never reaches the head
    for (gbfile* g = first->next; g->next != nullptr; g = g->next) EXPECT_EQ(g->next->prev, g);

    gbfile* b1 = first->next;
    while (b1 != nullptr && !(b1->gameName == "B1.GB")) b1 = b1->next;
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1->gameDiz[0].str(), "Best");  // each record is filled from the launcher file
}

TEST_F(Catalogue, FolderWithoutCartridgesGivesAnEmptyList) {
    fs::create_directories("GAMES/DIR.GB");
    EXPECT_EQ(getgames(), 0);
    EXPECT_EQ(first->next, nullptr);
}

TEST_F(Catalogue, SingleCartridgeHasNoNeighbours) {
    writeFile("GAMES/ONLY.GB", "cart");
    EXPECT_EQ(getgames(), 1);
    current = first->next;
    EXPECT_EQ(current->next, nullptr);
    EXPECT_EQ(current->prev, nullptr);
    int16_t curgame = 1;
    stepForward(1, curgame);
    stepBack(10, curgame);
    EXPECT_EQ(current, first->next);
    EXPECT_EQ(curgame, 1);
}

// The insertion walk from the head, one record at a time, as the list was first built.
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

// Sorting once and linking gives the list that inserting one by one gives, equal names and
// bytes above 127 included.
TEST_F(Catalogue, LinkingTheSortedRecordsGivesTheListOfTheInsertionWalk) {
    gbfile* const head = first;
    std::mt19937 random(7);
    const std::vector<std::string> pool = {"A.GB", "B.GB", "a.gb", "\xC3.GB", "A", "", "AB.GB"};
    for (int round = 0; round < 200; ++round) {
        std::vector<gbfile> byWalk(random() % 40), byLink(byWalk.size());
        std::vector<gbfile*> found;
        for (std::size_t i = 0; i < byWalk.size(); ++i) {
            byWalk[i].gameName = byLink[i].gameName = pool[random() % pool.size()];
            found.push_back(&byLink[i]);
        }
        gbfile walkHead{}, linkHead{};
        first = &walkHead;
        for (std::size_t i = 0; i < byWalk.size(); ++i) {
            if (i == 0)
                walkHead.next = &byWalk[0];
            else
                insertgame(&byWalk[i]);
        }
        first = &linkHead;
        linkgames(found);
        first = head;
        // The same records, by their place in the order found, with the same links.
        auto index = [](const gbfile* g, const std::vector<gbfile>& all) {
            return g == nullptr ? -1 : static_cast<int>(g - all.data());
        };
        const gbfile* w = walkHead.next;
        const gbfile* l = linkHead.next;
        for (; w != nullptr && l != nullptr; w = w->next, l = l->next) {
            ASSERT_EQ(index(l, byLink), index(w, byWalk)) << "round " << round;
            ASSERT_EQ(index(l->prev, byLink), index(w->prev, byWalk)) << "round " << round;
        }
        ASSERT_EQ(w, nullptr) << "round " << round;
        ASSERT_EQ(l, nullptr) << "round " << round;
    }
}

using CatalogueDeathTest = Catalogue;

// The launcher file is read for the first cartridge: without one, a missing file is no error.
TEST_F(CatalogueDeathTest, AMissingLauncherFileEndsTheScanOfACartridge) {
    fs::remove("zuxl.cfg");
    EXPECT_EQ(getgames(), 0);
    writeFile("GAMES/ONLY.GB", "cart");
    EXPECT_EXIT((stdoutToStderr(), getgames()), testing::ExitedWithCode(1),
                "Error opening ZUXL.CFG file!!");
}

class Stepping : public LauncherTest {};

TEST_F(Stepping, StopsAtEitherEndOfTheList) {
    std::vector<gbfile*> games;
    for (int i = 1; i <= 100; ++i) games.push_back(addGame("G" + std::to_string(i) + ".GB"));
    struct Case {
        int from, steps, to;  // steps > 0 forward, < 0 back
    } cases[] = {{95, 10, 100}, {100, 1, 100}, {50, 1, 51}, {50, -10, 40}, {3, -10, 1}, {1, -1, 1}};
    for (const Case& c : cases) {
        current = games[c.from - 1];
        int16_t curgame = static_cast<int16_t>(c.from);
        if (c.steps > 0)
            stepForward(c.steps, curgame);
        else
            stepBack(-c.steps, curgame);
        EXPECT_EQ(curgame, c.to) << c.from << " by " << c.steps;
        EXPECT_EQ(current, games[c.to - 1]) << c.from << " by " << c.steps;
    }
}

TEST_F(Stepping, AnEmptyListKeepsTheHeadSelected) {
    first = new gbfile{};
    current = first;
    int16_t curgame = 1;
    stepForward(10, curgame);
    stepBack(1, curgame);
    EXPECT_EQ(current, first);
    EXPECT_EQ(curgame, 1);
}
