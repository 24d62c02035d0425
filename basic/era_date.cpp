#include "basic/routines.h"

#include <array>
#include <cmath>
#include <iterator>

#include "core/decimal.h"
#include "core/era_table.h"
#include "frame/host_services.h"
#include "frame/numbers.h"
#include "frame/request.h"

namespace calfmt {
namespace {

constexpr Bounds kEraBounds{2, 10, 9};

// The era of a day value, compared on the value itself, fractions included;
// null before the first era.
const Era *era_of(double day) {
    const Era *found = nullptr;
    for (const Era &era : kEras) {
        if (era.first_day <= day) found = &era;
    }
    return found;
}

// The text at each width, E the initial and YY, MM, DD two-digit numbers.
// Wider fields than validation allows follow the rules of width 9 (no full
// stop, both slashes) and keep blanks after the text; index 1 stands for
// width 1, which shows the start of width 2's text.
constexpr const char *kLayouts[] = {
    "",          "YY",        "YY",       "EYY",      "E.YY",       "EYYMM",
    "EYY/MM",    "EYYMMDD",   "E.YYMMDD", "EYY/MM/DD", "E.YY/MM/DD", "EYY/MM/DD",
};
constexpr int32_t kWidestLayout = 11;

// The characters a layout draws from: the initial, the full stop, the slash,
// then the two digits of the year, the month and the day.
enum Source : unsigned char { kInitial, kStop, kSlash, kYear, kMonth = kYear + 2, kDay = kMonth + 2, kSources = kDay + 2 };

// Each layout as the source of each of its characters, worked out while
// compiling: the text is then one pass of loads, with no test per character.
struct LayoutSources {
    unsigned char length = 0;
    unsigned char at[kWidestLayout] = {};
};

constexpr LayoutSources sources_of(const char *layout) {
    LayoutSources out;
    for (; *layout != '\0'; ++layout) {
        switch (*layout) {
            case 'E': out.at[out.length++] = kInitial; continue;
            case '.': out.at[out.length++] = kStop; continue;
            case '/': out.at[out.length++] = kSlash; continue;
            case 'Y': out.at[out.length++] = kYear; break;
            case 'M': out.at[out.length++] = kMonth; break;
            default: out.at[out.length++] = kDay; break;  // 'D'
        }
        // The second letter of the pair is its second digit.
        out.at[out.length] = static_cast<unsigned char>(out.at[out.length - 1] + 1);
        ++out.length;
        ++layout;
    }
    return out;
}

constexpr auto kLayoutSources = [] {
    std::array<LayoutSources, std::size(kLayouts)> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = sources_of(kLayouts[i]);
    return out;
}();
static_assert(kLayoutSources[10].length == 10 && kLayoutSources[10].at[1] == kStop && kLayoutSources[10].at[9] == kDay + 1);

}  // namespace

calfmt_status fmt_era_date(calfmt_request *request) {
    calfmt_status status;
    if (!begin_value_checked(request, kEraBounds, status)) return status;

    const int32_t width = request->width;
    char *const field = request->field;
    const double day = *request->value;
    fill(field, width, ' ');

    // The output length stays unwritten when the host cannot date the value.
    const double ordinal = host_calendar(CALFMT_CAL_ORDINAL, day);
    if (is_missing(ordinal)) return ST_INVALID_DATE;
    double year = NAN, month = NAN, day_of_month = NAN;
    host_split(&year, &month, &day_of_month, ordinal);
    if (year < 0) return ST_NEGATIVE_YEAR;

    request->output_length = width;
    const Era *era = era_of(day);
    if (era == nullptr) {
        fill(field, width, '*');
        return ST_OK;
    }

    // The calendar year in which an era begins is its year 1.
    const int32_t era_year = trunc_int(year - era->first_year + 1);
    const LayoutSources &layout = kLayoutSources[static_cast<std::size_t>(
        width < kWidestLayout ? (width > 0 ? width : 0) : kWidestLayout)];
    char source[kSources] = {era->initial, '.', '/'};
    // Two digits of a part in 1..99; any other (nought, negative, beyond two
    // digits, none at all) shows "**", as kNoPart does.
    const auto put_pair = [](char *out, int32_t n) { (void)put_decimal(out, 2, n >= 1 ? n : kNoPart, 2); };
    put_pair(source + kYear, era_year);
    put_pair(source + kMonth, trunc_int(month));
    put_pair(source + kDay, trunc_int(day_of_month));
    const int32_t shown = layout.length < width ? layout.length : width;
    for (int32_t i = 0; i < shown; ++i) field[i] = source[layout.at[i]];
    return ST_OK;
}

}  // namespace calfmt
