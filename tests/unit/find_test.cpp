// The search of the main screen's find: which game a text selects, from which game on.
#include "launcher/find.h"

#include <gtest/gtest.h>

#include <string>

#include "launcher/zuxl.h"
#include "launcher_fixture.h"

using launchertest::addGame;

namespace {

class Find : public launchertest::LauncherTest {
   protected:
    // Five games as zuxalias leaves a folder: short names, the long name in the first line.
    void SetUp() override {
        LauncherTest::SetUp();
        addGame(session, "ALPHA.GB");
        addGame(session, "DRAGON~1.GB")->gameDiz[0] = "Dragon Quest: The Long Road";
        addGame(session, "ASTERO~2.GB")->gameDiz[1] = "Rocks in the asteroid belt";
        gbfile* beta = addGame(session, "BETA.GB");
        beta->gameDiz[3] = "Dragon hunter";
        beta->gameDiz[2] =
            "\x90"
            "clair";  // É in code page 437
        addGame(session, "GAMMA.GB");
    }
    void select(int position) {
        session.current = session.first;
        for (int i = 0; i < position; ++i) session.current = session.current->next;
    }
};

}  // namespace

TEST_F(Find, TheNextGameAfterTheSelectedOneThatHoldsTheText) {
    struct Case {
        const char* what;
        const char* text;
        int from, found;
    } cases[] = {
        {"a name", "beta", 1, 4},
        {"a name's short form and its extension", "~2.g", 1, 3},
        {"a first description line", "quest", 1, 2},
        {"a later description line", "hunter", 1, 4},
        {"letters in either case", "lONG rOAD", 1, 2},
        {"from the game after the selected one", "dragon", 2, 4},
        {"on from the first game after the last", "dragon", 4, 2},
        {"the selected game itself, last", "quest", 2, 2},
        {"a letter outside ASCII only as it is",
         "\x82"
         "clair",
         1, 0},
        {"the same letter found",
         "\x90"
         "CLAIR",
         5, 4},
        {"no game", "zelda", 3, 0},
        {"an empty text looks for nothing", "", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(c.from);
        EXPECT_EQ(findgame(session, c.text, static_cast<int16_t>(c.from)), c.found);
    }
}

TEST_F(Find, AnEmptyListHoldsNothing) {
    newSession();
    session.first = session.current = new gbfile{};
    EXPECT_EQ(findgame(session, "a", 1), 0);
}
