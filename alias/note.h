// The note that zuxl and zuxinv give on their error stream when the folder held cartridges
// that they left out for their long names.
#pragma once

#include <string>

namespace alias {

// program: "zuxl" or "zuxinv"; skipped: how many were left out (more than 0).
inline std::string longNameNote(const char* program, long skipped) {
    std::string note = std::string(program) + ": " + std::to_string(skipped);
    if (skipped == 1)
        return note + " cartridge with a long name is not listed; zuxalias gives it a DOS name\n";
    return note + " cartridges with long names are not listed; zuxalias gives them DOS names\n";
}

}  // namespace alias
