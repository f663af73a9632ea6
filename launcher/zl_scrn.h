// Screens, boxes and dialogs. Every routine leaves attribute 7 and the cursor at column 80,
// row 24. A box is data: its rectangle, from which its frame, what it covers and the mouse
// areas of its labels all follow. The boxes that wait for an answer (alertbox, confirm,
// getnumber) put back what they covered; for any other the caller saves the box's rectangle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/result.h"

// The attributes (foreground + 16 × background) that every screen shares.
inline constexpr int normalAttr = 0x07;     // light grey on black: left after every drawing step
inline constexpr int shadowAttr = 0x08;     // dark grey on black
inline constexpr int accentAttr = 0x13;     // cyan on blue: brackets, secondary box text
inline constexpr int titleAttr = 0x1B;      // light cyan on blue: titles in a box's top line
inline constexpr int frameAttr = 0x1E;      // yellow on blue: frames, blank interiors, labels
inline constexpr int highlightAttr = 0x1F;  // white on blue: messages, hotkey letters
inline constexpr int fieldAttr = 0x70;      // black on light grey: fields and the line editor
inline constexpr int markerAttr = 0x19;     // light blue on blue: group markers, empty code slots
inline constexpr int valueAttr = 0x1A;      // light green on blue: values on the help screens
inline constexpr int markAttr = 0x1D;       // light magenta on blue: a code's on mark, headings

// A rectangle of the screen: columns 1–80 and rows 1–25, bounds inclusive.
struct Rect {
    int left, top, right, bottom;
};
// The smallest rectangle that holds both.
constexpr Rect around(const Rect& a, const Rect& b) {
    return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
            a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// A box: the rectangle of its single-line frame. Its drop shadow lies two columns right of
// every row but the top and on the row below, shifted two columns right.
struct Box {
    int left, top, right, bottom;
    // What the box and its shadow cover.
    constexpr Rect covered() const { return {left, top, right + 2, bottom + 1}; }
    constexpr int width() const { return right - left + 1; }
};

// A rectangle of the screen saved when made and put back when it goes out of scope, or earlier
// by restore(). It sizes its own storage, so any rectangle fits. A scope left by an exception
// keeps the screen as it is: what was on it when things went wrong is shown.
class SavedRect {
   public:
    SavedRect(int left, int top, int right, int bottom);
    explicit SavedRect(const Rect& r) : SavedRect(r.left, r.top, r.right, r.bottom) {}
    // Everything the box covers, its shadow too.
    explicit SavedRect(const Box& b) : SavedRect(b.covered()) {}
    ~SavedRect() {
        if (std::uncaught_exceptions() <= exceptions_) restore();
    }
    SavedRect(const SavedRect&) = delete;
    SavedRect& operator=(const SavedRect&) = delete;
    // Puts the saved cells back now; after that the end of the scope puts back nothing.
    void restore();

   private:
    int left_, top_, right_, bottom_;
    std::vector<unsigned char> cells_;  // empty once restored, or when off the screen
    int exceptions_ = std::uncaught_exceptions();
};

// Ends every drawing routine: the normal attribute, the cursor parked at column 80, row 24.
void park();
// Writes CP437 text at the cursor in the attribute.
void say(int attr, std::string_view text);
// Writes cell (a blank unless given) count times at the cursor in the attribute.
void fill(int attr, int count, std::string_view cell = " ");

// One drawing step: set the attribute, place the cursor, write CP437 text.
void writeat(int col, int row, int attr, std::string_view text);
// A hotkey label at the cursor: "[" and "]" in cyan on blue, the key in white on blue.
void hotkey(std::string_view key);
// The input wait: with a mouse, first (when releaseFirst) until every button is up, then until
// a key is waiting or a button that counts is down (left and right always; centre when
// centreCounts); without a mouse, until a key is waiting. A waiting key is then read and
// dropped, an extended key whole. Callers flush the keyboard where they need it.
void waitinput(bool releaseFirst, bool centreCounts);

// A pixel box as MouseInBox takes it (bounds inclusive).
struct PixelBox {
    int16_t left, top, right, bottom;
};
// The box over the cells from column left to right on rows top to bottom: 8 pixels a cell, each
// cell by its first pixel, which is where the driver reports a pointer in that cell.
constexpr PixelBox cells(int left, int right, int top, int bottom) {
    return {static_cast<int16_t>(8 * (left - 1)), static_cast<int16_t>(8 * (top - 1)),
            static_cast<int16_t>(8 * (right - 1)), static_cast<int16_t>(8 * (bottom - 1))};
}
constexpr PixelBox cells(int left, int right, int row) {
    return cells(left, right, row, row);
}
// A left-button hit area of a screen and the command it stands for.
struct HitArea {
    PixelBox box;
    int command;
};

// A hotkey label at its place: the text before the bracketed key, the key, the text after
// (CP437). The bracketed key is the label's mouse hit area.
struct Label {
    int col, row;
    std::string_view before, key, after;
    constexpr int keyColumn() const { return col + static_cast<int>(before.size()); }
    // The cells of "[", the key and "]".
    constexpr PixelBox keyArea() const {
        return cells(keyColumn(), keyColumn() + static_cast<int>(key.size()) + 1, row);
    }
    // The column just after the label.
    constexpr int end() const {
        return keyColumn() + static_cast<int>(key.size() + 2 + after.size());
    }
};
constexpr HitArea hit(const Label& label, int command) {
    return {label.keyArea(), command};
}
// Draws the label at its place: the texts around the key in the frame attribute, the key as
// hotkey draws it.
void label(const Label& l);

// A box's frame with a blank interior in the frame attribute, and its drop shadow.
void box(const Box& b);
// A line across the box at row: "├", "─" with "┬" at the joints' columns, "┤".
void divider(const Box& b, int row, std::initializer_list<int> joints);
// The bottom line's "─" at the joints' columns become "┴", under a divider's "┬".
void bottomjoints(const Box& b, std::initializer_list<int> joints);
// A "│" at each of the columns on row, between the panels a divider's joints part.
void bars(int row, std::initializer_list<int> columns);
// A gap in the top line for a title: "┤" at column from, blanks, "├" at column to.
void titlegap(const Box& b, int from, int to);
// True when the pointer, polled afresh, lies in the box.
bool inbox(const PixelBox& box);
bool inarea(const HitArea& area);
// Polls the mouse into mouse().
void pollmouse();
// The release wait of the screen loop: polls until no button is held, then mouse()'s buttons
// read up. A quick click that came meanwhile is a new one: it is left for the next poll. A
// hang-up ends the wait, since no release comes after one.
void releasewait();
// The next key, read whole and upper-cased; an extended key gives 0. After a hang-up every
// key is Esc: keys typed ahead must not answer a question nobody sees any more.
int readkey();
// The input of one pass of a box's screen loop (the game submenu, the code menu): polls, and
// when a key is waiting or the left or right button is down, gives the command — the key (an
// extended key gives 'Z'), else "X" for the right button, else the first of the areas that
// holds the pointer, else 'Z' — after hiding the pointer and waiting for the release. Gives 0
// when the pass found nothing; after a hang-up, Esc.
int boxinput(const HitArea* areas, std::size_t count);
template <std::size_t N>
int boxinput(const HitArea (&areas)[N]) {
    return boxinput(areas, N);
}
// The end of a box's pass after its command: the release wait, then the pointer shown.
void boxdone();
// The screen loop of a modal box (the game submenu, the code menu) whose frame and contents are
// drawn: with a mouse the pointer is shown while the box is up, and hidden again, as the
// caller had it, when the box closes; every command that boxinput gives for the areas goes to
// command, which says whether the box closes; update then writes the contents again, and the
// pass ends as boxdone ends it.
void boxloop(std::span<const HitArea> areas, const std::function<void()>& update,
             const std::function<bool(int)>& command);
// Text at (col, row) in the current attribute, cut to width and padded with blanks to it.
void writefield(int col, int row, int width, std::string_view text);

void bkscreen();
// The title's two boxes, and all that they cover.
inline constexpr Box titleBox{13, 5, 67, 10};
inline constexpr Box creditBox{20, 13, 59, 16};
inline constexpr Rect titleArea = around(titleBox.covered(), creditBox.covered());
void title();
void byebye();
// Recolours length cells from the cursor in the current attribute, keeping their characters.
void shadow(int16_t length);

// Status box with a message; returns at once.
void abox(std::string_view astring);
// A wide message box that waits for a key or a click, then puts back what it covered. Each line
// given starts a row and is broken at blanks over as many rows as it needs (a word longer than a
// row is split), the box growing with them; only a text that the screen cannot hold ends in
// "...". For what the user must see before going on.
void alertbox(std::initializer_list<std::string_view> lines);
// An alertbox with the lines of a text, parted by line feeds.
void noticebox(std::string_view text);
// An alertbox with the lines of a failure's reason.
void failurebox(const dos::Result& failure);
// The frame of the yes/no and digit boxes.
inline constexpr Box questionBox{26, 7, 50, 10};
// Yes/no box; 1 for yes, 0 for no. Puts back what it covered.
int16_t confirm(std::string_view astring);
// What getnumber gives when the box was left without a number.
inline constexpr int16_t numberCancelled = 99;
// Digit box: a value begin..end (0–15), or numberCancelled. Puts back what it covered.
int16_t getnumber(int16_t begin, int16_t end, std::string_view astring);
// The boxes of confirm and getnumber as they stand when answered, left on the screen.
int16_t confirmbox(std::string_view astring);
int16_t numberbox(int16_t begin, int16_t end, std::string_view astring);
// "[Y/N]" at the cursor, as the yes/no box shows it.
void yesnolabel();
// The answer to a yes/no question that draw puts on the screen with its "[Y/N]" beginning at
// column col of row: 1 for Y or a click on "[Y", 0 for N, Esc, a right click or a click on
// "N]". A button already down when the question appears counts only once it has been let go.
// What the question covers is the caller's to put back.
int16_t yesnoanswer(const std::function<void()>& draw, int col, int row);
// The rows of width cells that show text, broken at blanks as alertbox breaks its lines.
std::vector<std::string> wrapped(std::string_view text, int width);
