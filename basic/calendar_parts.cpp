#include "basic/routines.h"

#include "core/decimal.h"
#include "frame/host_services.h"
#include "frame/numbers.h"
#include "basic/period_text.h"
#include "frame/primitives.h"
#include "frame/request.h"

namespace calfmt {
namespace {

constexpr Bounds kDayOfMonthBounds{2, 32, 31};
constexpr Bounds kOrdinalBounds{5, 7, 31};
constexpr Bounds kDayOfYearBounds{3, 32, 31};
constexpr Bounds kCountedPartBounds{1, 32, 31};  // month and weekday
constexpr Bounds kYearBounds{2, 32, 31};
constexpr Bounds kYearQuarterBounds{4, 6, 5};

// A month in one character: October to December become A, B and C.
constexpr char kMonthCharacters[] = "0123456789ABC";
constexpr int32_t kLastMonthCharacter = 12;

// The ordinal date keeps its four-digit year from width 7; below it the year
// has two digits, and the last five positions (year and day of year) are
// always zero-filled.
constexpr int32_t kFullOrdinalWidth = 7;
constexpr int32_t kOrdinalDigits = 5;
// Year numbers have two digits at widths 2 and 3; the year of the year and
// quarter has two digits below width 6.
constexpr int32_t kTwoDigitYearWidths = 3;
constexpr int32_t kFullYearQuarterWidth = 6;

int32_t part_of(int service, const calfmt_request &request) {
    return trunc_int(host_calendar(service, *request.value));
}

constexpr int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }

// Replaces every blank of the last `count` positions of the field by "0".
void zero_fill_tail(char *field, int32_t width, int32_t count) {
    const int32_t n = min32(width, count);
    if (n > 0) replace_byte(field + (width - n), n, '0', ' ');
}

// A part right-aligned over `width` positions with at least `min_digits`
// digits; a part the host could not give (kNoPart) shows asterisks at any
// width, even where its digits would fit.
[[gnu::always_inline]] inline void put_part(char *field, int32_t width, int32_t part, int32_t min_digits = 1) {
    if (part == kNoPart) [[unlikely]] {
        fill(field, width, '*');
        return;
    }
    (void)put_decimal(field, width, part, min_digits);
}

// Month or weekday over the whole width; at width 1 a month is its character.
// A part the host answers missing goes to the writer, whose status comes back.
calfmt_status render_counted_part(calfmt_request *request, int service, const char *characters) {
    calfmt_status status;
    if (!begin_render(request, kCountedPartBounds, status)) return status;
    const double answer = host_calendar(service, *request->value);
    if (is_missing(answer)) return write_missing_answer(request, answer);
    const int32_t n = trunc_int(answer);
    if (request->width == 1 && characters != nullptr) {
        // The table has characters for 0 to 12 only.
        request->field[0] = n >= 0 && n <= kLastMonthCharacter ? characters[n] : '*';
        return ST_OK;
    }
    put_part(request->field, request->width, n);
    return ST_OK;
}

// Every ordinal date but the common one (narrow widths, odd answers): out of
// line, so the common road keeps its registers.
[[gnu::noinline]] void put_other_ordinal(char *field, int32_t width, int32_t n) {
    put_part(field, width, n, zero_filled_digits(n, width, kOrdinalDigits));
    // A negative answer gets its zeros between the blanks and its sign ("000-5").
    if (n < 0) zero_fill_tail(field, width, kOrdinalDigits);
}

}  // namespace

calfmt_status fmt_day_of_month(calfmt_request *request) {
    calfmt_status status;
    if (!begin_render(request, kDayOfMonthBounds, status)) return status;
    put_part(request->field, request->width, part_of(CALFMT_CAL_DAY_OF_MONTH, *request));
    return ST_OK;
}

calfmt_status fmt_ordinal_date(calfmt_request *request) {
    calfmt_status status;
    if (!begin_render(request, kOrdinalBounds, status)) return status;
    int32_t n = part_of(CALFMT_CAL_ORDINAL, *request);
    const int32_t width = request->width;
    if (width < kFullOrdinalWidth && n != kNoPart) n %= 100000;
    const auto u = static_cast<uint32_t>(n);
    char *const field = request->field;
    if (width >= kFullOrdinalWidth && u - 1000000 < 9000000) {
        // yyyyddd of a four-digit year, the common case: seven digits in
        // pairs, blanks in front; four stores, no division by a variable.
        char *const end = field + width;
        fill_bytes(field, ' ', static_cast<size_t>(width - 7));
        put_two(end - 7, u / 100000);
        put_two(end - 5, u / 1000 % 100);
        put_two(end - 3, u % 1000 / 10);
        end[-1] = static_cast<char>('0' + u % 10);
        return ST_OK;
    }
    put_other_ordinal(field, width, n);
    return ST_OK;
}

calfmt_status fmt_day_of_year(calfmt_request *request) {
    calfmt_status status;
    if (!begin_render(request, kDayOfYearBounds, status)) return status;
    int32_t n = part_of(CALFMT_CAL_ORDINAL, *request);
    if (n != kNoPart) n %= 1000;
    put_part(request->field, request->width, n);
    return ST_OK;
}

calfmt_status fmt_month_number(calfmt_request *request) {
    return render_counted_part(request, CALFMT_CAL_MONTH, kMonthCharacters);
}

calfmt_status fmt_weekday_number(calfmt_request *request) {
    return render_counted_part(request, CALFMT_CAL_WEEKDAY, nullptr);
}

// Shows whatever year the host gives, also for values outside the calendar
// range: there is no common value check here.
calfmt_status fmt_year_number(calfmt_request *request) {
    const calfmt_status bounds = validate_bounds(*request, kYearBounds);
    if (bounds != ST_OK) return bounds;
    const int32_t width = request->width;
    request->output_length = width;
    const double year = host_calendar(CALFMT_CAL_YEAR, *request->value);
    if (is_missing(year)) {
        if (is_missing(*request->value)) return write_missing_answer(request, year);
        fill(request->field, width, '*');
        return ST_OK;
    }
    int32_t n = trunc_int(year);
    if (width <= kTwoDigitYearWidths) n = two_digit_year(n);
    // Years 0 to 9 (and two-digit years 00 to 09) keep two digits. A negative
    // year keeps its sign.
    put_part(request->field, width, n, zero_filled_digits(n, width, 2));
    return ST_OK;
}

calfmt_status fmt_year_quarter_q(calfmt_request *request) {
    calfmt_status status;
    if (!begin_render(request, kYearQuarterBounds, status)) return status;
    const int32_t width = request->width;
    char *const field = request->field;
    int32_t year = part_of(CALFMT_CAL_YEAR, *request);
    if (width < kFullYearQuarterWidth) year = two_digit_year(year);
    const int32_t quarter = part_of(CALFMT_CAL_QUARTER, *request);

    // yy or yyyy, "Q" and the quarter digit, built from the right end so a
    // narrower field than validation allows keeps the rightmost characters.
    if (width >= 1) field[width - 1] = quarter >= 0 && quarter <= 9 ? static_cast<char>('0' + quarter) : '*';
    if (width >= 2) field[width - 2] = 'Q';
    if (width >= 3) {
        put_part(field, width - 2, year, zero_filled_digits(year, width - 2, 2));
    }
    return ST_OK;
}

}  // namespace calfmt
