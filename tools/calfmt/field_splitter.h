// Finds the asked-for field of a delimited line. The line may come whole or
// in pieces (one longer than a read block); the splitter keeps the separator
// count between pieces, so both ways cut a line at the same places.
#pragma once

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace calfmt::cli {

// The first `byte` in [p, end), or end. Lines are short: sixteen bytes are
// looked at in one compare wherever sixteen may be read (up to `readable`,
// at or past end; hits past end are ignored), and only a rest shorter than
// that goes to memchr. p is never null (a line lies in a buffer, perhaps at its end).
[[gnu::always_inline]] inline const char *find_byte(const char *p, const char *end, const char *readable, char byte) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(byte);
    for (; p < end && readable - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)); hits != 0) {
            const char *hit = p + __builtin_ctz(static_cast<unsigned>(hits));
            return hit < end ? hit : end;
        }
    }
    if (p >= end) return end;
#else
    (void)readable;
#endif
    const void *hit = std::memchr(p, byte, static_cast<std::size_t>(end - p));
    return hit != nullptr ? static_cast<const char *>(hit) : end;
}

class FieldSplitter {
public:
    // A piece of a line in three runs, one after the other: the bytes before
    // the field (earlier fields and their separators), the field's bytes, and
    // the bytes after it (from the separator that ends the field on).
    struct Split {
        std::size_t head;
        std::size_t field;
        std::size_t tail;
        bool closes;   // the field's last byte is in this piece
        bool reached;  // the line has come as far as the field
    };

    // `separator` 0: the whole line is the field, whatever `field` says.
    // `field` is 1-based, as cut counts.
    FieldSplitter(char separator, int field)
        : separator_(separator), target_(separator == 0 ? 0 : static_cast<std::size_t>(field - 1)) {}

    // The next `n` bytes of the current line; `ends` when the line ends with them.
    Split split(const char *p, std::size_t n, bool ends) {
        if (separator_ == 0) return {0, n, 0, ends, true};
        // The count in a local: the caller's byte writes could alias a member.
        std::size_t seps = seps_;
        std::size_t at = 0;
        for (; seps < target_; ++seps) {
            const char *q = find(p + at, n - at);
            if (q == nullptr) {
                seps_ = seps;
                return {n, 0, 0, false, false};
            }
            at = static_cast<std::size_t>(q - p) + 1;
        }
        if (seps > target_) return {0, 0, n, false, true};
        const char *q = find(p + at, n - at);
        if (q == nullptr) {
            seps_ = seps;
            return {at, n - at, 0, ends, true};
        }
        seps_ = seps + 1;
        const auto field_end = static_cast<std::size_t>(q - p);
        return {at, field_end - at, n - field_end, true, true};
    }

    // The field of a whole line [p, end): its first byte and, in `field_end`,
    // just past its last; null when the line has too few fields. Bytes up
    // to `readable` may be read.
    [[gnu::always_inline]] const char *field_of(const char *p, const char *end, const char *readable,
                                                const char *&field_end) const {
        if (separator_ == 0) {
            field_end = end;
            return p;
        }
        for (std::size_t seps = 0; seps < target_; ++seps) {
            p = find_byte(p, end, readable, separator_);
            if (p == end) return nullptr;
            ++p;
        }
        field_end = find_byte(p, end, readable, separator_);
        return p;
    }

    // Separators before the field.
    std::size_t target() const { return target_; }
    char separator() const { return separator_; }
    // Separators seen in the current line, counted up to the one after the field.
    std::size_t separators() const { return seps_; }
    // The next bytes start a new line.
    void next_line() { seps_ = 0; }

private:
    // p is never null: a piece lies in a buffer, perhaps at its end.
    const char *find(const char *p, std::size_t n) const {
        const char *hit = find_byte(p, p + n, p + n, separator_);
        return hit != p + n ? hit : nullptr;
    }

    char separator_;
    std::size_t target_;    // separators before the field
    std::size_t seps_ = 0;  // separators seen in the current line
};

}  // namespace calfmt::cli
