// MD5 as its definition gives it: 64-byte blocks, four rounds of sixteen steps, the length in
// bits at the end, every word little-endian.
#include "cart/md5.h"

#include <array>
#include <cstdio>
#include <vector>

namespace cart {
namespace {

constexpr std::array<std::uint32_t, 64> sines = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
// Four rotations a round, reused by its four groups of steps: step 17 is in round 1, so it takes
// entry 1 * 4 + 17 % 4 = 5, a rotation by 9.
constexpr std::array<int, 16> shifts = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// n must be 1 to 31: at 0 the right shift would be by 32, which is undefined for a 32-bit word.
std::uint32_t rotl(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

// Mixes the 64 bytes at p into h in place. Each call goes on from the state the last one left, so
// blocks must come in message order.
void block(std::array<std::uint32_t, 4>& h, const std::uint8_t* p) {
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = p[4 * i] | (p[4 * i + 1] << 8) | (p[4 * i + 2] << 16) |
               (static_cast<std::uint32_t>(p[4 * i + 3]) << 24);
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        std::uint32_t f;
        int g;
        if (round == 0) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (round == 1) {
            f = (d & b) | (~d & c);
            // Each round reads all sixteen words once, in its own order: here i = 16, 17, 18 give
            // words 1, 6, 11.
            g = (5 * i + 1) % 16;
        } else if (round == 2) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // Needs the old a and b, so it is worked out before the four words move along; sums wrap
        // modulo 2^32.
        const std::uint32_t next = b + rotl(a + f + sines[i] + m[g], shifts[round * 4 + i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
}

}  // namespace

std::string md5Hex(std::span<const std::uint8_t> bytes) {
    std::array<std::uint32_t, 4> h = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const std::size_t whole = bytes.size() / 64 * 64;
    for (std::size_t at = 0; at < whole; at += 64) block(h, bytes.data() + at);
    // The rest, a 1 bit, zeros up to 8 bytes short of a block's end, and the length in bits.
    std::vector<std::uint8_t> tail(bytes.begin() + static_cast<std::ptrdiff_t>(whole), bytes.end());
    // Added even when the tail is empty. A tail of 55 bytes still fits one block with the length;
    // 60 bytes become 61, are padded to 120 and end as two blocks.
    tail.push_back(0x80);
    while (tail.size() % 64 != 56) tail.push_back(0);
    // Widened before the multiplication, so a 32-bit size_t cannot overflow.
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    for (int i = 0; i < 8; ++i) tail.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    for (std::size_t at = 0; at < tail.size(); at += 64) block(h, tail.data() + at);
    std::string hex;
    // Low byte first: 0x67452301 would print as 01234567.
    for (std::uint32_t word : h)
        for (int i = 0; i < 4; ++i) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", static_cast<unsigned>((word >> (8 * i)) & 0xFF));
            hex += two;
        }
    return hex;
}

}  // namespace cart
