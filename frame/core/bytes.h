// Copies and fills of the few bytes a field or work area holds, done with a
// couple of (possibly overlapping) word-sized moves instead of a call into
// the C library: a field is rarely longer than 16 bytes, and a library call
// costs more than the bytes it moves.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace calfmt {

// Moves n bytes (overlap allowed, as memmove). Every byte is loaded before
// the first is stored, so an overlapping move is exact.
inline void move_bytes(char *destination, const char *source, std::size_t n) {
    if (n > 16) {
        std::memmove(destination, source, n);
    } else if (n >= 8) {
        uint64_t head, tail;
        std::memcpy(&head, source, 8);
        std::memcpy(&tail, source + n - 8, 8);
        std::memcpy(destination, &head, 8);
        std::memcpy(destination + n - 8, &tail, 8);
    } else if (n >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, source, 4);
        std::memcpy(&tail, source + n - 4, 4);
        std::memcpy(destination, &head, 4);
        std::memcpy(destination + n - 4, &tail, 4);
    } else if (n >= 2) {
        uint16_t head, tail;
        std::memcpy(&head, source, 2);
        std::memcpy(&tail, source + n - 2, 2);
        std::memcpy(destination, &head, 2);
        std::memcpy(destination + n - 2, &tail, 2);
    } else if (n == 1) {
        *destination = *source;
    }
}

// Sets n bytes to c.
inline void fill_bytes(char *destination, char c, std::size_t n) {
    if (n > 16) {
        std::memset(destination, c, n);
        return;
    }
    const uint64_t word = 0x0101010101010101u * static_cast<unsigned char>(c);
    if (n >= 8) {
        std::memcpy(destination, &word, 8);
        std::memcpy(destination + n - 8, &word, 8);
    } else if (n >= 4) {
        std::memcpy(destination, &word, 4);
        std::memcpy(destination + n - 4, &word, 4);
    } else if (n >= 2) {
        std::memcpy(destination, &word, 2);
        std::memcpy(destination + n - 2, &word, 2);
    } else if (n == 1) {
        *destination = c;
    }
}

// Copies a text of 1 to 16 bytes without a branch on its length, whose
// length changes from call to call: the 16 bytes at the destination become
// the text followed by copies of its last byte. Nothing outside the text is
// read; the destination needs 16 bytes of room.
inline void copy_up_to_16(char *destination, const char *source, int32_t n) {
#pragma GCC unroll 16
    for (int32_t i = 0; i < 16; ++i) destination[i] = source[i < n ? i : n - 1];
}

static_assert(std::endian::native == std::endian::little, "the zero-byte search reads words little-endian");

// The index of the first zero byte among the first n (0 to 16) bytes of a
// 16-byte block, or n when there is none.
inline int32_t first_zero_within(const char *block, int32_t n) {
    uint64_t words[2];
    std::memcpy(words, block, 16);
    constexpr uint64_t kLow = 0x0101010101010101u, kHigh = 0x8080808080808080u;
    // The lowest flagged byte of each word is its first zero byte.
    const uint64_t zero0 = (words[0] - kLow) & ~words[0] & kHigh;
    const uint64_t zero1 = (words[1] - kLow) & ~words[1] & kHigh;
    const int32_t at = zero0 != 0 ? __builtin_ctzll(zero0) / 8
                       : zero1 != 0 ? 8 + __builtin_ctzll(zero1) / 8
                                    : 16;
    return at < n ? at : n;
}

}  // namespace calfmt
