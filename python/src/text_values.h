// Values from text and from calendar fields, as the calfmt tool reads them:
// the text rules live in libcalfmt (calfmt_read_value), the day arithmetic
// in the calendar core every layer shares.
#pragma once

#include <calfmt/libcalfmt.h>

#include <cstddef>

#include "core/civil.h"

namespace calfmt::python {

using calfmt::days_from_civil;
using calfmt::seconds_in_day;

// False when the text is no value; `value` is then left alone.
inline bool read_text_value(const char *text, size_t size, calfmt_unit unit, double &value) {
    return calfmt_read_value(text, size, unit, &value) == CALFMT_OK;
}

}  // namespace calfmt::python
