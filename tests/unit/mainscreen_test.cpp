// The main screen's frame, option values, game page and scroll marker, read back from the cells.
#include "launcher/mainscreen.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "dos/console.h"
#include "dos/virtual.h"
#include "launcher/submenu.h"
#include "launcher/zuxl.h"

using namespace dos;

namespace {

constexpr int untouched = 0x55;  // an attribute no screen uses

// The 8-cell list slot of GAMEnn.GB.
std::string base(int position) {
    return "GAME" + std::string(1, char('0' + position / 10)) + char('0' + position % 10) + "  ";
}

// A game list built by hand: GAME01.GB, GAME02.GB, … behind the head record.
struct HandList {
    std::deque<gbfile> records;
    Session session;
    explicit HandList(int games) {
        records.resize(games + 1);
        session.first = &records[0];
        for (int i = 1; i <= games; ++i) {
            records[i].gameName = base(i).substr(0, 6) + ".GB";
            records[i].prev = i > 1 ? &records[i - 1] : nullptr;
            records[i - 1].next = &records[i];
        }
        session.current = games ? &records[1] : session.first;
    }
    // The records are the list's, not the session's: the session must not free them.
    ~HandList() { session.first = session.current = nullptr; }
    HandList(const HandList&) = delete;
    HandList& operator=(const HandList&) = delete;
    void select(int position) { session.current = &records[position]; }
};

void fillScreen(int attr) {
    textattr(attr);
    clrscr();
}

}  // namespace

TEST(MainMenu, FrameMatchesThePicture) {
    virt::reset();
    mainmenu();
    // Columns 4 to 75; value fields and the list area are blank cells.
    const char* picture[] = {
        "┌─┤ [C]olours ├┬────┤ Variables ├┬─────┤ Zuxwell Carts (*.GB) ├────────┐",
        "│ 0          R │ [B]right       R├─────────────────────────────────────┤",
        "│ 1          R │                S│                                     │",
        "│ 2          R │                W│                                     │",
        "│ 3          R │ C[R]C           │                                     │",
        "│ 4          S │ D[e]lay         │                                     │",
        "│ 5          S │ I[f]req         │                                     │",
        "│ 6          S │ Sc[h]eme       R│                                     │",
        "│ 7          S │                S│                                     │",
        "│ 8          W │ [S]ound         │                                     │",
        "│ 9          W │ S[t]ereo        │                                     │",
        "│ A          W │ S[w]ap          │                                     │",
        "│ B          W │ [U]per          │ ◄░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░► │",
        "├──────────────┤ V[i]deo         ├─────────────┬───────────────────────┤",
        "│ R = regular  │ Vo[l]           │ [F1] = help │ [F2] = colour screen  │",
        "│ S = sprite   │ [V]per          ├────────┬────┴──────┬────────────────┤",
        "│ W = window   │                 │ E[x]it │ [D]efault │ [CR] = submenu │",
        "└──────────────┴─────────────────┴────────┴───────────┴────────────────┘",
    };
    // y frame and labels, c brackets, w hotkeys, t panel titles, m group markers, f fields.
    const char* colours[] = {
        "yyyycwctttttttyyyyyyyyttttttttttyyyyyyyyytttttttttttttttttttttyyyyyyyyyy",
        "yyyyfffffffffmyyycwcyyyyyfffffffmyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
        "yyyyfffffffffmyyyyyyyyyyyfffffffmyyfffffffffffffffffffffffffffffffffffyy",
        "yyyyfffffffffmyyyyyyyyyyyfffffffmyyfffffffffffffffffffffffffffffffffffyy",
        "yyyyfffffffffmyyyycwcyyyyfffffffyyyfffffffffffffffffffffffffffffffffffyy",
        "yyyyfffffffffmyyyycwcyyyyfffffffyyyfffffffffffffffffffffffffffffffffffyy",
        "yyyyfffffffffmyyyycwcyyyyfffffffyyyfffffffffffffffffffffffffffffffffffyy",
        "yyyyfffffffffmyyyyycwcyyyfffffffmyyfffffffffffffffffffffffffffffffffffyy",
        "yyyyfffffffffmyyyyyyyyyyyfffffffmyyfffffffffffffffffffffffffffffffffffyy",
        "yyyyfffffffffmyyycwcyyyyyfffffffyyyfffffffffffffffffffffffffffffffffffyy",
        "yyyyfffffffffmyyyycwcyyyyfffffffyyyfffffffffffffffffffffffffffffffffffyy",
        "yyyyfffffffffmyyyycwcyyyyfffffffyyyfffffffffffffffffffffffffffffffffffyy",
        "yyyyfffffffffmyyycwcyyyyyfffffffyyyfffffffffffffffffffffffffffffffffffyy",
        "yyyyyyyyyyyyyyyyyycwcyyyyfffffffyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
        "yymmyyyyyyyyyyyyyyycwcyyyfffffffyyycwwcyyyyyyyyyycwwcyyyyyyyyyyyyyyyyyyy",
        "yymmyyyyyyyyyyyyycwcyyyyyfffffffyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
        "yymmyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyycwcyyyyycwcyyyyyyyyycwwcyyyyyyyyyyyy",
        "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
    };
    auto code = [](char c) {
        switch (c) {
            case 'c':
                return 0x13;
            case 'w':
                return 0x1F;
            case 't':
                return 0x1B;
            case 'm':
                return 0x19;
            case 'f':
                return 0x70;
            default:
                return 0x1E;
        }
    };
    for (int row = 3; row <= 20; ++row) {
        EXPECT_EQ(virt::text(4, row, 72), picture[row - 3]) << "row " << row;
        for (int col = 4; col <= 75; ++col)
            EXPECT_EQ(virt::attr(col, row), code(colours[row - 3][col - 4]))
                << "column " << col << ", row " << row;
    }
    EXPECT_EQ(currentAttr(), 7);
    EXPECT_EQ(wherex(), 80);
    EXPECT_EQ(wherey(), 24);
}

TEST(MainMenu, ShadowRecoloursTheBackgroundBesideAndBelowTheFrame) {
    virt::reset();
    textattr(0x3B);
    gotoxy(1, 1);
    for (int i = 0; i < 80 * 25; ++i) cputs("\xB0");  // the background's ░
    mainmenu();
    for (int row = 1; row <= 25; ++row)
        for (int col = 76; col <= 80; ++col) {
            bool shaded = (row >= 4 && row <= 21 && col <= 77);
            EXPECT_EQ(virt::attr(col, row), shaded ? 0x08 : 0x3B) << col << "," << row;
            EXPECT_EQ(virt::text(col, row, 1), "░");
        }
    for (int col = 1; col <= 80; ++col)
        EXPECT_EQ(virt::attr(col, 21), col >= 6 && col <= 77 ? 0x08 : 0x3B) << col;
    EXPECT_EQ(virt::attr(4, 2), 0x3B);
}

TEST(UpdateMenu, ScrollMarkerColumn) {
    struct Case {
        int gbtotal, curpos, marker;
    } cases[] = {{0, 0, 40},  {7, 0, 40},  {10, 0, 40}, {11, 0, 40}, {11, 1, 72}, {20, 1, 72},
                 {35, 0, 40}, {35, 1, 50}, {35, 2, 61}, {35, 3, 72}, {100, 9, 72}};
    for (const Case& c : cases) {
        virt::reset();
        HandList list(0);
        int16_t result = updateMenu(list.session, 0, static_cast<int16_t>(c.gbtotal),
                                    static_cast<int16_t>(c.curpos), 1);
        EXPECT_EQ(result, c.marker) << c.gbtotal << " games, list column " << c.curpos;
        for (int col = 40; col <= 72; ++col) {
            bool marker = col == c.marker;
            EXPECT_EQ(virt::text(col, 15, 1), marker ? "■" : "░") << col;
            EXPECT_EQ(virt::attr(col, 15), marker ? 0x07 : 0x70) << col;
        }
    }
}

TEST(UpdateMenu, GamePageFillsHighlightsAndBlanks) {
    // A slot shows a game's position in the list, blank (8 spaces written), or stays untouched.
    constexpr int blank = -1, none = 0;
    struct Case {
        int games, colpos, curpos, selected;
        int firstShown;  // list position in slot 0
        int lastSlotFilled;
        int restOfPage;  // blank or none
    } cases[] = {
        {0, 0, 0, 0, 0, -1, none},
        {7, 0, 0, 3, 1, 6, none},
        {20, 0, 1, 15, 1, 19, blank},
        {45, 1, 4, 41, 11, 34, blank},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.games) + " games");
        virt::reset();
        HandList list(c.games);
        if (c.selected) list.select(c.selected);
        fillScreen(untouched);
        updateMenu(list.session, static_cast<int16_t>(c.colpos), static_cast<int16_t>(c.games),
                   static_cast<int16_t>(c.curpos),
                   static_cast<int16_t>(c.selected ? c.selected : 1));
        for (int slot = 0; slot < 40; ++slot) {
            int col = 39 + 9 * (slot / 10), row = 5 + slot % 10;
            int position = c.firstShown + slot;
            if (slot <= c.lastSlotFilled) {
                EXPECT_EQ(virt::text(col, row, 8), base(position)) << "slot " << slot;
                int expected = position == c.selected ? 0x04 : 0x70;
                for (int i = 0; i < 8; ++i) EXPECT_EQ(virt::attr(col + i, row), expected) << slot;
            } else if (c.restOfPage == blank) {
                EXPECT_EQ(virt::text(col, row, 8), "        ") << "slot " << slot;
                EXPECT_EQ(virt::attr(col, row), 0x70) << "slot " << slot;
            } else {
                EXPECT_EQ(virt::attr(col, row), untouched) << "slot " << slot;
            }
        }
        // Nothing of the page lands beside it or between its columns.
        for (int row = 5; row <= 14; ++row)
            for (int col : {36, 37, 38, 47, 56, 65, 74, 75, 76})
                EXPECT_EQ(virt::attr(col, row), untouched) << col << "," << row;
    }
}

TEST(UpdateMenu, NameIsCutAtItsFirstDotAndFillsTheSlot) {
    virt::reset();
    HandList list(2);
    list.records[1].gameName = "ABCDEFGH.GB";
    list.records[2].gameName = "A.B.GB";
    list.select(2);
    updateMenu(list.session, 0, 2, 0, 2);
    EXPECT_EQ(virt::text(39, 5, 9), "ABCDEFGH ");
    EXPECT_EQ(virt::text(39, 6, 8), "A       ");
    EXPECT_EQ(virt::attr(46, 6), 0x04);
}

TEST(UpdateMenu, OptionValuesArePaddedToTheirFields) {
    virt::reset();
    HandList list(0);
    mainmenu();
    list.session.mainset = settings{};
    list.session.mainset.color0 = "dkmagenta";
    list.session.mainset.wcolor3 = "#FFFFFF";
    list.session.mainset.bright = "123456";
    list.session.mainset.vperiod = "32000";
    list.session.mainset.crc = 2;
    list.session.mainset.delay = 1;
    updateMenu(list.session, 0, 0, 0, 1);
    // A shorter value drawn later leaves no trace of the longer one.
    list.session.mainset.video = "3";
    list.session.mainset.sound = "1";
    updateMenu(list.session, 0, 0, 0, 1);
    list.session.mainset.color1 = "abcdefghi";
    updateMenu(list.session, 0, 0, 0, 1);
    list.session.mainset.color1 = "red";
    updateMenu(list.session, 0, 0, 0, 1);

    struct Case {
        int col, row;
        std::string text;
    } cases[] = {
        {8, 4, "dkmagentaR"}, {8, 5, "red      R"}, {8, 15, "#FFFFFF  W"}, {8, 6, "         R"},
        {29, 4, "123456 R"},  {29, 7, "NO     "},   {29, 8, "YES    "},    {29, 18, "32000  "},
        {29, 16, "3      "},  {29, 12, "1      "},  {29, 13, "       "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(virt::text(c.col, c.row, static_cast<int>(c.text.size())), c.text)
            << c.col << "," << c.row;
    for (int row = 4; row <= 18; ++row) EXPECT_EQ(virt::attr(35, row), 0x70) << row;
    list.session.mainset.crc = 1;
    list.session.mainset.delay = 0;
    updateMenu(list.session, 0, 0, 0, 1);
    EXPECT_EQ(virt::text(29, 7, 4), "YES ");
    EXPECT_EQ(virt::text(29, 8, 4), "NO  ");
    EXPECT_EQ(currentAttr(), 7);
}
