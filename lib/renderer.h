// Calling one format routine as a host does, straight into an output buffer.
#pragma once

#include <calfmt/calfmt.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "core/format_catalog.h"
#include "core/prepared_field.h"

// The locale's code, declared only: a door passes on the formatter's
// pointer (Formatter::code()) and never sees host/.
namespace calfmt::host {
class CharCode;
}  // namespace calfmt::host

namespace calfmt::lib {

// The widest field calfmt asks for, also without validation: the modules'
// widest format is 37, so this is room enough and keeps every buffer bounded.
inline constexpr int32_t kMaxWidth = 1024;

// A growing byte buffer written through raw pointers: reserve room, write,
// commit. Reused from chunk to chunk, so a run allocates only while it grows.
class Buffer {
public:
    // At least one byte from the start, so reserve() never returns null,
    // not even for a field of width 0 that is then set with memset.
    explicit Buffer(std::size_t capacity = 0) { grow(std::max(capacity, std::size_t{1})); }
    char *data() { return data_.get(); }
    const char *data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    void clear() { size_ = 0; }
    void resize(std::size_t n) { size_ = n; }  // within capacity

    // Room for n more bytes at the end.
    char *reserve(std::size_t n) {
        if (size_ + n > capacity_) grow(std::max(capacity_ * 2, size_ + n));
        return data_.get() + size_;
    }
    void commit(std::size_t n) { size_ += n; }
    void append(const char *p, std::size_t n) {
        if (n == 0) return;  // p may be null then
        std::memcpy(reserve(n), p, n);
        size_ += n;
    }
    void append(std::string_view s) { append(s.data(), s.size()); }
    void push(char c) {
        *reserve(1) = c;
        ++size_;
    }

private:
    void grow(std::size_t capacity) {
        if (capacity == 0) return;
        auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_);
        data_ = std::move(bigger);
        capacity_ = capacity;
    }
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

class Renderer {
public:
    // `code`: the locale's code, whose fields turn into UTF-8 on the way
    // out; null where every byte stands for itself. `format` (may be null:
    // no checks beyond asterisks) says what its fields are checked for.
    Renderer(calfmt_routine routine, int32_t width, int32_t decimals, bool validate, const host::CharCode *code,
             const host::FormatInfo *format = nullptr);

    // Appends the field for `value` (width bytes, or the UTF-8 form of its
    // width characters; fewer when trimming) to `out`. Positions the routine
    // leaves alone stay blank. A value that is not missing and comes back as
    // ST_OK but not shown whole gives calfmt's own status (PreparedField).
    // Inline: batch mode calls it for every line.
    [[gnu::always_inline]] calfmt_status render(double value, Buffer &out) const {
        if (code_ != nullptr) return render_utf8(value, out);
        // A narrow field is blanked in whole rows, past its end too (the
        // room is reserved, the bytes beyond are overwritten later).
        const std::size_t room = std::max(field_bytes_, kRoom);
        char *field = out.reserve(room);
        const calfmt_status status = field_.render_shared(value, field, room);
        out.commit(trim_ ? trim(field, field_bytes_) : field_bytes_);
        return status;
    }

    // The same into a string, for the tables.
    calfmt_status render(double value, std::string &text) const;

    int32_t width() const { return field_.width(); }
    std::size_t field_bytes() const { return field_bytes_; }
    bool utf8_out() const { return code_ != nullptr; }
    // The prepared request its fields go through, for a loop of its own
    // (calfmt's batch path) where fields are the bytes the routine writes.
    const PreparedField &prepared() const { return field_; }
    // Whether fields go out as the routine writes them: no UTF-8 turn, no trimming.
    bool bytes_as_written() const { return code_ == nullptr && !trim_; }

    // Blanks around the text of every field go (--trim).
    void set_trim(bool trim) { trim_ = trim; }
    bool trims() const { return trim_; }

private:
    // Room reserved for a field: whole rows for the widths the modules have.
    static constexpr std::size_t kRoom = 64;

    calfmt_status render_utf8(double value, Buffer &out) const;
    // Moves the text of the n bytes at `field` to its start without the
    // blanks around it; returns its length.
    static std::size_t trim(char *field, std::size_t n);

    PreparedField field_;
    std::size_t field_bytes_;  // the width within 0..kMaxWidth
    const host::CharCode *code_;
    bool trim_ = false;
};

// The name of a status: a routine's ("ST_OK", ...), calfmt's own
// ("CALFMT_DOES_NOT_FIT", ...), or else its number in hex.
std::string status_name(calfmt_status status);

// What went wrong with a value, for messages: the routine status's name, or
// for calfmt's own what it means ("does not fit in N characters", ...).
std::string outcome_text(calfmt_status status, int32_t width);

}  // namespace calfmt::lib
