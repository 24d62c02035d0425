// The field text primitives. A field is a pointer and a signed length,
// never zero-terminated; a length of zero or less is an empty field. No
// primitive writes outside [field, field + length).
#pragma once

#include <calfmt/calfmt.h>

#include <cstddef>
#include <cstdint>

#include "core/decimal.h"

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
