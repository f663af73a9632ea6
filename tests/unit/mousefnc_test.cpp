#include "launcher/mousefnc.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "dos/mouse.h"
#include "dos/virtual.h"
#include "launcher/zuxl.h"
#include "tests/unit/screen_fixture.h"

TEST(MouseDriver, IsFoundAndResetOnlyWhenInstalled) {
    dos::virt::reset(true);
    EXPECT_NE(FindMouseDriver(), 0);
    EXPECT_EQ(InitMouseDriver(), 3);
    dos::virt::reset(false);
    EXPECT_EQ(FindMouseDriver(), 0);
    EXPECT_EQ(InitMouseDriver(), 0);
}

TEST(MouseDriver, LimitsTakeTheirArgumentsInOrder) {
    screentest::start(true);
    SetMouseCursorLimits(8, 16, 80, 40);
    int16_t x, y, l, c, r;
    PutMouseCursor(0, 0);
    QueryMouse(x, y, l, c, r);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 16);
    PutMouseCursor(1000, 1000);
    QueryMouse(x, y, l, c, r);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 40);
}

TEST(MouseDriver, ShowAndHideReachThePointerOnceItHasAPosition) {
    screentest::start(true);
    int col, row;
    ShowMouseCursor();
    EXPECT_FALSE(dos::mousePointerCell(col, row)) << "drawn before the terminal said where";
    dos::mouseReport(5, 6, false, false, false);
    ASSERT_TRUE(dos::mousePointerCell(col, row));
    EXPECT_EQ(col, 5);
    EXPECT_EQ(row, 6);
    HideMouseCursor();
    EXPECT_FALSE(dos::mousePointerCell(col, row));
}

// The arguments run left, centre, right; the driver's bits run left, right, centre.
TEST(QueryMouse, GivesPositionAndEachButtonInArgumentOrder) {
    struct Case {
        bool left, centre, right;
    };
    const Case cases[] = {
        {true, false, false}, {false, true, false}, {false, false, true}, {true, true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.left << k.centre << k.right);
        screentest::start(true);
        dos::mouseReport(80, 25, k.left, k.centre, k.right);
        int16_t x, y, l, c, r;
        QueryMouse(x, y, l, c, r);
        EXPECT_EQ(x, 632);
        EXPECT_EQ(y, 192);
        EXPECT_EQ(l, k.left);
        EXPECT_EQ(c, k.centre);
        EXPECT_EQ(r, k.right);
    }
}

TEST(MouseInBox, BoundsAreInclusiveAndThePointerIsPolledAfresh) {
    struct Case {
        int col, row;
        int16_t inside;
    };
    // (328, 64, 336, 64): columns 42–43 of row 9; (0, 8, 632, 24): every column of rows 2–4.
    const Case oneRow[] = {{42, 9, 1}, {43, 9, 1}, {41, 9, 0}, {44, 9, 0}, {42, 8, 0}, {43, 10, 0}};
    const Case rows[] = {{1, 2, 1}, {80, 4, 1}, {40, 1, 0}, {40, 5, 0}};
    screentest::start(true);
    for (const Case& k : oneRow) {
        dos::mouseReport(k.col, k.row, false, false, false);
        EXPECT_EQ(MouseInBox(328, 64, 336, 64), k.inside) << k.col << "," << k.row;
    }
    for (const Case& k : rows) {
        dos::mouseReport(k.col, k.row, false, false, false);
        EXPECT_EQ(MouseInBox(0, 8, 632, 24), k.inside) << k.col << "," << k.row;
    }
    // The globals say the pointer is in the box; the driver knows better, and the globals
    // are left alone.
    mouse().mouseX = 328, mouse().mouseY = 64;
    dos::mouseReport(1, 1, false, false, false);
    EXPECT_EQ(MouseInBox(328, 64, 336, 64), 0);
    EXPECT_EQ(mouse().mouseX, 328);
    EXPECT_EQ(mouse().mouseY, 64);
}

// A release wait asks which buttons are held; a quick click (pressed and let go between two
// looks) is no held button and stays for the next QueryMouse to report.
TEST(MouseButtonsHeld, GivesTheHeldButtonsAndLeavesAQuickClickToQueryMouse) {
    struct Report {
        bool left, centre, right;
    };
    struct Case {
        const char* name;
        std::vector<Report> reports;
        int16_t held, queried;  // the driver's bits: left 1, right 2, centre 4
    };
    const Case cases[] = {
        {"nothing", {}, 0, 0},
        {"left held", {{true, false, false}}, 1, 1},
        {"a quick left click", {{true, false, false}, {false, false, false}}, 0, 1},
        {"centre held, a quick right click",
         {{false, true, false}, {false, true, true}, {false, true, false}},
         4,
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screentest::start(true);
        for (const Report& r : c.reports) dos::mouseReport(7, 3, r.left, r.centre, r.right);
        EXPECT_EQ(MouseButtonsHeld(), c.held);
        EXPECT_EQ(MouseButtonsHeld(), c.held) << "asked again";
        int16_t x, y, l, m, r;
        QueryMouse(x, y, l, m, r);
        EXPECT_EQ(l | r << 1 | m << 2, c.queried);
    }
}

// The pointer's scopes pair a hide with a show as the driver counts them: an inner scope leaves
// the pointer as the outer one had it, a scope without a mouse calls nothing, and one left by an
// exception leaves the pointer as it was when the exception came.
TEST(PointerScopes, PairTheDriversHideAndShowForTheirScope) {
    auto shown = [] {
        int col = 0, row = 0;
        return dos::mousePointerCell(col, row);
    };
    struct Case {
        const char* name;
        bool mouse;        // mouseButtons nonzero, as the start-up found it
        bool shownBefore;  // the pointer as the scope finds it
        std::function<void(std::vector<bool>&)> scope;  // notes the pointer at each step
        std::vector<bool> inside;                       // what each step should find
        bool shownAfter;
    };
    auto nested = [&](auto outer, auto inner) {
        return [&](std::vector<bool>& seen) {
            typename decltype(outer)::type outerScope;
            seen.push_back(shown());
            {
                typename decltype(inner)::type innerScope;
                seen.push_back(shown());
            }
            seen.push_back(shown());
        };
    };
    auto thrown = [&](auto scope) {
        return [&](std::vector<bool>& seen) {
            try {
                typename decltype(scope)::type thrownScope;
                seen.push_back(shown());
                throw std::runtime_error("gone");
            } catch (const std::runtime_error&) {
            }
        };
    };
    const std::vector<Case> cases = {
        {"hidden twice over a shown pointer",
         true,
         true,
         nested(std::type_identity<PointerHidden>{}, std::type_identity<PointerHidden>{}),
         {false, false, false},
         true},
        {"shown over a hidden pointer, hidden within",
         true,
         false,
         nested(std::type_identity<PointerShown>{}, std::type_identity<PointerHidden>{}),
         {true, false, true},
         false},
        {"no mouse: nothing hidden",
         false,
         true,
         nested(std::type_identity<PointerHidden>{}, std::type_identity<PointerHidden>{}),
         {true, true, true},
         true},
        {"no mouse: nothing shown",
         false,
         false,
         nested(std::type_identity<PointerShown>{}, std::type_identity<PointerShown>{}),
         {false, false, false},
         false},
        {"a hide left by an exception",
         true,
         true,
         thrown(std::type_identity<PointerHidden>{}),
         {false},
         false},
        {"a show left by an exception",
         true,
         false,
         thrown(std::type_identity<PointerShown>{}),
         {true},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screentest::start(true);
        dos::mouseReport(5, 6, false, false, false);
        if (c.shownBefore) ShowMouseCursor();
        if (!c.mouse) mouse().mouseButtons = 0;
        ASSERT_EQ(shown(), c.shownBefore);
        std::vector<bool> seen;
        c.scope(seen);
        EXPECT_EQ(seen, c.inside);
        EXPECT_EQ(shown(), c.shownAfter);
    }
}
