#include "python/src/sources.h"

#include <cstring>
#include <limits>

#include "core/civil.h"  // floor_div, kUnixEpochDay
#include "python/src/text_values.h"

namespace calfmt::python {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int64_t kNaT = std::numeric_limits<int64_t>::min();

// A tick count since 1970 in units of 1/ticks_per_day day, as days or seconds since 1960.
// `Wide` is int64 for a plain unit and __int128 for a multiple ("10ms"),
// whose product may pass the int64 range.
template <typename Wide>
double from_ticks(Wide ticks, int64_t ticks_per_day, calfmt_unit unit) {
    const Wide day = floor_div<Wide>(ticks, ticks_per_day);
    const double days = static_cast<double>(day + kUnixEpochDay);
    if (unit == CALFMT_DAYS) return days;
    const int64_t in_day = static_cast<int64_t>(ticks - day * ticks_per_day);  // [0, ticks_per_day)
    const double seconds = ticks_per_day >= 86400
        ? static_cast<double>(in_day) / static_cast<double>(ticks_per_day / 86400)
        : static_cast<double>(in_day * (86400 / ticks_per_day));
    return seconds_in_day(days, seconds);
}

// Plain ticks; a unit named as a constant lets the compiler divide by
// multiplying, several times faster than a division by a variable.
template <int64_t PerDay>
void read_plain_ticks(const int64_t *ticks, size_t n, int64_t per_day, calfmt_unit unit, double *out) {
    if constexpr (PerDay != 0) per_day = PerDay;
    if (unit == CALFMT_DAYS) {
        // The day alone, the date formats' case: a division and a NaT test a value.
        for (size_t i = 0; i < n; ++i)
            out[i] = ticks[i] == kNaT ? kNaN
                                      : static_cast<double>(floor_div<int64_t>(ticks[i], per_day) + kUnixEpochDay);
        return;
    }
    for (size_t i = 0; i < n; ++i) out[i] = ticks[i] == kNaT ? kNaN : from_ticks<int64_t>(ticks[i], per_day, unit);
}

void read_ticks(const Source &source, size_t begin, size_t n, double *out) {
    const int64_t *ticks = static_cast<const int64_t *>(source.data) + begin;
    const int64_t per_day = source.ticks_per_day;
    if (source.tick_count == 1) {
        // The units of pandas and of most numpy arrays by name; any other as a variable.
        switch (per_day) {
            case 1: return read_plain_ticks<1>(ticks, n, per_day, source.unit, out);
            case 86400: return read_plain_ticks<86400>(ticks, n, per_day, source.unit, out);
            case 86400'000: return read_plain_ticks<86400'000>(ticks, n, per_day, source.unit, out);
            case 86400'000'000: return read_plain_ticks<86400'000'000>(ticks, n, per_day, source.unit, out);
            case 86400'000'000'000: return read_plain_ticks<86400'000'000'000>(ticks, n, per_day, source.unit, out);
            default: return read_plain_ticks<0>(ticks, n, per_day, source.unit, out);
        }
    } else {
        for (size_t i = 0; i < n; ++i)
            out[i] = ticks[i] == kNaT ? kNaN
                                      : from_ticks<__int128>(static_cast<__int128>(ticks[i]) * source.tick_count,
                                                             per_day, source.unit);
    }
}

// One text of a numpy 'S' or 'U' array as bytes: 'U' texts narrowed, a code
// point beyond ASCII makes the text no value.
bool read_text(const Source &source, size_t index, double &value) {
    const char *item = static_cast<const char *>(source.data) + index * source.item_size;
    if (source.kind == Source::Kind::bytes) {
        size_t size = source.item_size;
        while (size > 0 && item[size - 1] == '\0') --size;
        return read_text_value(item, size, source.unit, value);
    }
    char narrow[256];
    size_t chars = source.item_size / 4;
    // The zeros after the text are numpy's filling; a NUL inside it makes it no value.
    for (uint32_t c = 0; chars > 0 && (std::memcpy(&c, item + (chars - 1) * 4, 4), c == 0);) --chars;
    size_t size = 0;
    for (size_t i = 0; i < chars; ++i) {
        uint32_t c;
        std::memcpy(&c, item + i * 4, 4);
        if (c == 0 || c > 0x7F || size == sizeof narrow) return false;  // no value is that long or beyond ASCII
        narrow[size++] = static_cast<char>(c);
    }
    return read_text_value(narrow, size, source.unit, value);
}

}  // namespace

bool read_values(const Source &source, size_t begin, size_t n, double *out, unsigned char *unreadable) {
    std::memset(unreadable, 0, n);
    switch (source.kind) {
        case Source::Kind::doubles:
            std::memcpy(out, static_cast<const double *>(source.data) + begin, n * sizeof(double));
            return false;
        case Source::Kind::ticks: read_ticks(source, begin, n, out); return false;
        case Source::Kind::bytes:
        case Source::Kind::ucs4: {
            bool any = false;
            for (size_t i = 0; i < n; ++i) {
                if (!read_text(source, begin + i, out[i])) {
                    out[i] = kNaN;
                    unreadable[i] = 1;
                    any = true;
                }
            }
            return any;
        }
    }
    return false;
}

}  // namespace calfmt::python
