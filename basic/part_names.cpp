#include "basic/routines.h"

#include <cstring>

#include "core/bytes.h"
#include "core/decimal.h"
#include "frame/host_services.h"
#include "frame/numbers.h"
#include "frame/primitives.h"
#include "frame/request.h"
#include "basic/roman_quarters.h"

namespace calfmt {
namespace {

constexpr Bounds kNameBounds{1, 32, 31};
constexpr Bounds kQuarterNumberBounds{1, 32, 31};
constexpr Bounds kQuarterRomanBounds{3, 32, 31};

// Which host answer names the part and where its names lie in the locale table.
struct NameFamily {
    int service;
    int first_item;  // the item before name 1
    int32_t count;
};
constexpr NameFamily kWeekdayNames{CALFMT_CAL_WEEKDAY, CALFMT_ITEM_WEEKDAY_NAME, 7};
constexpr NameFamily kMonthNames{CALFMT_CAL_MONTH, CALFMT_ITEM_MONTH_NAME, 12};

calfmt_status render_name(calfmt_request *request, const NameFamily &family) {
    // The table is looked up on every call, before anything else.
    const LocaleTable table = host_locale_table();
    calfmt_status status;
    if (!begin_missing_to_host(request, kNameBounds, status)) return status;
    const int32_t width = request->width;
    request->output_length = width;

    const double answer = host_calendar(family.service, *request->value);
    // A part the host cannot place, a number that names no item of the family
    // and a host without a table all show asterisks; an empty name shows blanks.
    const LocaleText name =
        is_missing(answer) ? LocaleText{} : locale_entry(table, family.first_item, trunc_int(answer), family.count);
    if (name.chars == nullptr) {
        fill(request->field, width, '*');
        return ST_OK;
    }
    if (name.length < width) {
        // Blanks over the whole field, then the name at its right end: the
        // width stays from call to call, the name's length does not.
        fill_bytes(request->field, ' ', static_cast<size_t>(width));
        move_name(request->field + (width - name.length), name.chars, static_cast<size_t>(name.length));
        return ST_OK;
    }
    copy_right(name.chars, name.length, request->field, width);
    return ST_OK;
}

// The opening of the quarter routines: bounds, the output length, a missing
// value to the host's writer (decimals as sent, its status passed on), then the
// host's quarter. True when a quarter came; otherwise `status` holds what the
// routine returns, and a quarter the host cannot give has left asterisks.
bool quarter_of(calfmt_request *request, Bounds bounds, calfmt_status &status, int32_t &quarter) {
    status = validate_bounds(*request, bounds);
    if (status != ST_OK) return false;
    request->output_length = request->width;
    if (is_missing(*request->value)) {
        status = host_write_missing(request);
        return false;
    }
    quarter = trunc_int(host_calendar(CALFMT_CAL_QUARTER, *request->value));
    if (quarter == kNoPart) {
        fill(request->field, request->width, '*');
        status = ST_VALUE_OUT_OF_RANGE;
        return false;
    }
    return true;
}

}  // namespace

calfmt_status fmt_weekday_name(calfmt_request *request) { return render_name(request, kWeekdayNames); }

calfmt_status fmt_month_name(calfmt_request *request) { return render_name(request, kMonthNames); }

calfmt_status fmt_quarter_number(calfmt_request *request) {
    calfmt_status status;
    int32_t quarter;
    if (!quarter_of(request, kQuarterNumberBounds, status, quarter)) return status;
    // Never kNoPart here: quarter_of has shown that as asterisks.
    (void)put_decimal(request->field, request->width, quarter);
    return ST_OK;
}

calfmt_status fmt_quarter_roman(calfmt_request *request) {
    calfmt_status status;
    int32_t quarter;
    if (!quarter_of(request, kQuarterRomanBounds, status, quarter)) return status;
    const std::string_view numeral = roman_quarter(quarter);
    const int32_t width = request->width;
    if (numeral.empty()) {
        fill(request->field, width, '*');
        return ST_VALUE_OUT_OF_RANGE;
    }
    // A field narrower than the numeral (only without validation) cannot show
    // it; like a number that does not fit, it shows asterisks.
    const auto length = static_cast<int32_t>(numeral.size());
    if (length > width) {
        fill(request->field, width, '*');
        return ST_OK;
    }
    if (width >= 3) {
        // One fixed-size copy: the numeral's length changes with the quarter.
        fill_bytes(request->field, ' ', static_cast<size_t>(width - 3));
        std::memcpy(request->field + width - 3, kRomanQuartersRight[quarter], 3);
        return ST_OK;
    }
    copy_right(numeral.data(), length, request->field, width);
    return ST_OK;
}

}  // namespace calfmt
