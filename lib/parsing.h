// Reading a format's texts back through a formatter: its routine renders,
// its names are read. A door holds a TextParser, whose results are in the C
// API's numbers (calfmt_parse_status, calfmt_parse_kind; their names from
// calfmt_parse_status_name and calfmt_parse_kind_name); the parser beneath
// (parse/) stays lib's own.
#pragma once

#include <calfmt/libcalfmt.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "lib/formatter.h"

namespace calfmt::parse {
class Parser;
struct Settings;
}  // namespace calfmt::parse

namespace calfmt::lib {

// Two-digit years read as 1950..2049 unless a pivot says otherwise.
inline constexpr int32_t kDefaultPivot = 1950;

struct ParseSettings {
    int32_t width = 0;              // 0: the text's own length where a width of the format, else the default
    int32_t default_width = 0;      // 0: the formatter's default width in its names
    int32_t pivot = kDefaultPivot;  // the first year of the 100-year window for cut years
    bool lenient = false;           // blanks around the text and a few widths are tried in turn
    bool utf8 = false;              // texts are UTF-8, read into the formatter's code
    std::string_view missing = "."; // the missing value's text (viewed: it must outlive the parser)
};

// What a text gave. Laid out as the parser's own result, so handing it on
// costs nothing (batch mode reads every line through it).
struct Parsed {
    uint8_t status;  // a calfmt_parse_status
    uint8_t kind;    // a calfmt_parse_kind
    int32_t width;   // the width the text was read at
    int32_t day;     // days since 1960-01-01 (status CALFMT_PARSE_OK only)
    int32_t part;    // the part a kind without a year names (weekday, month, quarter, day number); else 0
};

class TextParser {
public:
    // Throws FormatterError when the format has no routine,
    // std::invalid_argument for a width outside the format's.
    TextParser(Formatter &formatter, const FormatInfo &format, const ParseSettings &settings);
    ~TextParser();
    TextParser(TextParser &&) noexcept;
    TextParser &operator=(TextParser &&) noexcept;

    // Allocates nothing; any number of threads may read at once.
    Parsed parse(std::string_view text) const;

    const FormatInfo &format() const;

private:
    std::unique_ptr<parse::Parser> parser_;
};

// The parser beneath, for lib's C API and the benchmarks that measure it
// (both see parse/): it renders through the formatter's routine for the
// format (in the locale's code, the request validated, a field with
// asterisks refused) and reads with the names the format shows, matched by
// the code's case classes; UTF-8 texts (settings.utf8) are read into the
// code. `settings.default_width` of 0 takes the formatter's default width in
// its names. The value the render takes is in the format's unit: seconds for
// the timestamp formats. Throws as TextParser does.
parse::Parser make_parser(Formatter &formatter, const FormatInfo &format, parse::Settings settings);

}  // namespace calfmt::lib
