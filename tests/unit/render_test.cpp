#include "dos/render.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "dos/console.h"

using namespace dos;

namespace {

const std::string clearAll = "\x1b[0m\x1b[H\x1b[2J";
const std::string hideCursor = "\x1b[?25l";
const std::string showCursor = "\x1b[?25h";

struct Put {
    int col, row;
    unsigned char ch, attr;
};

Screen blankScreen() {
    Screen s;
    s.fill(Cell{' ', 0x07});
    return s;
}

void apply(Screen& s, const std::vector<Put>& puts) {
    for (const Put& p : puts) s[(p.row - 1) * screenWidth + (p.col - 1)] = Cell{p.ch, p.attr};
}

// UTF-8 glyphs as a UTF-8 locale measures them, all one column wide (the last test checks
// that), whatever the locale the tests run in.
const Glyphs& utf8Glyphs() {
    static const Glyphs glyphs = [] {
        Glyphs g = makeGlyphs(true);
        g.resync.fill(false);
        return g;
    }();
    return glyphs;
}
const Glyphs& asciiGlyphs() {
    static const Glyphs glyphs = makeGlyphs(false);
    return glyphs;
}

RenderOptions options(const Glyphs& glyphs = utf8Glyphs()) {
    RenderOptions o;
    o.glyphs = &glyphs;
    return o;
}

// A terminal that already shows a blank screen in grey on black, cursor hidden.
struct Terminal {
    Screen cells = blankScreen();
    Shown shown;
    explicit Terminal(const RenderOptions& o) { render(cells, shown, o); }
    std::string frame(const std::vector<Put>& puts, const RenderOptions& o) {
        apply(cells, puts);
        return render(cells, shown, o);
    }
};

// Escapes control bytes, so that a failure shows which sequence differs.
std::string visible(const std::string& bytes) {
    std::string s;
    for (unsigned char c : bytes) s += c == 0x1b ? std::string("\\e") : std::string(1, char(c));
    return s;
}

}  // namespace

TEST(Render, ChangedCellsBecomeRunsWithMovesAndColoursOnlyWhereNeeded) {
    struct Case {
        const char* what;
        std::vector<Put> puts;
        std::string bytes;
    };
    const Case cases[] = {
        {"nothing changed", {}, ""},
        {"a single changed cell", {{10, 5, 'A', 0x07}}, "\x1b[5;10HA"},
        {"two runs on one row: adjacent cells need no move, a gap does, same colour no SGR",
         {{10, 5, 'A', 0x07}, {11, 5, 'B', 0x07}, {20, 5, 'C', 0x07}},
         "\x1b[5;10HAB\x1b[5;20HC"},
        {"a colour change mid-run is one SGR for both colours",
         {{10, 5, 'A', 0x07}, {11, 5, 'B', 0x1E}, {12, 5, 'C', 0x1E}},
         "\x1b[5;10HA\x1b[93;44mBC"},
        {"bright colours use the 90 and 100 ranges", {{1, 1, 'x', 0x9C}}, "\x1b[1;1H\x1b[91;104mx"},
        {"the terminal's own wrap at column 80 is never relied on",
         {{80, 5, 'A', 0x07}, {1, 6, 'B', 0x07}},
         "\x1b[5;80HA\x1b[6;1HB"},
        {"runs on two rows", {{3, 2, 'a', 0x07}, {3, 3, 'b', 0x07}}, "\x1b[2;3Ha\x1b[3;3Hb"},
        {"row 25 is never sent to a 24-row terminal", {{1, 25, 'Z', 0x4F}}, ""},
        {"CP437 as UTF-8; 0x00 as a blank",
         {{1, 1, 0xC9, 0x07}, {2, 1, 0x00, 0x07}},
         "\x1b[1;1H╔ "},
    };
    for (const Case& c : cases) {
        Terminal t(options());
        EXPECT_EQ(visible(t.frame(c.puts, options())), visible(c.bytes)) << c.what;
        EXPECT_EQ(t.frame({}, options()), "") << c.what << ": sent twice";
    }
}

TEST(Render, TheLinuxConsoleShowsBrightAsBoldAndNoBrightBackground) {
    RenderOptions o = options();
    o.boldBright = true;
    Terminal t(o);
    EXPECT_EQ(visible(t.frame({{1, 1, 'x', 0x9C}, {2, 1, 'y', 0x14}}, o)),
              visible("\x1b[1;1H\x1b[1;31;44mx\x1b[22;31;44my"));
}

TEST(Render, APaintedTerminalIsRepaintedWholeWhenAskedOrUnknown) {
    Screen s = blankScreen();
    apply(s, {{1, 1, 'A', 0x1E}, {1, 25, 'Z', 0x4F}});
    // Every row starts with a move: after column 80 the terminal's cursor is not relied on.
    std::string whole = clearAll + hideCursor + "\x1b[93;44mA\x1b[37;40m" + std::string(79, ' ');
    for (int row = 2; row <= 24; ++row)
        whole += "\x1b[" + std::to_string(row) + ";1H" + std::string(80, ' ');

    Shown shown;
    EXPECT_EQ(visible(render(s, shown, options())), visible(whole)) << "first frame";
    RenderOptions full = options();
    full.full = true;
    // The cursor is known hidden now, so it is not hidden again.
    std::string again = whole;
    again.erase(clearAll.size(), hideCursor.size());
    EXPECT_EQ(visible(render(s, shown, full)), visible(again)) << "full repaint";
    shown.forget();
    EXPECT_EQ(visible(render(s, shown, options())), visible(whole)) << "after a child program";
}

TEST(Render, ALargerTerminalGetsABlackGroundOutsideTheScreen) {
    auto margins = [](int cols, int rows, bool backColourErase) {
        RenderOptions o = options();
        o.cols = cols;
        o.rows = rows;
        o.backColourErase = backColourErase;
        Shown shown;
        std::string frame = render(blankScreen(), shown, o);
        std::string start = clearAll + "\x1b[40m\x1b[2J", end = "\x1b[0m\x1b[H";
        std::size_t stop = frame.find(end, start.size());
        if (frame.compare(0, start.size(), start) != 0 || stop == std::string::npos)
            return "no margins: " + visible(frame.substr(0, 40));
        return visible(frame.substr(start.size(), stop - start.size()));
    };
    EXPECT_EQ(margins(100, 30, true), "") << "an erase does it all";
    std::string written;
    for (int row = 1; row <= 24; ++row)
        written += "\\e[" + std::to_string(row) + ";81H" + std::string(20, ' ');
    for (int row = 25; row <= 29; ++row)
        written += "\\e[" + std::to_string(row) + ";1H" + std::string(100, ' ');
    written += "\\e[30;1H" + std::string(99, ' ');  // the last cell could scroll the terminal
    EXPECT_EQ(margins(100, 30, false), written);
    // One column more, on 24 rows: the only blank column stops short of the last cell.
    written.clear();
    for (int row = 1; row <= 23; ++row) written += "\\e[" + std::to_string(row) + ";81H ";
    EXPECT_EQ(margins(81, 24, false), written);
    EXPECT_EQ(margins(80, 25, false), "\\e[25;1H" + std::string(79, ' ')) << "row 25 is a margin";

    RenderOptions exact = options();
    Shown shown;
    EXPECT_EQ(render(blankScreen(), shown, exact).find("\x1b[40m\x1b[2J"), std::string::npos)
        << "80 x 24 has no margins";
}

TEST(Render, ATooSmallTerminalGetsANoticeOnceThenTheScreenWhenItFits) {
    struct Case {
        int cols, rows;
        std::string notice;
    };
    const Case cases[] = {
        {79, 24, "Terminal too small: 80 x 24 needed"},
        {80, 23, "Terminal too small: 80 x 24 needed"},
        {20, 50, "Terminal too small:"},  // one column short of the edge: nothing wraps
        {1, 1, ""},
    };
    for (const Case& c : cases) {
        RenderOptions o = options();
        o.cols = c.cols;
        o.rows = c.rows;
        o.cursorVisible = true;
        Shown shown;
        Screen s = blankScreen();
        EXPECT_EQ(visible(render(s, shown, o)), visible(clearAll + c.notice + hideCursor))
            << c.cols << " x " << c.rows;
        EXPECT_EQ(render(s, shown, o), "") << "the notice is sent once";
    }
    // The terminal grew: the caller forgets what it showed, and the screen is painted whole.
    RenderOptions small = options();
    small.cols = 40;
    Shown shown;
    render(blankScreen(), shown, small);
    shown.valid = shown.notice = false;
    std::string frame = render(blankScreen(), shown, options());
    EXPECT_EQ(frame.substr(0, clearAll.size()), clearAll);
    EXPECT_EQ(frame.find(hideCursor), std::string::npos) << "the notice left the cursor hidden";
    EXPECT_EQ(frame.find("too small"), std::string::npos);
}

TEST(Render, TheTextCursorShowsOnlyWhereTheTerminalHasIt) {
    RenderOptions o = options();
    Terminal t(o);
    o.cursorVisible = true;
    o.cursorCol = 5;
    o.cursorRow = 10;
    EXPECT_EQ(visible(t.frame({}, o)), visible("\x1b[10;5H" + showCursor));
    EXPECT_EQ(t.frame({}, o), "") << "nothing moved";
    // Cells are written with the cursor hidden, then it goes back.
    EXPECT_EQ(visible(t.frame({{6, 10, 'k', 0x07}}, o)),
              visible(hideCursor + "\x1b[10;6Hk\x1b[10;5H" + showCursor));
    o.cursorRow = 25;  // below a 24-row terminal
    EXPECT_EQ(visible(t.frame({}, o)), visible(hideCursor));
    o.cursorRow = 24;
    o.cursorCol = 81;  // beyond its right edge
    EXPECT_EQ(t.frame({}, o), "");
    // The capabilities terminfo names are used as given.
    o.cursorCol = 1;
    o.showCursor = "<cnorm>";
    o.hideCursor = "<civis>";
    EXPECT_EQ(t.frame({}, o), "\x1b[24;1H<cnorm>");
    o.cursorVisible = false;
    EXPECT_EQ(t.frame({}, o), "<civis>");
}

TEST(Render, TheMousePointerInvertsItsCellAndGivesItBackWhenItMoves) {
    RenderOptions o = options();
    Terminal t(o);
    o.pointerCol = 3;
    o.pointerRow = 2;
    EXPECT_EQ(visible(t.frame({}, o)), visible("\x1b[2;3H\x1b[30;47m "));
    o.pointerCol = 4;
    EXPECT_EQ(visible(t.frame({}, o)), visible("\x1b[2;3H\x1b[37;40m \x1b[30;47m "));
    o.pointerCol = o.pointerRow = 0;
    EXPECT_EQ(visible(t.frame({}, o)), visible("\x1b[2;4H\x1b[37;40m "));
    o.pointerCol = 1;
    o.pointerRow = 25;  // on the row that is never sent
    EXPECT_EQ(t.frame({}, o), "");
}

TEST(Render, AGlyphThatMayNotBeOneColumnWideIsFollowedByAMove) {
    Glyphs wide = utf8Glyphs();
    wide.resync[0x01] = true;
    RenderOptions o = options(wide);
    Terminal t(o);
    EXPECT_EQ(visible(t.frame({{10, 5, 0x01, 0x07}, {11, 5, 'A', 0x07}}, o)),
              visible("\x1b[5;10H☺\x1b[5;11HA"));
    EXPECT_EQ(visible(t.frame({{10, 5, 0x02, 0x07}, {11, 5, 'B', 0x07}}, o)),
              visible("\x1b[5;10H☻B"))
        << "a glyph of one column needs no move";
}

TEST(Render, GlyphsInAUtf8AndInAnotherLocale) {
    struct Case {
        unsigned char ch;
        std::string utf8, ascii;
    };
    const Case cases[] = {
        {'A', "A", "A"},  {0x00, " ", " "}, {0x01, "☺", "o"}, {0x1A, "→", ">"},
        {0x7F, "⌂", "^"}, {0x82, "é", "e"}, {0xB0, "░", ":"}, {0xB3, "│", "|"},
        {0xC4, "─", "-"}, {0xC9, "╔", "+"}, {0xDB, "█", "#"}, {0xFF, "\u00A0", " "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8Glyphs().text[c.ch], c.utf8) << int(c.ch);
        EXPECT_EQ(asciiGlyphs().text[c.ch], c.ascii) << std::hex << int(c.ch);
        EXPECT_FALSE(asciiGlyphs().resync[c.ch]) << int(c.ch);
    }
    for (int b = 0; b < 256; ++b) {
        ASSERT_EQ(asciiGlyphs().text[b].size(), 1u) << b;
        EXPECT_GE(asciiGlyphs().text[b][0], ' ') << "no control byte reaches the terminal: " << b;
    }
    // A frame in a non-UTF-8 locale carries the look-alikes.
    RenderOptions o = options(asciiGlyphs());
    Terminal t(o);
    EXPECT_EQ(visible(t.frame({{1, 3, 0xDA, 0x07}, {2, 3, 0xC4, 0x07}, {3, 3, 0xBF, 0x07}}, o)),
              visible("\x1b[3;1H+-+"));
}

TEST(Render, NoCodePage437GlyphIsWideInAUtf8Locale) {
    std::string before = std::setlocale(LC_CTYPE, nullptr);
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale here";
    Glyphs glyphs = makeGlyphs(true);
    std::setlocale(LC_CTYPE, before.c_str());
    // A glyph taken for wide would cost a cursor move after every box-drawing cell.
    for (int b = 0; b < 256; ++b) EXPECT_FALSE(glyphs.resync[b]) << b;
}
