// Screens, boxes and dialogs: the toolkit that every screen of zuxl draws and waits with. Every
// routine leaves attribute 7 and the cursor at column 80, row 24. A box is data: its rectangle,
// from which its frame, what it covers and the mouse areas of its labels all follow. The boxes
// that wait for an answer (alertbox, confirm, getnumber) put back what they covered; for any
// other the caller saves the box's rectangle.
//
// Callers include this header alone; each part lives in a file of its own:
//   launcher/colours.h         the attributes every screen shares
//   launcher/geometry.h        rectangles, boxes, pixel boxes, hit areas, hotkey labels
//   launcher/drawing.cpp       drawing steps: text, fields, labels, the shadow, saved rectangles
//   launcher/boxes.cpp         a box's frame and shadow, dividers, bars, a title's gap
//   launcher/inputloops.cpp    mouse polls, the release wait, keys, the input wait, box loops
//   launcher/fixedscreens.cpp  the background, the title, the goodbye box
//   launcher/dialogs.cpp       the status box, message boxes, yes/no and digit questions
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
#include "launcher/colours.h"
#include "launcher/geometry.h"

// Drawing steps (launcher/drawing.cpp).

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
// Draws the label at its place: the texts around the key in the frame attribute, the key as
// hotkey draws it.
void label(const Label& l);
// Text at (col, row) in the current attribute, cut to width and padded with blanks to it.
void writefield(int col, int row, int width, std::string_view text);
// Recolours length cells from the cursor in the current attribute, keeping their characters.
void shadow(int16_t length);

// Box frames (launcher/boxes.cpp).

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

// Input (launcher/inputloops.cpp).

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
// The input wait: with a mouse, first (when releaseFirst) until every button is up, then until
// a key is waiting or a button that counts is down (left and right always; centre when
// centreCounts); without a mouse, until a key is waiting. A waiting key is then read and
// dropped, an extended key whole. Callers flush the keyboard where they need it.
void waitinput(bool releaseFirst, bool centreCounts);

// Fixed screens (launcher/fixedscreens.cpp).

// The background under every screen: the screen cleared, the banner on row 1, the backdrop's
// "░" on rows 2 to 23, the credit and version bar on row 24.
void bkscreen();
// The title's two boxes, and all that they cover.
inline constexpr Box titleBox{13, 5, 67, 10};
inline constexpr Box creditBox{20, 13, 59, 16};
inline constexpr Rect titleArea = around(titleBox.covered(), creditBox.covered());
// The title: the logo box and the credit box; returns at once.
void title();
// The goodbye box at the exit; returns at once.
void byebye();

// Dialogs (launcher/dialogs.cpp).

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
