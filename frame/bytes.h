// Copies and fills of the few bytes a field or work area holds, done with a
// couple of (possibly overlapping) word-sized moves instead of a call into
// the C library: a field is rarely longer than 16 bytes, and a library call
// costs more than the bytes it moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace calfmt {

// "00" "01" ... "99": two digits of n at kDigitPairs + 2 * n.
inline constexpr char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Two digits of n (0..99).
inline void put_two(char *out, uint32_t n) { std::memcpy(out, kDigitPairs + 2 * n, 2); }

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

}  // namespace calfmt
