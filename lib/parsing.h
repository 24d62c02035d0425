// A parser for one format that renders through a formatter: its routine,
// its names and its default width.
#pragma once

#include "lib/formatter.h"
#include "parse/parser.h"

namespace calfmt::lib {

// The format's parser: it renders through the formatter's routine for the
// format (in the locale's code, the request validated, a field with
// asterisks refused) and reads with the names the format shows, matched by
// the code's case classes; UTF-8 texts (settings.utf8) are read into the code. `settings.default_width` of 0
// takes the formatter's default width in its names. The value the render
// takes is in the format's unit: seconds for the timestamp formats. Throws
// FormatterError when the format has no routine, std::invalid_argument for a
// width outside the format's.
parse::Parser make_parser(Formatter &formatter, const FormatInfo &format, parse::Settings settings);

}  // namespace calfmt::lib
