// Whole reads and writes on an open file descriptor, for the platform layer's own files: a
// short read or write and an interrupted call are carried on, so no caller loops itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dos {

// Writes all of bytes from the start of the file. False (errno set) when a write failed;
// written, when given, tells how many bytes from the start were written either way.
bool writeAllAt(int fd, std::string_view bytes, std::size_t* written = nullptr);
// Reads the whole file from its start into bytes. False (errno set) when a read failed.
bool readAll(int fd, std::string& bytes);

}  // namespace dos
