// The DOS key codes that keys reach the launcher as: a character byte, or an extended key as 0
// followed by its scan code. The key decoder makes them and the console's key queue holds them.
#pragma once

namespace dos {

// The key bytes of the keys that every screen knows by name.
namespace keycode {
inline constexpr int backspace = 8, enter = 13, esc = 27;
}  // namespace keycode

// Extended keys arrive as 0 followed by one of these scan codes.
namespace scan {
inline constexpr int f1 = 0x3B, f2 = 0x3C, f3 = 0x3D, f4 = 0x3E, f5 = 0x3F, f6 = 0x40, f7 = 0x41,
                     f8 = 0x42, f9 = 0x43, f10 = 0x44, f11 = 0x85, f12 = 0x86;
inline constexpr int home = 0x47, up = 0x48, pgUp = 0x49, left = 0x4B, right = 0x4D, end = 0x4F,
                     down = 0x50, pgDn = 0x51, ins = 0x52, del = 0x53;
}  // namespace scan

}  // namespace dos
