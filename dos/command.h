// The command interpreter stand-in: starts a program with an argument list, without any
// shell, so every argument arrives literally.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct RunResult {
    bool started = false;  // false: not found, not executable, or could not be started
    int status = -1;       // exit status when started and it ended normally
    std::string error;     // why it could not be started
};

// The host path of the program to start: a name with a directory part is mapped as a DOS name;
// a bare name is looked for in the current directory (without regard to case), then on PATH.
// Empty when nothing executable is found.
std::string findProgram(std::string_view program);

// Runs program with args; stdinText is its standard input, its standard output is discarded,
// its standard error goes to the terminal. The console leaves full-screen mode for the run,
// takes it up again afterwards and repaints the whole screen. Waits for the program to end.
RunResult runProgram(std::string_view program, const std::vector<std::string>& args,
                     std::string_view stdinText);

}  // namespace dos
