// Finds the asked-for field of a delimited line. The line may come whole or
// in pieces (one longer than a read block); the splitter keeps the separator
// count between pieces, so both ways cut a line at the same places.
#pragma once

#include <cstddef>
#include <cstring>

namespace calfmt::cli {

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

    // Separators seen in the current line, counted up to the one after the field.
    std::size_t separators() const { return seps_; }
    // The next bytes start a new line.
    void next_line() { seps_ = 0; }

private:
    // p is never null: a piece lies in a buffer, perhaps at its end.
    const char *find(const char *p, std::size_t n) const {
        return static_cast<const char *>(std::memchr(p, separator_, n));
    }

    char separator_;
    std::size_t target_;    // separators before the field
    std::size_t seps_ = 0;  // separators seen in the current line
};

}  // namespace calfmt::cli
