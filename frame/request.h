// The format request as the routines use it, and the checks every routine
// makes before it renders: bounds (when the host asks for validation) and the
// common value check (missing values to the host, out-of-range to asterisks).
#pragma once

#include <calfmt/calfmt.h>

#include <cstdint>
#include <cstring>

#include "core/bytes.h"
#include "core/calendar_range.h"
#include "frame/host_services.h"

namespace calfmt {

// Width and decimals a routine accepts when the request asks for validation.
// The minimum decimals is 0 in every routine.
struct Bounds {
    int32_t min_width;
    int32_t max_width;
    int32_t max_decimals;
};

// The status of the request's width and decimals against a routine's bounds:
// ST_OK, or the first failing test (width low, width high, decimals low,
// decimals high). Tested only when the request asks for validation (bit 0
// of the flags); nothing is written.
inline calfmt_status validate_bounds(const calfmt_request &request, Bounds bounds) {
    if ((request.flags & CALFMT_FLAG_VALIDATE) == 0) return ST_OK;
    if (request.width < bounds.min_width) return ST_WIDTH_TOO_SMALL;
    if (request.width > bounds.max_width) return ST_WIDTH_TOO_LARGE;
    if (request.decimals < 0) return ST_DECIMALS_TOO_SMALL;
    if (request.decimals > bounds.max_decimals) return ST_DECIMALS_TOO_LARGE;
    return ST_OK;
}

// A missing value has all eleven exponent bits set: infinities and every NaN.
inline bool is_missing(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return ((bits >> 48) & 0x7FF0u) == 0x7FF0u;
}

// A day value the calendar shows (calendar_range.h: 1 January 1582 to
// 26 December 20000). Missing values (infinities, NaN) fail both
// comparisons, so this alone settles the common case.
inline bool in_day_range(double x) { return x >= kCalendarFirstDay && x < kCalendarEndDay; }

enum class ValueCheck { in_range, missing, out_of_range };

// Reads the day value; a missing one goes to the host's writer with decimals 0
// (the caller's decimals are put back, the writer's status dropped); an
// out-of-range one turns the field into asterisks with the output length set.
ValueCheck common_value_check(calfmt_request *request);

// The status a routine returns when the check stops it, ST_OK when it goes on.
inline calfmt_status status_of(ValueCheck check) {
    return check == ValueCheck::out_of_range ? ST_VALUE_OUT_OF_RANGE : ST_OK;
}

// ---- How a routine starts ----
// Every routine checks its bounds first (validate_bounds; nothing is written
// when they fail). What follows is one of these openings, or, for the few
// with an order of their own (a field or output length set before the
// value is looked at), spelled out in the routine. Each returns true when
// the routine goes on to render; otherwise `status` holds what it returns.

// The bounds, then the common value check: a missing value to the host's
// writer with decimals 0, an out-of-range one to asterisks.
inline bool begin_value_checked(calfmt_request *request, Bounds bounds, calfmt_status &status) {
    status = validate_bounds(*request, bounds);
    if (status != ST_OK) return false;
    if (in_day_range(*request->value)) [[likely]] return true;
    const ValueCheck check = common_value_check(request);
    status = status_of(check);
    return check == ValueCheck::in_range;
}

// The same, then the output length (the field's width): most routines.
inline bool begin_render(calfmt_request *request, Bounds bounds, calfmt_status &status) {
    if (!begin_value_checked(request, bounds, status)) return false;
    request->output_length = request->width;
    return true;
}

// The bounds, then a missing value to the host's writer as the request came
// (decimals included), its status the routine's; no range test. The
// timestamps (whose value is seconds) and the names (which show whatever
// the host can name) start so.
inline bool begin_missing_to_host(calfmt_request *request, Bounds bounds, calfmt_status &status) {
    status = validate_bounds(*request, bounds);
    if (status != ST_OK) return false;
    if (is_missing(*request->value)) {
        status = host_write_missing(request);
        return false;
    }
    return true;
}

// Fills `width` positions with c; nothing for a width of zero or less.
inline void fill(char *field, int32_t width, char c) {
    if (width > 0) fill_bytes(field, c, static_cast<size_t>(width));
}

// A nested request for another routine of the module: zero-filled, so it is
// not validated, with the width copied to offset 0x20 as the host does.
inline calfmt_request nested_request(int32_t width, int32_t decimals, double *value, char *field) {
    calfmt_request nested;
    std::memset(&nested, 0, sizeof nested);
    nested.width = width;
    nested.decimals = decimals;
    nested.value = value;
    nested.field = field;
    nested.width_copy = width;
    return nested;
}

// The host's writer shows a missing answer of the host's own, not the
// request's value: the value pointer aims at the answer for this one call
// and comes back; the writer's status is returned.
calfmt_status write_missing_answer(calfmt_request *request, double answer);

}  // namespace calfmt
