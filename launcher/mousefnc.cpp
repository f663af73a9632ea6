// The mouse driver interface: each operation is one or two interrupt 33h calls; the pointer's
// scopes are made of them.
#include "launcher/mousefnc.h"

#include <exception>

#include "dos/mouse.h"

namespace {

// QueryMouse fills its caller's variables, not this object. The pointer scopes read only its
// mouseButtons, so while that is 0 they do nothing.
Mouse theMouse;

// The driver answers in the registers it was given, so results are read from the returned block.
dos::MouseRegs call(int16_t function, int16_t cx = 0, int16_t dx = 0) {
    dos::MouseRegs regs;
    regs.ax = function;
    regs.cx = cx;
    regs.dx = dx;
    dos::int33(regs);
    return regs;
}

}  // namespace

Mouse& mouse() {
    return theMouse;
}

// Looks only at the interrupt vector and calls no driver, so it can run before one is known to
// exist.
int16_t FindMouseDriver() {
    return dos::mouseVector() != 0 ? 1 : 0;
}

int16_t InitMouseDriver() {
    dos::MouseRegs regs = call(0);
    return regs.ax == 0 ? 0 : regs.bx;
}

void SetMouseCursorLimits(int16_t xmin, int16_t ymin, int16_t xmax, int16_t ymax) {
    call(7, xmin, xmax);
    call(8, ymin, ymax);
}

void ShowMouseCursor() {
    call(1);
}

void HideMouseCursor() {
    call(2);
}

void PutMouseCursor(int16_t xpos, int16_t ypos) {
    call(4, xpos, ypos);
}

void QueryMouse(int16_t& xpos, int16_t& ypos, int16_t& lbutton, int16_t& cbutton,
                int16_t& rbutton) {
    dos::MouseRegs regs = call(3);
    xpos = regs.cx;
    ypos = regs.dx;
    // The driver's bits run left, right, centre; the arguments run left, centre, right.
    lbutton = regs.bx & 1;
    // For example, bx = 6 (binary 110) gives left 0, right 1, centre 1.
    rbutton = (regs.bx >> 1) & 1;
    cbutton = (regs.bx >> 2) & 1;
}

int16_t MouseButtonsHeld() {
    return call(6).ax;  // release information
}

// Polls into locals: the button states are dropped and mouse() keeps its earlier values.
int16_t MouseInBox(int16_t mleft, int16_t mtop, int16_t mright, int16_t mbottom) {
    int16_t x, y, l, c, r;
    QueryMouse(x, y, l, c, r);
    return mleft <= x && x <= mright && mtop <= y && y <= mbottom ? 1 : 0;
}

int16_t MouseWheel() {
    return call(0x11).ax;
}

// The mouse test is kept in mouse_, so the destructor matches this hide even if mouseButtons
// changes meanwhile.
PointerHidden::PointerHidden()
    : mouse_(theMouse.mouseButtons != 0), exceptions_(std::uncaught_exceptions()) {
    if (mouse_) HideMouseCursor();
}

PointerHidden::~PointerHidden() {
    // Unwinding raises the count above the one stored at construction, which skips the show. A
    // scope made and ended normally during another unwinding sees equal counts, say 1 and 1, and
    // still shows.
    if (mouse_ && std::uncaught_exceptions() <= exceptions_) ShowMouseCursor();
}

PointerShown::PointerShown()
    : mouse_(theMouse.mouseButtons != 0), exceptions_(std::uncaught_exceptions()) {
    if (mouse_) ShowMouseCursor();
}

// This hide takes back the constructor's show, returning the driver's hide count to what the
// caller's own hide had made it.
PointerShown::~PointerShown() {
    if (mouse_ && std::uncaught_exceptions() <= exceptions_) HideMouseCursor();
}
