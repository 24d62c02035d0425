#include "basic/date_part_texts.h"

#include <cstring>

#include "core/bytes.h"
#include "core/decimal.h"
#include "frame/numbers.h"

namespace calfmt {
namespace {

constexpr int32_t kMonthNameRoom = 31;  // a longer month name is cut
constexpr int32_t kMonthCount = 12;

// Positions of a number written without leading zeros: the day takes 1 or
// 2, the year 2, 4 or 5 (a year of 100 to 999 so starts with a blank).
int32_t day_positions(int32_t day) { return day < 10 ? 1 : 2; }
int32_t year_positions(int32_t year) { return year < 100 ? 2 : (year < 10000 ? 4 : 5); }

}  // namespace

void fmt_date_part_texts(DatePartTexts &out, LocaleTable table, double month, double day, double year) {
    // The month's item is found from the truncated month - 1; a month with no
    // item in 1..12 has no name and never reaches another family's texts.
    const int32_t index = trunc_int(month - 1.0);
    const int32_t number = index >= 0 && index < kMonthCount ? index + 1 : 0;
    const LocaleText name = locale_entry(table, CALFMT_ITEM_MONTH_NAME, number, kMonthCount);
    // The name is read in place; like a zero-terminated text, it ends at a zero byte.
    const int32_t room = name.length < kMonthNameRoom ? name.length : kMonthNameRoom;
    const int32_t length = room > 0 ? find_byte_or_end(name.chars, room, '\0') : 0;
    out.month_name = name.chars;
    out.month_length = length;

    // Days 1 to 99 take one store: the two-digit form, moved down a byte
    // when the day has one digit (no branch on that: days come in any order).
    // Years 1000 to 9999 take two.
    const int32_t d = trunc_int(day);
    if (static_cast<uint32_t>(d) - 1 < 99) {
        const int32_t one_digit = d < 10;
        uint16_t pair;
        std::memcpy(&pair, kDigitPairs + 2 * d, 2);
        pair = static_cast<uint16_t>(pair >> (8 * one_digit));
        std::memcpy(out.day_buffer, &pair, 2);
        out.day_length = 2 - one_digit;
    } else {
        out.day_length = day_positions(d);
        put_decimal(out.day_buffer, out.day_length, d);
    }
    out.day_text = out.day_buffer;

    const int32_t y = trunc_int(year);
    if (static_cast<uint32_t>(y) - 1000 < 9000) {
        put_two(out.year_buffer, static_cast<uint32_t>(y) / 100);
        put_two(out.year_buffer + 2, static_cast<uint32_t>(y) % 100);
        out.year_length = 4;
    } else {
        out.year_length = year_positions(y);
        put_decimal(out.year_buffer, out.year_length, y);
    }
    out.year_text = out.year_buffer;
}

}  // namespace calfmt
