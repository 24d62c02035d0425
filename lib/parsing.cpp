#include "parsing.h"

#include <cstring>
#include <string>


namespace calfmt::cli {

namespace {

// The render a parser checks its readings with: the routine itself is the
// context (function and object pointers convert both ways on every platform
// that loads modules).
bool render_through_routine(const void *context, double value, int32_t width, char *field) {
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

}  // namespace

parse::Parser make_parser(Formatter &formatter, const FormatInfo &format, parse::Settings settings) {
    std::string why;
    const calfmt_routine routine = formatter.routine(format, why);
    if (routine == nullptr) throw FormatterError(CALFMT_E_MODULE, why);
    if (settings.default_width == 0) settings.default_width = formatter.default_width(format);
    const parse::Render render{render_through_routine, reinterpret_cast<const void *>(routine)};
    return parse::Parser(format, formatter.names().texts_for(format), render, settings);
}

}  // namespace calfmt::cli
