// Rewrites "month day, year" in a field as "day month year". Shared by the
// day-first text dates of calbasic and the DTWKDATX module.
#pragma once

#include <cstdint>

namespace calfmt {

// Rewrites the n characters at `text` in place, right-justified: the one or
// two characters in front of the first comma (the day) go to the front with
// a blank, the comma and the blank behind it are dropped, and the text behind
// them keeps at most ten characters. Text without a comma, or with nothing in
// front of it, stays as it is.
void fmt_move_day_first(char *text, int32_t n);

// What the rewrite keeps behind the day's comma: the year and its padding.
inline constexpr int32_t kDayFirstTailRoom = 10;

}  // namespace calfmt
