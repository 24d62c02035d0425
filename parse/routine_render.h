// The render a parser checks its readings with, straight through a bound
// routine: a validated request into the field, and a field with asterisks
// is no text. The routine itself is the context (function and object
// pointers convert both ways on every platform that loads modules).
#pragma once

#include <calfmt/calfmt.h>

#include <cstring>

#include "parse/parser.h"

namespace calfmt::parse {

inline bool render_through_routine(const void *context, double value, int32_t width, char *field) {
    const auto routine = reinterpret_cast<calfmt_routine>(const_cast<void *>(context));
    calfmt_request request;
    std::memset(&request, 0, sizeof request);
    request.width = width;
    request.width_copy = width;
    request.value = &value;
    request.field = field;
    request.flags = CALFMT_FLAG_VALIDATE;
    return routine(&request) == ST_OK && std::memchr(field, '*', static_cast<std::size_t>(width)) == nullptr;
}

inline Render routine_render(calfmt_routine routine) {
    return Render{render_through_routine, reinterpret_cast<const void *>(routine)};
}

}  // namespace calfmt::parse
