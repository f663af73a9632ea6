// The MD5 digest of a file's bytes, by which some emulators (mednafen) file a cartridge's cheats.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace cart {

// The MD5 digest of bytes as 32 lower-case hexadecimal digits.
std::string md5Hex(std::span<const std::uint8_t> bytes);

}  // namespace cart
