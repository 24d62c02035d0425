// Rewrites "month day, year" in a field as "day month year". Shared by the
// day-first text dates of calbasic and the DTWKDATX module.
#pragma once

#include <cstdint>

namespace calfmt {

// Rewrites the n characters at `text` in place; always returns 0.
int fmt_move_day_first(char *text, int32_t n);

}  // namespace calfmt
