/*
 * Builds a parse::Parser for one format from a formatter, and wraps it in TextParser. make_parser
 * fetches the format's routine and fills the default width and the code into the settings before
 * the parser is built. TextParser::parse hands the text to that parser and copies its result byte
 * for byte into Parsed. The static_asserts tie Parsed to parse::Result's size and field offsets,
 * which is what makes that copy valid.
 */
#include "lib/parsing.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

#include "lib/names.h"
#include "parse/parser.h"
#include "parse/routine_render.h"

namespace calfmt::lib {

static_assert(kDefaultPivot == parse::kDefaultPivot);

parse::Parser make_parser(Formatter &formatter, const FormatInfo &format, parse::Settings settings) {
    std::string why;
    const calfmt_routine routine = formatter.routine(format, why);
    // `why` holds the reason the formatter gave for having no routine, and it goes out in the
    // error.
    if (routine == nullptr) throw FormatterError(CALFMT_E_MODULE, why);
    // A caller's width of 0 means "use the formatter's default for this format", so a nonzero
    // width passed in is kept as it is.
    if (settings.default_width == 0) settings.default_width = formatter.default_width(format);
    // This stores a pointer to the formatter's code, not a copy of it.
    settings.code = &formatter.names().code();
    return parse::Parser(format, formatter.names().texts_for(format), parse::routine_render(routine), settings);
}

namespace {

parse::Settings parser_settings(const ParseSettings &s) {
    parse::Settings out;
    out.width = s.width;
    out.default_width = s.default_width;
    out.pivot = s.pivot;
    out.lenient = s.lenient;
    out.utf8 = s.utf8;
    out.missing = s.missing;
    return out;
}

}  // namespace

// The parser sits behind a unique_ptr, so the header can forward-declare it and a move only moves
// the pointer.
TextParser::TextParser(Formatter &formatter, const FormatInfo &format, const ParseSettings &settings)
    : parser_(std::make_unique<parse::Parser>(make_parser(formatter, format, parser_settings(settings)))) {}

// These are defaulted here, where parse::Parser is complete, because unique_ptr needs the complete
// type to delete it.
TextParser::~TextParser() = default;
TextParser::TextParser(TextParser &&) noexcept = default;
TextParser &TextParser::operator=(TextParser &&) noexcept = default;

// The C API numbers the parser's statuses and kinds as the parser does
// (c_api_parse.cpp checks it), and Parsed is laid out as parse::Result.
static_assert(sizeof(Parsed) == sizeof(parse::Result) && std::is_trivially_copyable_v<parse::Result>);
static_assert(offsetof(Parsed, status) == offsetof(parse::Result, status) &&
              offsetof(Parsed, kind) == offsetof(parse::Result, kind) &&
              offsetof(Parsed, width) == offsetof(parse::Result, width) &&
              offsetof(Parsed, day) == offsetof(parse::Result, day) &&
              offsetof(Parsed, part) == offsetof(parse::Result, part));
static_assert(sizeof(parse::Status) == sizeof(Parsed::status) && sizeof(parse::Kind) == sizeof(Parsed::kind));

// memcpy is valid only because the asserts above guarantee equal sizes and a trivially copyable
// Result.
Parsed TextParser::parse(std::string_view text) const {
    const parse::Result r = parser_->parse(text);
    Parsed out;
    std::memcpy(&out, &r, sizeof out);  // a plain copy, padding and all: no masking on the way
    return out;
}

const FormatInfo &TextParser::format() const { return parser_->format(); }

}  // namespace calfmt::lib
