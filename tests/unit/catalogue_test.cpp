#include "launcher/catalogue.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cart/gamelist.h"
#include "launcher/cfgfile.h"
#include "launcher/entry.h"
#include "launcher/zuxl.h"
#include "tests/unit/launcher_fixture.h"

using namespace launchertest;

namespace {

class Catalogue : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        session.first = new gbfile{};
        writeFile("zuxl.cfg", "zux-dos.exe\r\nGAMES\\\r\n*B1.GB\r\nBest\r\n**\r\n");
        session.gamePath = "GAMES\\";
    }
};

std::vector<std::string> listNames(Session& session) {
    std::vector<std::string> names;
    for (gbfile* g = session.first->next; g != nullptr; g = g->next)
        names.push_back(g->gameName.str());
    return names;
}

}  // namespace

// The list runs in the order DOS gave it: names compared as DOS spelt them, in upper case, and
// each shown as it is spelt on the disk.
TEST_F(Catalogue, ScanGivesAListInDosNameOrderWithConsistentLinks) {
    std::vector<std::string> upperCase = {"B1.GB", "\xC3\x89.GB", "Z.GB",
                                          "A1.GB", "A10.GB",      "A_1.GB"};
    for (int i = 0; i < 30; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "G%02d.GB", (i * 7) % 30);
        upperCase.push_back(name);
    }
    std::vector<std::string> byBytes = upperCase;
    std::sort(byBytes.begin(), byBytes.end(), [](const std::string& a, const std::string& b) {
        return std::strcmp(a.c_str(), b.c_str()) < 0;
    });
    struct Case {
        const char* what;
        std::vector<std::string> found;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"whatever the case on disk",
         {"Z9.GB", "b.gb", "BIG.GB", "A.GB", "Mid.Gb"},
         {"A.GB", "b.gb", "BIG.GB", "Mid.Gb", "Z9.GB"}},
        // "_" lies between the capitals and the small letters.
        {"upper-cased, not lower-cased", {"_A.GB", "b.gb", "Z.GB"}, {"b.gb", "Z.GB", "_A.GB"}},
        {"names DOS spells alike go by their bytes",
         {"a1.gb", "A10.GB", "A1.GB"},
         {"A1.GB", "a1.gb", "A10.GB"}},
        {"an upper-case collection keeps its byte order", upperCase, byBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("GAMES");
        for (gbfile* g = session.first; g != nullptr;) delete std::exchange(g, g->next);
        session.first = new gbfile{};
        std::vector<std::string> found = c.found;
        std::shuffle(found.begin(), found.end(), std::mt19937(4));
        for (const std::string& name : found) writeFile(fs::path("GAMES") / name, "cart");
        // Not cartridges: a folder, a long name, a hidden file, another extension.
        fs::create_directories("GAMES/FOLDER.GB");
        for (const char* other : {"LONGNAME1.GB", ".HIDDEN.GB", "NOTE.GBX", "GAME.TXT"})
            writeFile(fs::path("GAMES") / other, "x");

        EXPECT_EQ(getgames(session), static_cast<int16_t>(found.size()));
        EXPECT_EQ(listNames(session), c.listed);
        EXPECT_EQ(session.first->prev, nullptr);
        EXPECT_EQ(session.first->next->prev, nullptr);  // stepping back never reaches the head
        for (gbfile* g = session.first->next; g->next != nullptr; g = g->next)
            EXPECT_EQ(g->next->prev, g);
    }

    gbfile* b1 = session.first->next;
    while (b1 != nullptr && !(b1->gameName == "B1.GB")) b1 = b1->next;
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1->gameDiz[0].str(), "Best");  // each record is filled from the launcher file
}

TEST_F(Catalogue, FolderWithoutCartridgesGivesAnEmptyList) {
    fs::create_directories("GAMES/DIR.GB");
    EXPECT_EQ(getgames(session), 0);
    EXPECT_EQ(session.first->next, nullptr);
}

TEST_F(Catalogue, SingleCartridgeHasNoNeighbours) {
    writeFile("GAMES/ONLY.GB", "cart");
    EXPECT_EQ(getgames(session), 1);
    session.current = session.first->next;
    EXPECT_EQ(session.current->next, nullptr);
    EXPECT_EQ(session.current->prev, nullptr);
    int16_t curgame = 1;
    stepForward(session, 1, curgame);
    stepBack(session, 10, curgame);
    EXPECT_EQ(session.current, session.first->next);
    EXPECT_EQ(curgame, 1);
}

// The insertion walk from the head, one record at a time, as the list was first built.
void insertgame(Session& session, gbfile* game) {
    gbfile* p = session.first;
    gbfile* x = p->next;
    bool placed = false;
    while (x != nullptr && !placed) {
        if (cart::namecompare(game->gameName.view(), x->gameName.view()) > 0) {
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
    gbfile* const head = session.first;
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
        session.first = &walkHead;
        for (std::size_t i = 0; i < byWalk.size(); ++i) {
            if (i == 0)
                walkHead.next = &byWalk[0];
            else
                insertgame(session, &byWalk[i]);
        }
        session.first = &linkHead;
        linkgames(session, found);
        session.first = head;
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

// More cartridges than the 16-bit count: the first in name order are listed, whatever the
// directory's order, and the sections of the rest are written back as they were read.
TEST_F(Catalogue, BeyondTheCountTheFirstInNameOrderAreListedAndTheRestKeepTheirSections) {
    constexpr int total = INT16_MAX + 3;
    std::vector<std::string> names;
    for (int i = 0; i < total; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "C%05X.GB", i);
        names.push_back(name);
    }
    std::shuffle(names.begin(), names.end(), std::mt19937(5));
    fs::create_directories("GAMES");
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < total; ++i) {
        int fd = ::open(("GAMES/" + names[i]).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
        if (i == 2000 && std::chrono::steady_clock::now() - start > std::chrono::seconds(1))
            GTEST_SKIP() << "this file system makes files too slowly for " << total << " of them";
    }
    const std::string kept = crlf(
        "*C07FFF.GB\n!GG codes\nAAA-AAA first\n"
        "*C07FFF.GB\nAbout the last\n*C08001.GB\nAnd the one after\n");
    writeFile("zuxl.cfg",
              crlf("zux-dos.exe\nGAMES\\\n*C00000.GB\nThe first\n") + kept + crlf("**\n"));
    // Case-insensitive lookups are served from a listing once the folder has settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));

    session.exeName = "zux-dos.exe";
    EXPECT_EQ(getgames(session), INT16_MAX);
    std::vector<std::string> listed = listNames(session);
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(INT16_MAX));
    EXPECT_EQ(listed.front(), "C00000.GB");
    EXPECT_EQ(listed.back(), "C07FFE.GB");
    EXPECT_EQ(session.first->next->gameDiz[0].str(), "The first");

    session.first->next->gameDiz[1] = "typed";
    savediz(session);
    EXPECT_EQ(readFile("zuxl.cfg"),
              crlf("zux-dos.exe\nGAMES\\\n*C00000.GB\nThe first\ntyped\n") + kept + crlf("**\n"));
}

// The temporary files a launcher stopped while saving a game's options left in the cartridge
// folder go at the scan: only a name that carries our mark for the option file of one of its
// cartridges, a regular file old enough that no writer holds. Every other name stays.
TEST_F(Catalogue, StaleTemporaryFilesOfTheGamesOptionsGoAtTheScanAndNothingElse) {
    fs::create_directories("GAMES");
    for (const char* cart : {"GAME1.GB", "game2.gb"}) writeFile(fs::path("GAMES") / cart, "cart");
    const std::vector<std::string> stale = {".GAME1.dat.zuxl-temp-Ab12Cd",
                                            ".game1.DAT.zuxl-temp-000000",
                                            ".GAME2.dat.zuxl-temp-zzzzzz"};
    const std::vector<std::string> kept = {
        ".GAME1.dat.zuxl-temp-Fresh1",    ".GAME1.dat.zuxl-temp-short",
        ".GAME1.dat.zuxl-temp-Ab12C!",    "GAME1.dat.zuxl-temp-Ab12Cd",
        ".OTHER.dat.zuxl-temp-Ab12Cd",    ".GAME1.sav.zuxl-temp-Ab12Cd",
        ".GAME1.dat.zuxl-temp-Ab12Cd.bak"};
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const std::string& name : stale) writeFile(fs::path("GAMES") / name, "half");
    for (const std::string& name : kept) writeFile(fs::path("GAMES") / name, "theirs");
    for (const std::string& name : stale) fs::last_write_time(fs::path("GAMES") / name, old);
    for (const std::string& name : kept)
        if (name != ".GAME1.dat.zuxl-temp-Fresh1")
            fs::last_write_time(fs::path("GAMES") / name, old);
    // Marked, but a link or a folder: never ours.
    writeFile("GAMES/precious.txt", "the user's notes");
    fs::create_symlink("precious.txt", "GAMES/.GAME1.dat.zuxl-temp-Link01");
    fs::create_directory("GAMES/.GAME1.dat.zuxl-temp-Fold01");
    // Options being saved right now by another launcher: its temporary file is held.
    dos::OutFile busy;
    ASSERT_TRUE(busy.create("GAMES\\GAME1.dat", true));
    std::string busyTemp;
    for (const auto& e : fs::directory_iterator("GAMES")) {
        const std::string name = e.path().filename();
        if (name.size() == 27 && name.rfind(".GAME1.dat.zuxl-temp-", 0) == 0 &&
            std::find(kept.begin(), kept.end(), name) == kept.end() &&
            std::find(stale.begin(), stale.end(), name) == stale.end() &&
            !fs::is_symlink(e.symlink_status()) && !fs::is_directory(e.status()))
            busyTemp = name;
    }
    ASSERT_FALSE(busyTemp.empty());
    fs::last_write_time(fs::path("GAMES") / busyTemp, old);

    EXPECT_EQ(getgames(session), 2);
    for (const std::string& name : stale)
        EXPECT_FALSE(fs::exists(fs::path("GAMES") / name)) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(readFile(fs::path("GAMES") / name), "theirs") << name;
    EXPECT_TRUE(fs::is_symlink("GAMES/.GAME1.dat.zuxl-temp-Link01"));
    EXPECT_EQ(readFile("GAMES/precious.txt"), "the user's notes");
    EXPECT_TRUE(fs::is_directory("GAMES/.GAME1.dat.zuxl-temp-Fold01"));
    EXPECT_TRUE(fs::exists(fs::path("GAMES") / busyTemp));
    EXPECT_TRUE(busy.write("-vp 500\n"));
    EXPECT_TRUE(busy.commit());
}

using CatalogueDeathTest = Catalogue;

// The launcher file is read for the first cartridge: without one, a missing file is no error.
TEST_F(CatalogueDeathTest, AMissingLauncherFileEndsTheScanOfACartridge) {
    fs::remove("zuxl.cfg");
    EXPECT_EQ(getgames(session), 0);
    writeFile("GAMES/ONLY.GB", "cart");
    EXPECT_EXIT((stdoutToStderr(), getgames(session)), testing::ExitedWithCode(1),
                "Error opening ZUXL.CFG file!!");
}

class Stepping : public LauncherTest {};

TEST_F(Stepping, StopsAtEitherEndOfTheList) {
    std::vector<gbfile*> games;
    for (int i = 1; i <= 100; ++i)
        games.push_back(addGame(session, "G" + std::to_string(i) + ".GB"));
    struct Case {
        int from, steps, to;  // steps > 0 forward, < 0 back
    } cases[] = {{95, 10, 100}, {100, 1, 100}, {50, 1, 51}, {50, -10, 40}, {3, -10, 1}, {1, -1, 1}};
    for (const Case& c : cases) {
        session.current = games[c.from - 1];
        int16_t curgame = static_cast<int16_t>(c.from);
        if (c.steps > 0)
            stepForward(session, c.steps, curgame);
        else
            stepBack(session, -c.steps, curgame);
        EXPECT_EQ(curgame, c.to) << c.from << " by " << c.steps;
        EXPECT_EQ(session.current, games[c.to - 1]) << c.from << " by " << c.steps;
    }
}

TEST_F(Stepping, AnEmptyListKeepsTheHeadSelected) {
    session.first = new gbfile{};
    session.current = session.first;
    int16_t curgame = 1;
    stepForward(session, 10, curgame);
    stepBack(session, 1, curgame);
    EXPECT_EQ(session.current, session.first);
    EXPECT_EQ(curgame, 1);
}
