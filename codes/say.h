// How the code tool speaks: a line on standard output, a problem on standard error, and names
// and texts made safe and readable for the terminal.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "dos/cp437.h"

// A name for a line of output: control bytes (a file name may hold a line feed) as "?".
inline std::string shown(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

// Text of zuxl.cfg or of the cheats (CP437) for the terminal.
inline std::string shownText(std::string_view cp437) {
    return dos::cp437ToUtf8(shown(cp437));
}

inline void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
}

inline void problem(const std::string& what) {
    std::fflush(stdout);
    std::fprintf(stderr, "zuxcodes: %s\n", what.c_str());
}

inline std::string counted(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}
