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

namespace bytes_detail {
// The first k and the last k of n bytes (k <= n <= 2k), all loaded before
// any is stored.
template <std::size_t k>
[[gnu::always_inline]] inline void move_ends(char *destination, const char *source, std::size_t n) {
    unsigned char head[k], tail[k];
    std::memcpy(head, source, k);
    std::memcpy(tail, source + n - k, k);
    std::memcpy(destination, head, k);
    std::memcpy(destination + n - k, tail, k);
}
}  // namespace bytes_detail

// Moves n bytes (overlap allowed, as memmove). Every byte is loaded before
// the first is stored, so an overlapping move is exact.
inline void move_bytes(char *destination, const char *source, std::size_t n) {
    if (n > 32) {
        std::memmove(destination, source, n);
    } else if (n > 16) {
        // A whole text date: two 16-byte moves rather than a library call.
        bytes_detail::move_ends<16>(destination, source, n);
    } else if (n >= 8) {
        bytes_detail::move_ends<8>(destination, source, n);
    } else if (n >= 4) {
        bytes_detail::move_ends<4>(destination, source, n);
    } else if (n >= 2) {
        bytes_detail::move_ends<2>(destination, source, n);
    } else if (n == 1) {
        *destination = *source;
    }
}

// Sets n bytes to c.
inline void fill_bytes(char *destination, char c, std::size_t n) {
    if (n > 32) {
        std::memset(destination, c, n);
        return;
    }
    const uint64_t word = 0x0101010101010101u * static_cast<unsigned char>(c);
    if (n > 16) {
        // A text date's field: two 16-byte stores rather than a library call.
        uint64_t block[2] = {word, word};
        std::memcpy(destination, block, 16);
        std::memcpy(destination + n - 16, block, 16);
    } else if (n >= 8) {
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

static_assert(std::endian::native == std::endian::little, "the byte search reads words little-endian");

namespace bytes_detail {
// A word with the high bit set in each byte of `word` that equals the byte
// repeated in `pattern`, and no other; exact, not just "some byte matched".
inline uint64_t matches(uint64_t word, uint64_t pattern) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    const uint64_t x = word ^ pattern;
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}
}  // namespace bytes_detail

namespace bytes_detail {
// A text of 4 to 16 bytes as four 4-byte pieces at offsets 0, a = min(4, n - 4),
// b = min(8, n - 4) and n - 4: together they cover it, and no byte outside it.
// Names change length from call to call; these offsets need no branch on it.
inline uint32_t load4(const char *at) {
    uint32_t word;
    std::memcpy(&word, at, 4);
    return word;
}
inline void store4(char *at, uint32_t word) { std::memcpy(at, &word, 4); }
inline std::size_t min_of(std::size_t x, std::size_t y) { return x < y ? x : y; }
}  // namespace bytes_detail

// Moves a name of n bytes (overlap allowed, as memmove): from 4 to 16 bytes,
// the common lengths, with no branch on the length; others as move_bytes.
inline void move_name(char *destination, const char *source, std::size_t n) {
    using namespace bytes_detail;
    if (n - 4 > 12) {
        move_bytes(destination, source, n);
        return;
    }
    const std::size_t last = n - 4, a = min_of(4, last), b = min_of(8, last);
    const uint32_t p0 = load4(source), p1 = load4(source + a), p2 = load4(source + b), p3 = load4(source + last);
    store4(destination, p0);
    store4(destination + a, p1);
    store4(destination + b, p2);
    store4(destination + last, p3);
}

// Whether byte c occurs among the n bytes at `text`, never reading a byte
// outside them; from 4 to 16 bytes with no branch on the length, instead of
// a loop whose end the branch predictor cannot learn.
inline bool holds_byte(const char *text, int32_t n, char c) {
    if (static_cast<uint32_t>(n) - 4 <= 12) {
        using namespace bytes_detail;
        const std::size_t last = static_cast<std::size_t>(n) - 4, a = min_of(4, last), b = min_of(8, last);
        const uint64_t pattern = 0x0101010101010101u * static_cast<unsigned char>(c);
        const uint64_t low = uint64_t{load4(text)} << 32 | load4(text + a);
        const uint64_t high = uint64_t{load4(text + b)} << 32 | load4(text + last);
        return (matches(low, pattern) | matches(high, pattern)) != 0;
    }
    for (int32_t i = 0; i < n; ++i) {
        if (text[i] == c) return true;
    }
    return false;
}

// The index of the first byte c among the n bytes at `text`, or n when there is none.
inline int32_t find_byte_or_end(const char *text, int32_t n, char c) {
    if (!holds_byte(text, n, c)) return n;  // the common case: one test, no loop
    int32_t i = 0;
    while (text[i] != c) ++i;
    return i;
}

}  // namespace calfmt
