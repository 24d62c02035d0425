// The field text primitives. A field is a pointer and a signed length,
// never zero-terminated; a length of zero or less is an empty field. No
// primitive writes outside [field, field + length).
#pragma once

#include <calfmt/calfmt.h>

#include <cstddef>
#include <cstdint>

#include "decimal.h"

namespace calfmt {

// Copies min(source_length, length) characters to the start of the
// destination (overlap allowed) and fills the rest with blanks.
void copy_padded(const char *source, int32_t source_length, char *destination, int32_t length);

// The text at the right end of the field with blanks in front, or its first
// `width` characters when it is longer than the field (overlap allowed).
inline void copy_right(const char *text, int32_t length, char *field, int32_t width) {
    if (width <= 0) return;
    if (length >= width) {
        move_bytes(field, text, static_cast<size_t>(width));
        return;
    }
    fill_bytes(field, ' ', static_cast<size_t>(width - length));
    if (length > 0) move_bytes(field + (width - length), text, static_cast<size_t>(length));
}

// Thin compatibility for the last callers, month_abbrev.cpp and
// date_part_texts.cpp: both go once those write with put_decimal.
inline void put_two_digits(int32_t n, char *out, int32_t lowest) {
    if (n < lowest || n > 99) {
        out[0] = out[1] = '*';
        return;
    }
    put_two(out, static_cast<uint32_t>(n));
}
inline calfmt_status put_int(int32_t value, char *destination, int32_t length) {
    return put_decimal(destination, length, value) ? ST_OK : ST_FIELD_OVERFLOW;
}

// Moves the text (first to last non-blank) to the left ('L'), centre ('C',
// an odd spare position to the right) or right ('R'), either case; any other
// letter leaves it where it is. Reports the text length and start when asked.
void justify(char *field, int32_t length, char letter, int32_t *text_length = nullptr,
             int32_t *text_start = nullptr);

// Index of the first `byte` in the buffer, or -1 (also for null or empty).
int32_t find_byte(const char *buffer, int32_t length, char byte);

// Every `target` byte in the buffer becomes `replacement`.
void replace_byte(char *buffer, int32_t length, char replacement, char target);

}  // namespace calfmt
