// Symbolic links on the way to a file: which of them a write, or a read for one, may follow.
#pragma once

#include <string>

namespace dos {

// Where a write to the host path lands: every link on the way followed, in the lexical way the
// kernel follows them, as long as each is trusted. False with the name of the first link that
// is not, or (refused empty, errno set) for a loop or a link that cannot be read.
bool resolveForWrite(const std::string& path, std::string& resolved, std::string& refused);
// What a refusal of the link name says.
std::string linkRefusal(const std::string& name);

}  // namespace dos
