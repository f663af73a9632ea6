// The user's own folder for what a program keeps between runs, as the XDG base directories
// have it: where a text goes that has nowhere else to go.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// The folder name/ in $XDG_STATE_HOME (when it is an absolute path), else in ~/.local/state,
// made (mode 0700) when missing. Its name with a trailing "/", a DOS prefix for the file
// services; empty when there is none to use: no home, a name DOS cannot say (a backslash), a
// folder that is no directory of the user's own (a link, another user's), or one that would be
// made in a folder of another user's.
std::string stateFolder(std::string_view name);

}  // namespace dos
