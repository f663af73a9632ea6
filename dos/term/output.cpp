// The terminal's output: each frame rendered and written in one write, and the hang-up of a
// terminal that has gone away.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "dos/backend.h"
#include "dos/console.h"
#include "dos/mouse.h"
#include "dos/render.h"
#include "dos/term/terminal.h"

namespace dos::backend {

void hangUp() {
    term.hungUp = true;
    requestHangup();
    mouseReleaseAll();
}

// Writes a whole frame; a terminal that has gone away is a hang-up.
void send(std::string_view text) {
    while (!text.empty() && !term.hungUp) {
        ssize_t n = ::write(term.fd, text.data(), text.size());
        if (n > 0) {
            text.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{term.fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            hangUp();
        }
    }
}

void present(const Screen& cells, int cursorCol, int cursorRow, bool cursorVisible, bool full) {
    if (!term.open || term.hungUp) return;
    RenderOptions options;
    options.glyphs = &term.glyphs;
    options.cols = term.cols;
    options.rows = term.rows;
    options.boldBright = term.boldBright;
    options.backColourErase = term.backColourErase;
    options.full = full;
    options.cursorCol = cursorCol;
    options.cursorRow = cursorRow;
    options.cursorVisible = cursorVisible;
    if (!mousePointerCell(options.pointerCol, options.pointerRow))
        options.pointerCol = options.pointerRow = 0;
    options.showCursor = term.cnorm;
    options.hideCursor = term.civis;
    std::string out = render(cells, term.shown, options);
    if (!out.empty()) send(out);
}

}  // namespace dos::backend
