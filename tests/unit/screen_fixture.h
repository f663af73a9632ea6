// Helpers for screen tests on the virtual console.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dos/console.h"
#include "dos/virtual.h"
#include "launcher/mousefnc.h"
#include "launcher/zuxl.h"

namespace screentest {

// A fresh virtual console and a zeroed mouse(); with a mouse, the launcher's start-up
// detection runs too, so mouse() is what the screens find after start-up.
inline void start(bool withMouse) {
    dos::virt::reset(withMouse);
    mouse() = Mouse{};
    if (withMouse && FindMouseDriver() != 0) mouse().mouseButtons = InitMouseDriver();
    if (mouse().mouseButtons != 0) {
        SetMouseCursorLimits(0, 0, 632, 192);
        QueryMouse(mouse().mouseX, mouse().mouseY, mouse().mouseL, mouse().mouseC, mouse().mouseR);
    }
}

// Passes when every cell of the run has the attribute; otherwise names the first that differs.
inline testing::AssertionResult attrRun(int col, int row, int length, int attr) {
    for (int i = 0; i < length; ++i)
        if (dos::virt::attr(col + i, row) != attr)
            return testing::AssertionFailure()
                   << "cell (" << col + i << ", " << row << ") has attribute "
                   << dos::virt::attr(col + i, row) << ", not " << attr;
    return testing::AssertionSuccess();
}

// Passes when a routine handed the screen back as every routine must: attribute 7 and the
// cursor at column 80, row 24.
inline testing::AssertionResult parked() {
    if (dos::currentAttr() == 7 && dos::wherex() == 80 && dos::wherey() == 24)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "attribute " << dos::currentAttr() << ", cursor at ("
                                       << dos::wherex() << ", " << dos::wherey() << ")";
}

// Passes when the cells outside the rectangle are as in before.
inline testing::AssertionResult untouchedOutside(const dos::Screen& before, int left, int top,
                                                 int right, int bottom) {
    for (int row = 1; row <= dos::screenHeight; ++row)
        for (int col = 1; col <= dos::screenWidth; ++col) {
            bool inside = col >= left && col <= right && row >= top && row <= bottom;
            if (!inside && dos::cellAt(col, row) != before[(row - 1) * dos::screenWidth + col - 1])
                return testing::AssertionFailure() << "cell (" << col << ", " << row << ") changed";
        }
    return testing::AssertionSuccess();
}

}  // namespace screentest
