#include "date_part_texts.h"

#include <cstring>

#include "host_services.h"
#include "numbers.h"
#include "primitives.h"

namespace calfmt {
namespace {

constexpr int32_t kMonthNameRoom = 31;  // a longer month name is cut
constexpr int32_t kMonthCount = 12;

// Positions of a number written without leading zeros: the day takes 1 or
// 2, the year 2, 4 or 5 (a year of 100 to 999 so starts with a blank).
int32_t day_positions(int32_t day) { return day < 10 ? 1 : 2; }
int32_t year_positions(int32_t year) { return year < 100 ? 2 : (year < 10000 ? 4 : 5); }

// The number right-aligned in `positions` characters, then a zero byte.
void put_number_text(int32_t n, int32_t positions, char *out) {
    (void)put_int(n, out, positions);
    out[positions] = '\0';
}

}  // namespace

int fmt_date_part_texts(double month, double day, double year, char *month_name, char *day_text,
                        char *year_text) {
    // The month's item is found from the truncated month - 1; a month with no
    // item in 1..12 has no name and never reaches another family's texts.
    const int32_t index = trunc_int(month - 1.0);
    const int32_t number = index >= 0 && index < kMonthCount ? index + 1 : 0;
    const LocaleText name = locale_entry(host_locale_table(), CALFMT_ITEM_MONTH_NAME, number, kMonthCount);
    const int32_t length = name.length < kMonthNameRoom ? name.length : kMonthNameRoom;
    if (length > 0) std::memcpy(month_name, name.chars, static_cast<size_t>(length));
    month_name[length] = '\0';

    const int32_t d = trunc_int(day);
    put_number_text(d, day_positions(d), day_text);
    const int32_t y = trunc_int(year);
    put_number_text(y, year_positions(y), year_text);
    return 0;
}

}  // namespace calfmt
