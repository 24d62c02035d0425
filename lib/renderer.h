// Calling one format routine as a host does, straight into an output buffer.
#pragma once

#include <calfmt/calfmt.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "host/char_code.h"
#include "core/format_catalog.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace calfmt::lib {

// calfmt's own outcomes beside the routines' statuses, each for a field the
// routine returned with ST_OK that does not show its value:
// a part did not fit and the field holds asterisks;
inline constexpr calfmt_status kDoesNotFit = 0xCA1F0001u;
// the field's end cut a text date's year at a width that shows the year
// whole ("September 25, 1999" for 19995, or a name too long for the widest
// width that pushes the year out): it reads as another year;
inline constexpr calfmt_status kTextCut = 0xCA1F0002u;
// the era date of a day before the first era, which has no era to show.
inline constexpr calfmt_status kBeforeFirstEra = 0xCA1F0003u;

// What a format's fields are checked for beyond the routine's status.
struct FieldChecks {
    // The text dates end in the year text, which the field's end cuts when
    // the text is longer than the field: 0 where the width shows no year,
    // 2 where it shows the year's last two digits, kWholeYear where all.
    static constexpr uint8_t kWholeYear = 9;
    uint8_t year_digits = 0;
    bool era = false;      // the era date: asterisks across it for a day before the first era
    bool seconds = false;  // values are seconds
    bool any() const { return year_digits != 0 || era; }
};

// The checks of `format` at `width`.
FieldChecks field_checks(const host::FormatInfo &format, int32_t width);

// Whether the year of `value` is cut in the field of n bytes (checks.year_digits != 0).
bool year_cut(double value, const char *field, std::size_t n, const FieldChecks &checks);

// A routine takes an infinity for a missing value (its exponent bits are all
// ones, as a NaN's): calfmt shows it as the out-of-range value it is, a
// field of asterisks, as the routines show the largest finite values.
[[gnu::always_inline]] inline calfmt_status call_routine(calfmt_routine routine, calfmt_request &request,
                                                        std::size_t n) {
    if (std::isinf(*request.value)) [[unlikely]] {
        std::memset(request.field, '*', n);
        return ST_VALUE_OUT_OF_RANGE;
    }
    return routine(&request);
}

// Whether the n bytes at `field` hold an asterisk; `readable` bytes from
// `field` on may be read (at least n). A field of up to 16 bytes with 16
// readable is looked at in one compare: batch mode asks for every line.
inline bool holds_asterisk(const char *field, std::size_t n, std::size_t readable) {
#if defined(__SSE2__)
    if (n <= 16 && readable >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(field));
        const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('*'))));
        return (hits & ((1u << n) - 1)) != 0;
    }
#endif
    (void)readable;
    return std::memchr(field, '*', n) != nullptr;
}

// The outcome of a field of n bytes (`readable` from `field` on may be read)
// the routine returned `status` for: a value's field that says ST_OK but
// does not show the value whole gets calfmt's own status.
[[gnu::always_inline]] inline calfmt_status field_outcome(calfmt_status status, double value, const char *field,
                                                         std::size_t n, std::size_t readable,
                                                         const FieldChecks &checks) {
    if (status != ST_OK || value != value) return status;
    if (holds_asterisk(field, n, readable)) [[unlikely]]
        return checks.era && value < 0 ? kBeforeFirstEra : kDoesNotFit;
    if (checks.year_digits != 0 && year_cut(value, field, n, checks)) [[unlikely]]
        return kTextCut;
    return ST_OK;
}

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

template <bool kCsv>
class FieldRun;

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
    // ST_OK but not shown whole gives calfmt's own status (field_outcome).
    // Inline: batch mode calls it for every line.
    [[gnu::always_inline]] calfmt_status render(double value, Buffer &out) const {
        if (code_ != nullptr) return render_utf8(value, out);
        // A narrow field is blanked with one fixed-size copy, past its end too
        // (the room is reserved, the bytes beyond are overwritten later).
        char *field = out.reserve(std::max(field_bytes_, kBlanks));
        if (field_bytes_ <= kBlanks) {
            std::memcpy(field, kSpaces, kBlanks);
        } else {
            std::memset(field, ' ', field_bytes_);
        }
        calfmt_request request = request_;
        request.value = &value;
        request.field = field;
        const calfmt_status status = field_outcome(call_routine(routine_, request, field_bytes_), value, field,
                                                   field_bytes_, std::max(field_bytes_, kBlanks), checks_);
        out.commit(trim_ ? trim(field, field_bytes_) : field_bytes_);
        return status;
    }

    // The same into a string, for the tables.
    calfmt_status render(double value, std::string &text) const;

    int32_t width() const { return width_; }
    std::size_t field_bytes() const { return field_bytes_; }
    bool utf8_out() const { return code_ != nullptr; }

    // Blanks around the text of every field go (--trim).
    void set_trim(bool trim) { trim_ = trim; }
    bool trims() const { return trim_; }

private:
    template <bool>
    friend class FieldRun;
    static constexpr std::size_t kBlanks = 64;
    static constexpr char kSpaces[kBlanks + 1] = "                                                                ";
    static_assert(sizeof kSpaces == kBlanks + 1 && kSpaces[kBlanks - 1] == ' ');

    calfmt_status render_utf8(double value, Buffer &out) const;
    // Moves the text of the n bytes at `field` to its start without the
    // blanks around it; returns its length.
    static std::size_t trim(char *field, std::size_t n);

    calfmt_routine routine_;
    int32_t width_;
    std::size_t field_bytes_;  // width_ within 0..kMaxWidth
    calfmt_request request_;   // all but the value and the field, the rest zero
    FieldChecks checks_;
    const host::CharCode *code_;
    bool trim_ = false;
};

#if defined(__SSE2__)
// One routine called for field after field of the same narrow width, as
// batch mode calls it: the request is made once and only the value and the
// field change from call to call (a routine puts back what it changes in a
// request but the output length, which no caller reads). Each field is
// blanked by one 16-byte store and looked at in one compare: for asterisks
// and, when the field goes into CSV, for the bytes that would need quotes.
// Neither copyable nor movable: the request points at the value inside.
template <bool kCsv>
class FieldRun {
public:
    static constexpr std::size_t kRow = 16;

    // Whether a renderer's fields can go this way: bytes as the routine
    // writes them (no UTF-8, no trimming), at most kRow of them.
    static bool fits(const Renderer &r) { return r.code_ == nullptr && !r.trim_ && r.field_bytes_ <= kRow; }

    FieldRun(const Renderer &r, char separator)
        : routine_(r.routine_), request_(r.request_), checks_(r.checks_),
          mask_(fits(r) ? (uint32_t{1} << r.field_bytes_) - 1 : 0), width_(r.field_bytes_), separator_(separator) {
        request_.value = &value_;
    }
    FieldRun(const FieldRun &) = delete;
    FieldRun &operator=(const FieldRun &) = delete;

    // Renders `value` (finite: a day read from a date) into the field at
    // `field`, which has kRow bytes of room. True when nothing needs a closer
    // look: ST_OK, no asterisk (and for CSV no separator, quote or line end)
    // in the field, and for a text date its year shown whole.
    [[gnu::always_inline]] bool render(double value, char *field) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(field), _mm_set1_epi8(' '));
        value_ = value;
        request_.field = field;
        status_ = routine_(&request_);
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(field));
        __m128i hit = _mm_cmpeq_epi8(v, _mm_set1_epi8('*'));
        if constexpr (kCsv) {
            hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(separator_)),
                                                 _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))));
            hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                                 _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
        }
        if (checks_.any()) [[unlikely]]
            status_ = field_outcome(status_, value, field, width_, kRow, checks_);
        return ((static_cast<uint32_t>(_mm_movemask_epi8(hit)) & mask_) | status_) == 0;
    }
    // What the routine returned for the last field.
    calfmt_status status() const { return status_; }

private:
    calfmt_routine routine_;
    calfmt_request request_;
    double value_ = 0;
    calfmt_status status_ = ST_OK;
    FieldChecks checks_;
    uint32_t mask_;  // the field's bytes among the row's (none for a renderer that does not fit)
    std::size_t width_;
    char separator_;
};
#endif

// The name of a status: a routine's ("ST_OK", ...), calfmt's own
// ("CALFMT_DOES_NOT_FIT", ...), or else its number in hex.
std::string status_name(calfmt_status status);

// What went wrong with a value, for messages: the routine status's name, or
// for calfmt's own what it means ("does not fit in N characters", ...).
std::string outcome_text(calfmt_status status, int32_t width);

}  // namespace calfmt::lib
