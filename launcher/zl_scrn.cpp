// The screen toolkit: drawing steps, the input wait, the background, title and goodbye
// screens, the drop shadow, and the three small dialog boxes.
#include "launcher/zl_scrn.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dos/ascii.h"
#include "dos/console.h"
#include "dos/cp437.h"
#include "launcher/mousefnc.h"
#include "launcher/zuxl.h"

using namespace dos;

namespace {

constexpr int logoAttr2 = 29;
constexpr int logoAttr3 = 21;
constexpr int backdropAttr = 59;

// One upper-case hexadecimal digit, as the digit box shows its range and value.
void sayHex(int attr, int value) {
    textattr(attr);
    cprintf("%1X", value);
}

// Text centred between two columns; an odd blank goes to the right.
void centred(int left, int right, int row, int attr, std::string_view text) {
    int room = right - left + 1 - static_cast<int>(text.size());
    writeat(left + (room > 0 ? room / 2 : 0), row, attr, text);
}

// The standard dialog box: the question boxes, and the status box one row shorter, with the
// message three columns in on their first inner row.
constexpr Box statusBox{questionBox.left, questionBox.top, questionBox.right,
                        questionBox.bottom - 1};
constexpr int messageColumn = statusBox.left + 3, messageRow = statusBox.top + 1;
// The question boxes' second inner row: what is asked, then the answer's cells.
constexpr int answerRow = questionBox.top + 2;
constexpr std::string_view askYesNo = "│  Are you sure "_cp;
constexpr int yesColumn = questionBox.left + static_cast<int>(askYesNo.size());  // "[" of [Y/N]
constexpr std::string_view askNumber = "│ Enter number "_cp;
// "[", the first digit, "-", the last digit, "]", ": ", then the digit's field.
constexpr int numberColumn = questionBox.left + static_cast<int>(askNumber.size()) + 7;

void dialogbox(const Box& b, std::string_view astring) {
    box(b);
    // Never over the right frame.
    writeat(messageColumn, messageRow, highlightAttr,
            astring.substr(0, static_cast<std::size_t>(b.right - messageColumn)));
}

// A box answers only presses made after it was drawn. A button already down when it appears
// was pressed for what came before (a click during the line editor, which has no use for it,
// is still latched in the driver): it counts again once it has been let go. Taken before the
// box is drawn: a frame may show the box while it is drawn, and a click on what it shows
// answers it.
struct FreshPresses {
    bool staleL = false, staleR = false;

    FreshPresses() {
        if (mouse().mouseButtons == 0) return;
        pollmouse();
        staleL = mouse().mouseL != 0;
        staleR = mouse().mouseR != 0;
    }
    // Polls into mouse(); a stale button reads as up.
    void poll() {
        pollmouse();
        staleL = staleL && mouse().mouseL;
        staleR = staleR && mouse().mouseR;
        if (staleL) mouse().mouseL = 0;
        if (staleR) mouse().mouseR = 0;
    }
};

// The letter a key or a press stands for in a yes/no box whose "[Y/N]" begins at column col of
// row; 0 for a press elsewhere.
int confirmLetter(FreshPresses& presses, int col, int row) {
    bool key = true;
    if (mouse().mouseButtons != 0) {
        presses.poll();
        while (!(key = kbhit()) && !mouse().mouseL && !mouse().mouseR) presses.poll();
    }
    if (key) return readkey();
    if (mouse().mouseR) return 'N';
    if (inbox(cells(col, col + 1, row))) return 'Y';      // "[" and "Y"
    if (inbox(cells(col + 3, col + 4, row))) return 'N';  // "N" and "]"
    return 0;
}

// Appends the lines that show text in width cells: broken at blanks, a word longer than a line
// split where the line ends. An empty text is one empty line.
void wrap(std::string_view text, std::size_t width, std::vector<std::string>& lines) {
    do {
        std::string_view line = text.substr(0, width);
        if (text.size() > width) {
            std::size_t blank = text.substr(0, width + 1).find_last_of(' ');
            if (blank != std::string_view::npos && blank > 0) line = text.substr(0, blank);
        }
        text.remove_prefix(line.size());
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        lines.emplace_back(line);
    } while (!text.empty());
}

}  // namespace

SavedRect::SavedRect(int left, int top, int right, int bottom)
    : left_(left), top_(top), right_(right), bottom_(bottom) {
    if (right < left || bottom < top) return;
    cells_.resize(static_cast<std::size_t>(2 * (right - left + 1) * (bottom - top + 1)));
    if (!gettext(left, top, right, bottom, cells_.data())) cells_.clear();
}

void SavedRect::restore() {
    if (cells_.empty()) return;
    puttext(left_, top_, right_, bottom_, cells_.data());
    cells_.clear();
}

// Every routine hands the screen back this way, so the next one starts from a known state.
void park() {
    textattr(normalAttr);
    gotoxy(80, 24);
}

void say(int attr, std::string_view text) {
    textattr(attr);
    cputs(text);
}

void fill(int attr, int count, std::string_view cell) {
    textattr(attr);
    for (int i = 0; i < count; ++i) cputs(cell);
}

void pollmouse() {
    QueryMouse(mouse().mouseX, mouse().mouseY, mouse().mouseL, mouse().mouseC, mouse().mouseR);
}

bool inbox(const PixelBox& box) {
    return MouseInBox(box.left, box.top, box.right, box.bottom) != 0;
}

bool inarea(const HitArea& area) {
    return inbox(area.box);
}

// Asks for the buttons held rather than polling: a poll would take a click that the user made
// once the screen showed the last one's effect, and the box would never see it.
void releasewait() {
    if (mouse().mouseButtons == 0) return;
    while (MouseButtonsHeld() != 0 && !hangupRequested()) continue;
    mouse().mouseL = mouse().mouseC = mouse().mouseR = 0;
}

int readkey() {
    if (hangupRequested()) return keycode::esc;
    int c = getch();
    if (c == 0) {
        getch();
        return 0;
    }
    return dos::upcase(c);
}

namespace {

// The command of one pass of a box's screen loop, as boxinput gives it, before the pointer is
// hidden and the buttons let go.
int boxcommand(const HitArea* areas, std::size_t count) {
    if (mouse().mouseButtons) pollmouse();
    const bool keyWaiting = kbhit();
    if (!keyWaiting && (!mouse().mouseButtons || (!mouse().mouseL && !mouse().mouseR))) return 0;
    int command = 'Z';
    if (hangupRequested()) {
        command = keycode::esc;
    } else if (keyWaiting) {
        int c = readkey();
        command = c == 0 ? 'Z' : c;
    } else if (mouse().mouseR) {
        command = 'X';
    } else {
        for (std::size_t i = 0; i < count; ++i)
            if (inarea(areas[i])) {
                command = areas[i].command;
                break;
            }
    }
    return command;
}

}  // namespace

int boxinput(const HitArea* areas, std::size_t count) {
    const int command = boxcommand(areas, count);
    if (command != 0 && mouse().mouseButtons) {
        HideMouseCursor();
        releasewait();
    }
    return command;
}

void boxdone() {
    if (!mouse().mouseButtons) return;
    releasewait();
    ShowMouseCursor();
}

void boxloop(std::span<const HitArea> areas, const std::function<void()>& update,
             const std::function<bool(int)>& command) {
    PointerShown shown;
    for (bool done = false; !done;) {
        const int userinput = boxcommand(areas.data(), areas.size());
        if (userinput == 0) continue;
        // The pass as boxinput and boxdone make it: hidden before the release wait, shown
        // after the last one.
        PointerHidden hidden;
        releasewait();
        done = command(userinput);
        update();
        releasewait();
    }
}

void writefield(int col, int row, int width, std::string_view text) {
    gotoxy(col, row);
    text = text.substr(0, static_cast<std::size_t>(width));
    cputs(text);
    for (int i = static_cast<int>(text.size()); i < width; ++i) putch(' ');
}

void writeat(int col, int row, int attr, std::string_view text) {
    textattr(attr);
    gotoxy(col, row);
    cputs(text);
}

void hotkey(std::string_view key) {
    textattr(accentAttr);
    cputs("[");
    textattr(highlightAttr);
    cputs(key);
    textattr(accentAttr);
    cputs("]");
}

void waitinput(bool releaseFirst, bool centreCounts) {
    bool key = true;
    if (mouse().mouseButtons != 0) {
        releaseFirst ? releasewait() : pollmouse();
        while (!(key = kbhit()) && !mouse().mouseL && !mouse().mouseR &&
               !(centreCounts && mouse().mouseC))
            pollmouse();
    }
    if (key) readkey();
}

void shadow(int16_t length) {
    for (int i = 0; i < length; ++i) {
        Cell under = cellAt(wherex(), wherey());
        putch(under.ch);
    }
}

void bkscreen() {
    textattr(0);
    clrscr();
    constexpr std::string_view banner = "Z U X   L A U N C H E R : Zuxwell Launcher Utilility";
    static_assert(14 + banner.size() + 14 == 80);
    textattr(frameAttr);
    gotoxy(1, 1);
    fill(currentAttr(), 14, " ");
    cputs(banner);
    fill(currentAttr(), 14, " ");
    for (int row = 2; row <= 23; ++row) {
        gotoxy(1, row);
        textattr(backdropAttr);
        fill(currentAttr(), 80, "░"_cp);
    }
    constexpr std::string_view credit = "ZUX Launcher, by its contributors";
    constexpr std::string_view version = "v0.6.2 06/96";
    static_assert(credit.size() <= 65 && version.size() == 12);
    writeat(1, 24, frameAttr, " ");
    cputs(credit);
    fill(currentAttr(), 67 - 1 - static_cast<int>(credit.size()), " ");
    cputs(version);
    cputs(" ");
    park();
}

void title() {
    box(titleBox);
    // ZUX in the line style of LAUNCHER: double strokes on the left, single on the right.
    writeat(16, 6, highlightAttr, "───╖╥  ┬╙╖ ┌┘"_cp);
    writeat(16, 7, logoAttr2, "╓──╜║  │ ╟─┤ "_cp);
    writeat(16, 8, logoAttr3, "╙───╙──┘╓╜ └┐"_cp);
    writeat(33, 6, highlightAttr, "╥   ╓──┐╥  ┬╓──┐╓──┐╥  ┬╥──┐╓──┐"_cp);
    writeat(33, 7, logoAttr2, "║   ╟──┤║  │║  │║   ╟──┤╟─  ╟─┬┘"_cp);
    writeat(33, 8, logoAttr3, "╨──┘╨  ┴╙──┘╨  ┴╙──┘╨  ┴╨──┘╨ ┴"_cp);
    centred(titleBox.left + 1, titleBox.right - 1, 9, titleAttr, "Zuxwell Launcher Utility");
    box(creditBox);
    centred(creditBox.left + 1, creditBox.right - 1, 14, highlightAttr,
            "By the ZUX Launcher contributors");
    centred(creditBox.left + 1, creditBox.right - 1, 15, highlightAttr, "(see README.md)");
    park();
}

void byebye() {
    box(Box{20, 8, 60, 12});
    writeat(26, 9, accentAttr, "Thanks for using ZUX Launcher,");
    writeat(26, 10, accentAttr, "keys, files and options are in");
    writeat(26, 11, highlightAttr, "README.md and man zuxl.");
    park();
}

void abox(std::string_view astring) {
    dialogbox(statusBox, astring);
    park();
}

void label(const Label& l) {
    gotoxy(l.col, l.row);
    say(frameAttr, l.before);
    hotkey(l.key);
    say(frameAttr, l.after);
}

void box(const Box& b) {
    const int inner = b.width() - 2;
    gotoxy(b.left, b.top);
    textattr(frameAttr);
    cputs("┌"_cp);
    fill(currentAttr(), inner, "─"_cp);
    cputs("┐"_cp);
    for (int row = b.top + 1; row <= b.bottom; ++row) {
        gotoxy(b.left, row);
        textattr(frameAttr);
        bool last = row == b.bottom;
        cputs(last ? "└"_cp : "│"_cp);
        fill(currentAttr(), inner, last ? "─"_cp : " ");
        cputs(last ? "┘"_cp : "│"_cp);
        textattr(shadowAttr);
        shadow(2);
    }
    gotoxy(b.left + 2, b.bottom + 1);
    textattr(shadowAttr);
    shadow(static_cast<int16_t>(b.width()));
}

void divider(const Box& b, int row, std::initializer_list<int> joints) {
    writeat(b.left, row, frameAttr, "├"_cp);
    fill(frameAttr, b.width() - 2, "─"_cp);
    say(frameAttr, "┤"_cp);
    for (int col : joints) writeat(col, row, frameAttr, "┬"_cp);
}

void bottomjoints(const Box& b, std::initializer_list<int> joints) {
    for (int col : joints) writeat(col, b.bottom, frameAttr, "┴"_cp);
}

void bars(int row, std::initializer_list<int> columns) {
    for (int col : columns) writeat(col, row, frameAttr, "│"_cp);
}

void titlegap(const Box& b, int from, int to) {
    writeat(from, b.top, frameAttr, "┤"_cp);
    fill(frameAttr, to - from - 1);
    say(frameAttr, "├"_cp);
}

namespace {

void alertlines(const std::vector<std::string_view>& lines) {
    constexpr int left = 6, right = 75, width = right - left - 5;
    // Rows 2 to 23 hold the box, its closing line and its shadow.
    constexpr int maxLines = 23 - 2 + 1 - 4;
    std::vector<std::string> text;
    for (std::string_view line : lines) wrap(line, width, text);
    if (static_cast<int>(text.size()) > maxLines) {
        text.resize(maxLines);
        std::string& last = text.back();
        last = last.substr(0, width - 3) + "...";
    }
    const int count = static_cast<int>(text.size());
    const int top = std::min(8, 23 - 3 - count);
    const int bottom = top + count + 2;
    const Box alert{left, top, right, bottom};
    SavedRect under(alert);
    // Hidden while the box is drawn and waits, then as the caller had it.
    PointerHidden hidden;
    box(alert);
    int row = top + 1;
    for (const std::string& line : text) writeat(left + 3, row++, highlightAttr, line);
    writeat(left + 3, row, accentAttr, "Press any key to continue.");
    park();
    waitinput(true, false);
    under.restore();
    park();
}

}  // namespace

void alertbox(std::initializer_list<std::string_view> lines) {
    alertlines(std::vector<std::string_view>(lines));
}

void failurebox(const dos::Result& failure) {
    noticebox(failure.reason);
}

void noticebox(std::string_view text) {
    std::vector<std::string_view> lines;
    std::string_view rest = text;
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    lines.push_back(rest);
    alertlines(lines);
}

int16_t confirm(std::string_view astring) {
    SavedRect under(questionBox);
    return confirmbox(astring);
}

int16_t getnumber(int16_t begin, int16_t end, std::string_view astring) {
    SavedRect under(questionBox);
    return numberbox(begin, end, astring);
}

int16_t confirmbox(std::string_view astring) {
    return yesnoanswer(
        [&] {
            dialogbox(questionBox, astring);
            writeat(questionBox.left, answerRow, frameAttr, askYesNo);
            yesnolabel();
            say(frameAttr, "?  │"_cp);
            park();
        },
        yesColumn, answerRow);
}

void yesnolabel() {
    say(accentAttr, "[");
    say(highlightAttr, "Y");
    say(accentAttr, "/");
    say(highlightAttr, "N");
    say(accentAttr, "]");
}

int16_t yesnoanswer(const std::function<void()>& draw, int col, int row) {
    FreshPresses presses;
    draw();
    PointerShown shown;
    int16_t answer = -1;
    while (answer < 0) {
        int c = confirmLetter(presses, col, row);
        if (c == keycode::esc || c == 'N') answer = 0;
        if (c == 'Y') answer = 1;
    }
    return answer;
}

std::vector<std::string> wrapped(std::string_view text, int width) {
    std::vector<std::string> lines;
    wrap(text, static_cast<std::size_t>(width), lines);
    return lines;
}

int16_t numberbox(int16_t begin, int16_t end, std::string_view astring) {
    FreshPresses presses;
    dialogbox(questionBox, astring);
    writeat(questionBox.left, answerRow, frameAttr, askNumber);
    say(accentAttr, "[");
    sayHex(highlightAttr, begin);
    say(accentAttr, "-");
    sayHex(highlightAttr, end);
    say(accentAttr, "]");
    say(frameAttr, ": ");
    say(fieldAttr, " ");
    say(frameAttr, " │"_cp);
    park();

    for (;;) {
        bool key = true;
        if (mouse().mouseButtons != 0) {
            presses.poll();
            while (!(key = kbhit()) && !mouse().mouseR) presses.poll();
        }
        int c = key ? readkey() : keycode::esc;
        if (c == keycode::esc) return numberCancelled;
        int value = dos::hexdigit(c);
        if (value >= 0 && value >= begin && value <= end) {
            gotoxy(numberColumn, answerRow);
            sayHex(fieldAttr, value);
            park();
            return static_cast<int16_t>(value);
        }
    }
}
