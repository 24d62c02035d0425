#include "basic/routines.h"

#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/decimal.h"
#include "frame/host_services.h"
#include "frame/numbers.h"
#include "basic/period_text.h"
#include "frame/request.h"
#include "basic/roman_quarters.h"

namespace calfmt {
namespace {

using Layout = calfmt_status (*)(calfmt_request *request, char separator);

struct Parts {
    int32_t first;
    int32_t second;
};

// Asks the host for two parts of the day value, in the layout's order. Only
// the first answer is tested: when it is missing, the host's writer renders
// that answer (the value pointer aims at it for this one call, decimals as
// requested) and the writer's status is the routine's. A second answer the
// host cannot give becomes kNoPart and shows as asterisks.
bool ask_host(calfmt_request *request, int first_service, int second_service, Parts &parts,
              calfmt_status &status) {
    const double day = *request->value;
    const double first = host_calendar(first_service, day);
    if (is_missing(first)) {
        status = write_missing_answer(request, first);
        return false;
    }
    parts = {trunc_int(first), trunc_int(host_calendar(second_service, day))};
    return true;
}

constexpr int32_t separator_positions(char separator) { return separator != 0 ? 1 : 0; }

// Text: month, separator, year in `year_length` positions; the month's part
// takes the rest. The year's length is a constant of each copy, so its digits
// take a few stores.
template <int32_t year_length>
[[gnu::always_inline]] inline void lay_out_month_year(char *field, int32_t width, int32_t month, int32_t year,
                                                      char separator) {
    const int32_t s = separator_positions(separator);
    lay_out_within(field, width, 2 + s + year_length, [&](char *out, int32_t w) __attribute__((always_inline)) {
        const int32_t month_length = w - year_length - s;
        (void)put_decimal(out, month_length, month, zero_filled_digits(month, month_length, 2));
        if (s != 0) out[month_length] = separator;
        (void)put_decimal(out + (w - year_length), year_length, year, zero_filled_digits(year, year_length, 2));
    });
}

// The year has four digits when the month keeps its two positions beside them.
calfmt_status fmt_layout_month_year(calfmt_request *request, char separator) {
    Parts year_month;
    calfmt_status status;
    if (!ask_host(request, CALFMT_CAL_YEAR, CALFMT_CAL_MONTH, year_month, status)) return status;
    const int32_t year = year_month.first, month = year_month.second;
    if (request->width >= 6 + separator_positions(separator)) {
        lay_out_month_year<4>(request->field, request->width, month, year, separator);
    } else {
        lay_out_month_year<2>(request->field, request->width, month, two_digit_year(year), separator);
    }
    return ST_OK;
}

// Text: year, separator, right part. The year fills the whole left part,
// right-justified, with four digits once that part has four positions.
template <class PutRight>
[[gnu::always_inline]] inline void lay_out_year_first(char *field, int32_t width, int32_t year, char separator,
                                                      int32_t right_length, PutRight put_right) {
    const int32_t s = separator_positions(separator);
    lay_out_within(field, width, 2 + s + right_length, [&](char *out, int32_t w) __attribute__((always_inline)) {
        const int32_t year_length = w - s - right_length;
        // The right part first: it may write blanks in front of itself,
        // where the year and separator then go.
        put_right(out + (w - right_length));
        const int32_t shown = year_length >= 4 ? year : two_digit_year(year);
        (void)put_decimal(out, year_length, shown, zero_filled_digits(shown, year_length, 2));
        if (s != 0) out[year_length] = separator;
    });
}

// The year-first layouts: the right part is asked of the host first, then
// the year. `right(part)` gives the right part's length and what writes it.
template <class Right>
[[gnu::always_inline]] inline calfmt_status lay_out_year_and(calfmt_request *request, int right_service,
                                                             char separator, Right right) {
    Parts part_year;
    calfmt_status status;
    if (!ask_host(request, right_service, CALFMT_CAL_YEAR, part_year, status)) return status;
    const auto [length, put_right] = right(part_year.first);
    lay_out_year_first(request->field, request->width, part_year.second, separator, length, put_right);
    return ST_OK;
}

calfmt_status fmt_layout_year_month(calfmt_request *request, char separator) {
    return lay_out_year_and(request, CALFMT_CAL_MONTH, separator, [](int32_t month) {
        return std::pair{2, [month](char *at) { (void)put_decimal(at, 2, month, zero_filled_digits(month, 2, 2)); }};
    });
}

calfmt_status fmt_layout_year_quarter(calfmt_request *request, char separator) {
    return lay_out_year_and(request, CALFMT_CAL_QUARTER, separator, [](int32_t quarter) {
        return std::pair{1, [quarter](char *at) {
                             // One digit; a quarter that needs more shows "*".
                             *at = static_cast<uint32_t>(quarter) <= 9 ? static_cast<char>('0' + quarter) : '*';
                         }};
    });
}

// A numeral's length, 0 to 3; the mask changes none of them and lets the
// compiler see the year's room never exceeds the work area of a narrow field.
constexpr int32_t roman_length(std::string_view numeral) { return static_cast<int32_t>(numeral.size() & 3); }

// The numeral's length moves the point where the year gets four digits: at
// one width the year may be full for quarter I and cut for quarter III. A
// quarter without a numeral leaves the year the whole text.
calfmt_status fmt_layout_year_quarter_roman(calfmt_request *request, char separator) {
    return lay_out_year_and(request, CALFMT_CAL_QUARTER, separator, [](int32_t quarter) {
        const std::string_view numeral = roman_quarter(quarter);
        return std::pair{roman_length(numeral), [numeral, quarter](char *at) {
                             // One fixed-size copy whatever the numeral's length; its
                             // blanks land where the year and separator go next.
                             if (!numeral.empty())
                                 std::memcpy(at + (static_cast<std::ptrdiff_t>(numeral.size()) - 3),
                                             kRomanQuartersRight[quarter], 3);
                         }};
    });
}

// Every slot routine of the four families takes widths up to 32 and
// decimals 0 to 31; the decimals never change the text.
constexpr int32_t kMaxWidth = 32;
constexpr int32_t kMaxDecimals = 31;

struct PeriodSlot {
    Layout layout;
    char separator;  // 0: none, and no position for one
    int32_t min_width;
};

// Inlined into each slot routine, so the layout is called directly.
[[gnu::always_inline]] inline calfmt_status render_period(calfmt_request *request, PeriodSlot slot) {
    calfmt_status status;
    if (!begin_render(request, {slot.min_width, kMaxWidth, kMaxDecimals}, status)) return status;
    return slot.layout(request, slot.separator);
}

}  // namespace

// One slot routine: its layout, separator and minimum width.
#define CALFMT_PERIOD_SLOT(routine, layout, separator, min_width)                                  \
    calfmt_status routine(calfmt_request *request) {                                               \
        static constexpr PeriodSlot kSlot{layout, separator, min_width};                            \
        return render_period(request, kSlot);                                                      \
    }

// The five separators every family has: `prefix`_colon, _dash, _plain,
// _dot and _slash. Without a separator the text needs one position less.
#define CALFMT_PERIOD_FAMILY(prefix, layout, min_width)              \
    CALFMT_PERIOD_SLOT(prefix##_colon, layout, ':', min_width)     \
    CALFMT_PERIOD_SLOT(prefix##_dash, layout, '-', min_width)      \
    CALFMT_PERIOD_SLOT(prefix##_plain, layout, 0, (min_width) - 1) \
    CALFMT_PERIOD_SLOT(prefix##_dot, layout, '.', min_width)       \
    CALFMT_PERIOD_SLOT(prefix##_slash, layout, '/', min_width)

// Month and year, year and month and the Roman quarter have a letter
// between their parts as well.
CALFMT_PERIOD_FAMILY(fmt_month_year, fmt_layout_month_year, 5)
CALFMT_PERIOD_SLOT(fmt_month_year_m, fmt_layout_month_year, 'M', 5)
CALFMT_PERIOD_FAMILY(fmt_year_month, fmt_layout_year_month, 5)
CALFMT_PERIOD_SLOT(fmt_year_month_m, fmt_layout_year_month, 'M', 5)
CALFMT_PERIOD_FAMILY(fmt_year_quarter, fmt_layout_year_quarter, 4)
CALFMT_PERIOD_FAMILY(fmt_year_quarter_roman, fmt_layout_year_quarter_roman, 6)
CALFMT_PERIOD_SLOT(fmt_year_quarter_roman_q, fmt_layout_year_quarter_roman, 'Q', 6)

#undef CALFMT_PERIOD_FAMILY
#undef CALFMT_PERIOD_SLOT

}  // namespace calfmt
