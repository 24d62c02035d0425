// Turning the host's doubles into integers for layout.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace calfmt {

// Marks a part the host could not give (missing or beyond 32 bits); wider
// than any sub-field it is written into, so it shows as asterisks.
inline constexpr int32_t kNoPart = INT32_MIN;

// The host's answer truncated toward zero, or kNoPart when it has no 32-bit
// integer part (NaN, infinities, anything beyond the 32-bit range).
inline int32_t trunc_int(double x) {
#if defined(__SSE2__)
    // The processor's truncation answers INT32_MIN, which is kNoPart, for
    // NaN and for anything outside the 32-bit range: the same answer as the
    // test below, in one instruction.
    static_assert(kNoPart == INT32_MIN);
    return _mm_cvttsd_si32(_mm_set_sd(x));
#else
    if (!(x > -2147483649.0 && x < 2147483648.0)) return kNoPart;
    return static_cast<int32_t>(x);
#endif
}

// The year's integer part mod 100; a year the host could not give stays so.
inline int32_t two_digit_year(int32_t year) { return year == kNoPart ? year : year % 100; }

}  // namespace calfmt
