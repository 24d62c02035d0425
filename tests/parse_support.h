// What the parser's tests share: a parser for a format that renders through
// the format's routine as bound in the testing host, with English names.
#pragma once

#include <string_view>

#include "tests/every_format.h"
#include "parse/parser.h"
#include "parse/routine_render.h"

namespace calfmt::test {

using parse::render_through_routine;

inline parse::Parser routine_parser(const host::FormatInfo &format, calfmt_routine routine,
                                    const parse::Settings &settings) {
    return parse::Parser(format, host::english_texts(),
                         parse::routine_render(routine), settings);
}

}  // namespace calfmt::test
