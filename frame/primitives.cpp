/*
 * Implements the field primitives: a blank-padded copy, justification inside a field, a byte
 * search and a byte replacement, each bounded by the field's signed length.
 */
#include "frame/primitives.h"

#include <cstring>

#include "core/bytes.h"

namespace calfmt {

void copy_padded(const char *source, int32_t source_length, char *destination, int32_t length) {
    if (length <= 0) return;
    // The copy count is clamped to [0, length]; for example, source_length 7 into length 5 copies
    // 5 and pads none, and source_length -1 copies nothing and pads all 5.
    const int32_t n = source_length <= 0 ? 0 : (source_length < length ? source_length : length);
    move_bytes(destination, source, static_cast<size_t>(n));
    fill_bytes(destination + n, ' ', static_cast<size_t>(length - n));
}

void justify(char *field, int32_t length, char letter, int32_t *text_length, int32_t *text_start) {
    int32_t first = 0;
    while (first < length && field[first] == ' ') ++first;
    // The blank scan cannot run when length <= 0, so both empty and all-blank fields end here with
    // length and start 0 and the field untouched.
    if (length <= 0 || first == length) {
        if (text_length != nullptr) *text_length = 0;
        if (text_start != nullptr) *text_start = 0;
        return;
    }
    int32_t last = length - 1;
    while (field[last] == ' ') --last;
    const int32_t t = last - first + 1;
    int32_t start;
    switch (letter) {
    case 'L': case 'l': start = 0; break;
    case 'R': case 'r': start = length - t; break;
    // For length 10 and text 3, start is 3, leaving 3 blanks on the left and 4 on the right.
    case 'C': case 'c': start = (length - t) / 2; break;
    default: start = first; break;
    }
    if (start != first) {
        // The move comes before the fills because moving back over overlapping bytes first keeps
        // the fills from blanking text that has not moved yet.
        move_bytes(field + start, field + first, static_cast<size_t>(t));
        fill_bytes(field, ' ', static_cast<size_t>(start));
        fill_bytes(field + start + t, ' ', static_cast<size_t>(length - start - t));
    }
    if (text_length != nullptr) *text_length = t;
    if (text_start != nullptr) *text_start = start;
}

int32_t find_byte(const char *buffer, int32_t length, char byte) {
    if (buffer == nullptr || length <= 0) return -1;
    const void *hit = std::memchr(buffer, static_cast<unsigned char>(byte), static_cast<size_t>(length));
    return hit == nullptr ? -1 : static_cast<int32_t>(static_cast<const char *>(hit) - buffer);
}

void replace_byte(char *buffer, int32_t length, char replacement, char target) {
    if (buffer == nullptr) return;
    for (int32_t i = 0; i < length; ++i) {
        if (buffer[i] == target) buffer[i] = replacement;
    }
}

}  // namespace calfmt
