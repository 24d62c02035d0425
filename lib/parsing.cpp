#include "lib/parsing.h"

#include <string>

#include "parse/routine_render.h"

namespace calfmt::lib {

parse::Parser make_parser(Formatter &formatter, const FormatInfo &format, parse::Settings settings) {
    std::string why;
    const calfmt_routine routine = formatter.routine(format, why);
    if (routine == nullptr) throw FormatterError(CALFMT_E_MODULE, why);
    if (settings.default_width == 0) settings.default_width = formatter.default_width(format);
    settings.code = &formatter.names().code();
    return parse::Parser(format, formatter.names().texts_for(format), parse::routine_render(routine), settings);
}

}  // namespace calfmt::lib
