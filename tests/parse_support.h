// What the parser's tests share: a parser for a format that renders through
// the format's routine as bound in the testing host, with English names.
#pragma once

#include <string_view>

#include "every_format.h"
#include "parse.h"

namespace calfmt::test {

// The routine (the context) called straight into the field, the request
// validated; a field with asterisks is no text.
inline bool render_routine(const void *context, double value, int32_t width, char *field) {
    const auto routine = reinterpret_cast<calfmt_routine>(const_cast<void *>(context));
    calfmt_request request{};
    request.width = request.width_copy = width;
    request.value = &value;
    request.field = field;
    request.flags = CALFMT_FLAG_VALIDATE;
    return routine(&request) == ST_OK &&
           std::string_view(field, static_cast<std::size_t>(width)).find('*') == std::string_view::npos;
}

inline parse::Parser routine_parser(const host::FormatInfo &format, calfmt_routine routine,
                                    const parse::Settings &settings) {
    return parse::Parser(format, host::english_texts(),
                         parse::Render{render_routine, reinterpret_cast<const void *>(routine)}, settings);
}

}  // namespace calfmt::test
