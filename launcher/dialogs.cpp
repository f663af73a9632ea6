// The small dialog boxes: the status box, the message boxes that wait for a key, the yes/no and
// digit questions, and the breaking of a message into rows.
#include <algorithm>
#include <string>
#include <vector>

#include "dos/ascii.h"
#include "dos/console.h"
#include "dos/cp437.h"
#include "launcher/mousefnc.h"
#include "launcher/zl_scrn.h"

using namespace dos;

namespace {

// One upper-case hexadecimal digit, as the digit box shows its range and value.
void sayHex(int attr, int value) {
    textattr(attr);
    cprintf("%1X", value);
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

void abox(std::string_view astring) {
    dialogbox(statusBox, astring);
    park();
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
