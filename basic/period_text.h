// Text helpers shared by the month, year and quarter layouts: numbers that
// keep two digits (or the five of an ordinal date), and fields too narrow for
// a layout.
#pragma once

#include <cstdint>
#include <cstring>

namespace calfmt {

// The least digits to ask of put_decimal for a number that keeps `count`
// digits where the field has them: zeros fill the last min(width, count)
// positions in front of a shorter number ("05", "00066"); a negative number
// keeps its sign and no zeros ("-5"). Decided from n, not by reading the
// field back, which would wait for the stores just made.
constexpr int32_t zero_filled_digits(int32_t n, int32_t width, int32_t count) {
    return n >= 0 ? (width < count ? width : count) : 1;
}

// The widest of the narrowest widths below (a two-digit year, a separator
// and the Roman III).
inline constexpr int32_t kNarrowestLayout = 8;

// The layouts build their text from the right end and need `narrowest`
// positions for every part to have its room. A narrower field (a width the
// host did not validate) shows the rightmost characters of the text laid out
// at that narrowest width; a field of zero or fewer positions shows nothing.
// Callers mark their layout always_inline: both calls then become straight
// code in the routine, the common one first.
template <class LayOut>
[[gnu::always_inline]] inline void lay_out_within(char *field, int32_t width, int32_t narrowest, LayOut lay_out) {
    if (width >= narrowest) [[likely]] {
        lay_out(field, width);
        return;
    }
    if (width <= 0) return;
    char work[kNarrowestLayout];
    lay_out(work, narrowest);
    std::memcpy(field, work + (narrowest - width), static_cast<std::size_t>(width));
}

}  // namespace calfmt
