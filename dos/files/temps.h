// Our temporary files: the mark in their names, and the end of one that is provably dead.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace dos {

// The mark in the name of our temporary files, which no user would give a file: only a file
// that carries it can be ours to sweep up.
inline constexpr std::string_view tempMark = ".zuxl-temp-";

// A temporary file of an atomic replacement: "." and the name of the file replaced, the mark
// and six letters or digits.
bool isTempName(std::string_view name);
// Deletes the temporary file at path when it is provably dead: a regular file, over 10 s old,
// that no writer holds. True when it was deleted.
bool removeIfDead(const std::string& path, const timespec& now);

}  // namespace dos
