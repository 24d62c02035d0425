// Text helpers shared by the month, year and quarter layouts: numbers that
// keep two digits, and fields too narrow for a layout.
#pragma once

#include <cstdint>
#include <cstring>

#include "bytes.h"
#include "primitives.h"

namespace calfmt {

// n right-justified in `length` positions; 0 to 9 get "0" in the tens
// place, so they show two digits (05). A negative number keeps its sign.
// Decided from n, not by reading the field back, which would wait for the
// stores just made.
// Two- and four-digit numbers, the common case, take a few stores.
[[gnu::always_inline]] inline void put_two_digits_at_least(int32_t n, char *at, int32_t length) {
    const auto u = static_cast<uint32_t>(n);
    if (u <= 99 && length >= 2) {
        fill_bytes(at, ' ', static_cast<size_t>(length - 2));
        put_two(at + length - 2, u);
        return;
    }
    if (u - 1000 < 9000 && length >= 4) {
        fill_bytes(at, ' ', static_cast<size_t>(length - 4));
        put_two(at + length - 4, u / 100);
        put_two(at + length - 2, u % 100);
        return;
    }
    (void)put_int(n, at, length);
    if (n >= 0 && n < 10 && length >= 2) at[length - 2] = '0';
}

// The widest of the narrowest widths below (a two-digit year, a separator
// and the Roman III).
inline constexpr int32_t kNarrowestLayout = 8;

// The layouts build their text from the right end and need `narrowest`
// positions for every part to have its room. A narrower field (a width the
// host did not validate) shows the rightmost characters of the text laid out
// at that narrowest width; a field of zero or fewer positions shows nothing.
template <class LayOut>
void lay_out_within(char *field, int32_t width, int32_t narrowest, LayOut lay_out) {
    if (width >= narrowest) {
        lay_out(field, width);
        return;
    }
    if (width <= 0) return;
    char work[kNarrowestLayout];
    lay_out(work, narrowest);
    std::memcpy(field, work + (narrowest - width), static_cast<std::size_t>(width));
}

}  // namespace calfmt
