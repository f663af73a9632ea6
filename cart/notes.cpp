#include "cart/notes.h"

#include <string>

namespace cart {

const char* version() {
    return ZUX_VERSION;
}

std::string versionLine(const char* program) {
    return std::string(program) + " (ZUX Launcher) " + version() + "\n";
}

std::string longNameNote(const char* program, long skipped) {
    std::string note = std::string(program) + ": " + std::to_string(skipped);
    if (skipped == 1)
        return note + " cartridge with a long name is not listed; zuxalias gives it a DOS name\n";
    return note + " cartridges with long names are not listed; zuxalias gives them DOS names\n";
}

std::string gbcNote(const char* program, long unlisted) {
    const std::string lister = std::string(program) == "zuxinv" ? "inventory" : "launcher";
    std::string note = std::string(program) + ": " + std::to_string(unlisted);
    note += unlisted == 1 ? " .gbc cartridge is not listed" : " .gbc cartridges are not listed";
    note += ": this " + lister + " lists .gb cartridges; zuxalias gives ";
    return note + (unlisted == 1 ? "it a DOS name\n" : "them DOS names\n");
}

}  // namespace cart
