// One field rendered as a host renders it: the request a host lends a
// routine, made once for a routine and a width, then a value at a time into
// the caller's memory, blanked first, with the checks that the field shows
// its value whole. libcalfmt's column calls and single renders, calfmt's
// batch path, the parser's render check, the benchmarks, calfmt-modules and
// the testing host all call routines through it; the UTF-8 turn of a
// locale's code sits on top of it in libcalfmt (lib/field.h).
//
// Host-side ground, never compiled into a module.
#pragma once

#include <calfmt/calfmt.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/bytes.h"
#include "core/civil.h"
#include "core/decimal.h"
#include "core/format_catalog.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace calfmt {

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
constexpr FieldChecks field_checks(const host::FormatInfo &format, int32_t width) {
    FieldChecks checks;
    checks.seconds = format.unit == host::ValueUnit::seconds;
    const std::string_view name = format.name;
    // The weekday dates show a two-digit year from width 15 and all its
    // digits from 17, the word dates all its digits from 12; each copies the
    // year last and cuts it at the field's end.
    if (name == "fmt_weekday_date" || name == "fmt_weekday_date_day_first" || name == "DTWKDATX") {
        checks.year_digits = width >= 17 ? FieldChecks::kWholeYear : width >= 15 ? 2 : 0;
    } else if (name == "fmt_word_date" || name == "fmt_word_date_day_first") {
        checks.year_digits = width >= 12 ? FieldChecks::kWholeYear : 0;
    }
    checks.era = name == "fmt_era_date";
    return checks;
}

// Whether the year of `value` is cut in the field of n bytes (checks.year_digits != 0).
[[gnu::always_inline]] inline bool year_cut(double value, const char *field, std::size_t n, const FieldChecks &checks) {
    const double days = checks.seconds ? value / static_cast<double>(kSecondsPerDay) : value;
    // A day outside the civil count is out of range: its status says so.
    if (!(days >= kCivilFirstDay && days < kCivilLastDay + 1.0)) return false;
    auto day = static_cast<int32_t>(days);  // toward zero; floor below
    day -= static_cast<double>(day) > days;
    const int32_t year = civil_from_days(day).year;
    if (year < 0) return false;
    // The text ends in the year (right-justified), the digits shown being
    // all the year has (its last two, a leading zero kept, where two show):
    // those digits at the end and no digit in front of them.
    char digits[8];
    std::size_t length = 0;
    if (checks.year_digits == 2) {
        put_two(digits, static_cast<uint32_t>(year % 100));
        length = 2;
    } else if (year >= 1000 && year <= 9999) {  // the years of nearly every date
        put_two(digits, static_cast<uint32_t>(year / 100));
        put_two(digits + 2, static_cast<uint32_t>(year % 100));
        length = 4;
    } else {
        char reversed[8];
        for (auto rest = static_cast<uint32_t>(year); length == 0 || rest != 0; rest /= 10)
            reversed[length++] = static_cast<char>('0' + rest % 10);
        for (std::size_t k = 0; k < length; ++k) digits[k] = reversed[length - 1 - k];
    }
    if (n < length) return true;
    const char *shown = field + n - length;
    if (length == 4 ? std::memcmp(shown, digits, 4) != 0 : std::memcmp(shown, digits, length) != 0) return true;
    return n > length && shown[-1] >= '0' && shown[-1] <= '9';
}

// Whether the n bytes at `field` hold an asterisk; `readable` bytes from
// `field` on may be read (at least n). A field of up to 16 bytes with 16
// readable is looked at in one compare.
inline bool holds_asterisk(const char *field, std::size_t n, std::size_t readable) {
#if defined(__SSE2__)
    if (n <= 16 && readable >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(field));
        const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('*'))));
        return (hits & ((1u << n) - 1)) != 0;
    }
#endif
    (void)readable;
    return n <= 16 ? holds_byte(field, static_cast<int32_t>(n), '*') : std::memchr(field, '*', n) != nullptr;
}

// The outcome of a value's field that holds an asterisk or not, the
// routine having returned ST_OK for it: a field that does not show the
// value whole gets calfmt's own status.
[[gnu::always_inline]] inline calfmt_status shown_outcome(bool asterisk, double value, const char *field,
                                                         std::size_t n, const FieldChecks &checks) {
    if (asterisk) [[unlikely]]
        return checks.era && value < 0 ? kBeforeFirstEra : kDoesNotFit;
    if (checks.year_digits != 0) {
        if (year_cut(value, field, n, checks)) [[unlikely]]
            return kTextCut;
    }
    return ST_OK;
}

// The outcome of a field of n bytes (`readable` from `field` on may be read)
// the routine returned `status` for: a value's field that says ST_OK but
// does not show the value whole gets calfmt's own status.
[[gnu::always_inline]] inline calfmt_status field_outcome(calfmt_status status, double value, const char *field,
                                                         std::size_t n, std::size_t readable,
                                                         const FieldChecks &checks) {
    if (status != ST_OK || value != value) return status;
    return shown_outcome(holds_asterisk(field, n, readable), value, field, n, checks);
}

// A routine's request for one width, prepared once. render() blanks the
// field, calls the routine and returns its status, or calfmt's own for a
// value's field that says ST_OK but does not show the value whole.
//
// The request lives in this object and only the value and the field change
// from call to call (a routine puts back what it changes in a request but
// the output length, which no caller reads): one object per thread. An
// object shared between threads renders through render_shared(), which
// copies the request for the call.
class PreparedField {
public:
    // Fields are blanked and looked at in rows of this many bytes where the
    // caller's memory has room for whole rows.
    static constexpr std::size_t kRow = 16;

    PreparedField() : PreparedField(nullptr, 0) {}
    // `checks`: what the fields are checked for beyond asterisks (none: a
    // field with an asterisk is all that is not shown). Without `validate`
    // the routine renders whatever width it is given.
    PreparedField(calfmt_routine routine, int32_t width, FieldChecks checks = {}, int32_t decimals = 0,
                  bool validate = true)
        : routine_(routine), checks_(checks), bytes_(width > 0 ? static_cast<std::size_t>(width) : 0) {
        std::memset(&request_, 0, sizeof request_);
        request_.width = width;
        request_.decimals = decimals;
        request_.width_copy = width;
        request_.flags = validate ? CALFMT_FLAG_VALIDATE : 0;
        request_.value = &value_;
        // Fields of up to four rows go by rows; wider ones never do.
        row_bytes_ = bytes_ <= 4 * kRow ? (bytes_ + kRow - 1) / kRow * kRow : SIZE_MAX;
        mask_ = bytes_ >= 64 ? ~uint64_t{0} : (uint64_t{1} << bytes_) - 1;
    }
    // A copy's request points at the copy's own value.
    PreparedField(const PreparedField &other)
        : routine_(other.routine_), request_(other.request_), checks_(other.checks_), bytes_(other.bytes_),
          row_bytes_(other.row_bytes_), mask_(other.mask_) {
        request_.value = &value_;
    }
    PreparedField &operator=(const PreparedField &other) {
        routine_ = other.routine_;
        request_ = other.request_;
        request_.value = &value_;
        checks_ = other.checks_;
        bytes_ = other.bytes_;
        row_bytes_ = other.row_bytes_;
        mask_ = other.mask_;
        return *this;
    }

    calfmt_routine routine() const { return routine_; }
    int32_t width() const { return request_.width; }
    std::size_t field_bytes() const { return bytes_; }  // the width, none when it is negative
    const FieldChecks &checks() const { return checks_; }
    // The request as it is lent for a call: the value and the field are the
    // caller's to set.
    const calfmt_request &request() const { return request_; }

    // Renders `value` into the field_bytes() bytes at `field`; `room` bytes
    // from `field` on may be written (at least field_bytes()). With room for
    // whole rows the field is blanked and looked at a row at a time; the
    // bytes past it in those rows are left blank. Positions the routine
    // leaves alone stay blank.
    [[gnu::always_inline]] calfmt_status render(double value, char *field, std::size_t room) {
        return render_through(request_, value_, value, field, room);
    }

    // The same for an object shared between threads: through a copy of the
    // request, on the caller's stack.
    [[gnu::always_inline]] calfmt_status render_shared(double value, char *field, std::size_t room) const {
        calfmt_request request = request_;
        double slot;
        request.value = &slot;
        return render_through(request, slot, value, field, room);
    }

#if defined(__SSE2__)
    // How many rows the field takes where it goes by rows (0 for a width of
    // zero, 1 to 4), or 0 for a field too wide to go by rows.
    std::size_t rows() const { return row_bytes_ == SIZE_MAX ? 0 : row_bytes_ / kRow; }
    // Whether the field takes one row: 1 to kRow bytes.
    bool one_row() const { return row_bytes_ == kRow; }

    // render() for a field of kRows rows (rows()) with room for them: a
    // store blanks each row, a compare looks at each for asterisks. Loops
    // over many values (calfmt's batch path, the column calls) come here;
    // kFinite where no value is missing or infinite (days read from dates).
    template <std::size_t kRows, bool kFinite = false>
    [[gnu::always_inline]] calfmt_status render_rows(double value, char *field) {
        return rows_through<kRows, kFinite>(request_, value_, value, field);
    }
#endif

private:
    // The ways of render(), through `request`, whose value pointer points
    // at `slot`.
    [[gnu::always_inline]] calfmt_status render_through(calfmt_request &request, double &slot, double value,
                                                        char *field, std::size_t room) const {
#if defined(__SSE2__)
        if (room >= row_bytes_) {
            switch (row_bytes_ / kRow) {
            case 1: return rows_through<1, false>(request, slot, value, field);
            case 2: return rows_through<2, false>(request, slot, value, field);
            case 3: return rows_through<3, false>(request, slot, value, field);
            case 4: return rows_through<4, false>(request, slot, value, field);
            default: return rows_through<0, false>(request, slot, value, field);  // a width of zero
            }
        }
#endif
        fill_bytes(field, ' ', bytes_);
        return field_outcome(call<false>(request, slot, value, field), value, field, bytes_, room, checks_);
    }

#if defined(__SSE2__)
    template <std::size_t kRows, bool kFinite>
    [[gnu::always_inline]] calfmt_status rows_through(calfmt_request &request, double &slot, double value,
                                                      char *field) const {
        for (std::size_t r = 0; r < kRows; ++r)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(field + r * kRow), _mm_set1_epi8(' '));
        const calfmt_status status = call<kFinite>(request, slot, value, field);
        if (status != ST_OK || (!kFinite && value != value)) return status;
        uint64_t asterisks = 0;
        for (std::size_t r = 0; r < kRows; ++r) {
            const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i *>(field + r * kRow));
            asterisks |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(row, _mm_set1_epi8('*'))))}
                         << (r * kRow);
        }
        return shown_outcome((asterisks & mask_) != 0, value, field, bytes_, checks_);
    }
#endif

    // A routine takes an infinity for a missing value (its exponent bits are
    // all ones, as a NaN's): the field shows it as the out-of-range value it
    // is, asterisks, as the routines show the largest finite values.
    template <bool kFinite>
    [[gnu::always_inline]] calfmt_status call(calfmt_request &request, double &slot, double value, char *field) const {
        if (!kFinite && std::isinf(value)) [[unlikely]] {
            std::memset(field, '*', bytes_);
            return ST_VALUE_OUT_OF_RANGE;
        }
        slot = value;
        request.field = field;
        return routine_(&request);
    }

    calfmt_routine routine_;
    calfmt_request request_;  // all but the value and the field, the rest zero
    double value_ = 0;
    FieldChecks checks_;
    std::size_t bytes_;      // the field's bytes
    std::size_t row_bytes_;  // its whole rows' bytes, or SIZE_MAX for a field too wide to go by rows
    uint64_t mask_;          // the field's bytes among its rows'
};

}  // namespace calfmt
