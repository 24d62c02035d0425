// Character classes of ASCII text, the same for every reader of numbers and
// fields: a digit, the blank a field is padded with, and the white space
// that may stand around a value in a line of input.
#pragma once

namespace calfmt {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The blank the routines pad a field with (and nothing else: a tab in a
// field is a character of its text).
constexpr bool is_blank(char c) { return c == ' '; }

// White space around a value in a line of input: blanks, tabs and the
// carriage return a CRLF line leaves.
constexpr bool is_input_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace calfmt
