// The mouse driver interface: the calls a DOS program makes to its mouse driver (find and reset
// it, show, hide and place the pointer, poll the position and buttons, test the pointer against a
// pixel box, read the wheel), each made of interrupt 33h calls (dos/mouse.h); the program's one
// mouse as the last poll left it (mouse()); and the pointer hidden or shown for a scope
// (PointerHidden, PointerShown). Every call but FindMouseDriver is made only when
// mouse().mouseButtons is nonzero.
#pragma once

#include <cstdint>

// The mouse: the pointer in pixels (8 a cell), the buttons 0 or 1, and how many it has (0 for
// no mouse).
struct Mouse {
    int16_t mouseX = 0, mouseY = 0, mouseL = 0, mouseC = 0, mouseR = 0, mouseButtons = 0;
};
// The program's one mouse, kept by this module as the driver keeps the pointer: the start-up
// sets it up, the polls fill it in, every screen reads it.
Mouse& mouse();

// Nonzero when a mouse driver is installed.
int16_t FindMouseDriver();
// Resets the driver; the button count, or 0.
int16_t InitMouseDriver();
void SetMouseCursorLimits(int16_t xmin, int16_t ymin, int16_t xmax, int16_t ymax);
void ShowMouseCursor();
void HideMouseCursor();
void PutMouseCursor(int16_t xpos, int16_t ypos);
// Position in pixels and the left, centre and right buttons (1 = down). The driver's bits run
// left, right, centre.
void QueryMouse(int16_t& xpos, int16_t& ypos, int16_t& lbutton, int16_t& cbutton, int16_t& rbutton);
// The buttons held down now, in the driver's bits, read afresh. Unlike QueryMouse it never
// takes a quick click (pressed and let go between two polls) that the next QueryMouse reports.
int16_t MouseButtonsHeld();
// 1 when the pointer, polled afresh, lies inside the pixel box (bounds inclusive).
int16_t MouseInBox(int16_t mleft, int16_t mtop, int16_t mright, int16_t mbottom);
// Wheel notches turned since the last call: negative away from the user (up), positive towards.
int16_t MouseWheel();

// The pointer hidden for a scope, as a SavedRect keeps a rectangle for one: with a mouse, hidden
// when made and shown again when the scope ends; without one, nothing. The driver counts the
// hides, so a scope within another leaves the pointer as the outer one had it. A scope left by
// an exception leaves the pointer as it is, as a SavedRect leaves the screen.
class PointerHidden {
   public:
    PointerHidden();
    ~PointerHidden();
    PointerHidden(const PointerHidden&) = delete;
    PointerHidden& operator=(const PointerHidden&) = delete;

   private:
    bool mouse_;
    int exceptions_;
};

// The pointer shown for a scope in which a screen waits for the user, made where the caller hid
// it (the driver shows a pointer once however often it is told): shown when made and hidden
// again when the scope ends, with a mouse; an exception leaves it as it is.
class PointerShown {
   public:
    PointerShown();
    ~PointerShown();
    PointerShown(const PointerShown&) = delete;
    PointerShown& operator=(const PointerShown&) = delete;

   private:
    bool mouse_;
    int exceptions_;
};
