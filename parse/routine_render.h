// The render a parser checks its readings with, straight through a bound
// routine: a validated request prepared for the width (core/prepared_field.h),
// and a field that does not show its value whole (asterisks) is no text.
// The routine itself is the context (function and object pointers convert
// both ways on every platform that loads modules).
#pragma once

#include <calfmt/calfmt.h>

#include "core/prepared_field.h"
#include "parse/parser.h"

namespace calfmt::parse {

inline bool render_through_routine(const void *context, double value, int32_t width, char *field) {
    PreparedField prepared(reinterpret_cast<calfmt_routine>(const_cast<void *>(context)), width);
    return prepared.render(value, field, prepared.field_bytes()) == ST_OK;
}

inline Render routine_render(calfmt_routine routine) {
    return Render{render_through_routine, reinterpret_cast<const void *>(routine)};
}

}  // namespace calfmt::parse
