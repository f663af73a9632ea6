// Decoding of the terminal's mouse reports into a cell position and the three button states.
// Two encodings exist and the terminal chooses: SGR (ESC [ < b ; x ; y M, or m on release) and
// the older X10 form (ESC [ M, then three bytes each offset by 32). Both carry a button code b
// whose low two bits name the button (3: none), bit 5 marks motion and bit 6 the wheel.
#pragma once

namespace dos {

struct MouseState {
    int col = 0, row = 0;  // 1-based cell
    bool left = false, centre = false, right = false;
    int wheel = 0;  // a wheel notch: -1 away from the user (up), +1 towards; 0 none
    bool operator==(const MouseState&) const = default;
};

// Keeps the buttons held between reports: a report names at most one button, and an X10
// release names none.
class MouseDecoder {
   public:
    // An SGR report's three numbers and whether it ended in 'm'. False for a report that
    // carries nothing for the driver (extra buttons, a sideways wheel); one without a position
    // gives the buttons with cell 0, 0.
    bool sgr(int code, int x, int y, bool release, MouseState& out);
    // An X10 report's three bytes as received. False as for sgr.
    bool x10(unsigned char code, unsigned char x, unsigned char y, MouseState& out);
    void reset() { held = {}; }

   private:
    bool apply(int code, int x, int y, bool release, MouseState& out);
    bool wheel(int code, int x, int y, MouseState& out);
    MouseState held;
};

}  // namespace dos
