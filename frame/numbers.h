// Turning the host's doubles into integers for layout.
#pragma once

#include <cstdint>

namespace calfmt {

// Marks a part the host could not give (missing or beyond 32 bits); wider
// than any sub-field it is written into, so it shows as asterisks.
inline constexpr int32_t kNoPart = INT32_MIN;

// The host's answer truncated toward zero, or kNoPart when it has no 32-bit
// integer part (NaN, infinities, anything beyond the 32-bit range).
inline int32_t trunc_int(double x) {
    if (!(x > -2147483649.0 && x < 2147483648.0)) return kNoPart;
    return static_cast<int32_t>(x);
}

// The year's integer part mod 100; a year the host could not give stays so.
inline int32_t two_digit_year(int32_t year) { return year == kNoPart ? year : year % 100; }

}  // namespace calfmt
