// What zuxl says about itself on the command line, without a terminal or any file.
#pragma once

// Answers --help or --version when it is the sole argument, on standard output; returns true
// when it did (the program then ends with status 0). Any other command line is the emulator's.
bool answerOption(int argc, char** argv);
