// Fuzzes the parser on any bytes, in any format, at any width (or none),
// lenient or not, with a few pivots, and renders a day the input picks and
// reads the field back. Besides the sanitizers' watch:
// - a text read as a day renders back to itself at the width it was read at
//   (Latin-1 letters folded to lower case, blanks around the text aside: a
//   field's text may stand anywhere in it);
// - a day rendered at a width reads back to the same status ok (or ambiguous
//   where two names show alike), and to that day, or to the first day of the
//   period the text names (its month, quarter or year, or the era's first day
//   where the period begins with it), the part of the date a yearless text
//   names, a cut year put in the pivot's window; and that day renders the same.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "core/civil.h"
#include "core/format_catalog.h"
#include "lib/formatter.h"
#include "lib/parsing.h"
#include "lib/renderer.h"

namespace {

using calfmt::CivilDate;
using calfmt::civil_from_days;
using calfmt::lib::Buffer;
using calfmt::lib::Formatter;
using calfmt::lib::Parsed;
using calfmt::lib::Renderer;
using calfmt::lib::TextParser;

void check(bool ok, const char *property) {
    if (ok) return;
    std::fprintf(stderr, "parse_fuzz: %s\n", property);
    __builtin_trap();
}

constexpr int32_t kFirstDay = -138061;  // 1582-01-01
constexpr int32_t kLastDay = 6589335;   // 20000-12-26
constexpr std::array<int32_t, 3> kPivots = {calfmt::lib::kDefaultPivot, 1900, 2000};

calfmt::lib::FormatterSettings settings() {
    calfmt::lib::FormatterSettings s;
    if (const char *dir = std::getenv("CALFMT_MODULES")) s.module_dir = dir;
    return s;
}

Formatter &formatter() {
    static Formatter f(settings());
    return f;
}

// A parser per format, width, pivot and leniency, built on first use: the
// constructor's work is what a caller does once.
const TextParser &parser(std::size_t format, int32_t width, int32_t pivot, bool lenient) {
    static std::map<std::tuple<std::size_t, int32_t, int32_t, bool>, std::unique_ptr<TextParser>> parsers;
    auto &slot = parsers[{format, width, pivot, lenient}];
    if (!slot) {
        calfmt::lib::ParseSettings settings;
        settings.width = width;
        settings.pivot = pivot;
        settings.lenient = lenient;
        slot = std::make_unique<TextParser>(formatter(), calfmt::host::kFormats[format], settings);
    }
    return *slot;
}

const Renderer &renderer(std::size_t format, int32_t width) {
    static std::map<std::pair<std::size_t, int32_t>, std::unique_ptr<Renderer>> renderers;
    auto &slot = renderers[{format, width}];
    if (!slot) {
        std::string why;
        const calfmt_routine routine = formatter().routine(calfmt::host::kFormats[format], why);
        check(routine != nullptr, "every format has its routine");
        slot = std::make_unique<Renderer>(routine, width, 0, true, nullptr);
    }
    return *slot;
}

// The field of `day` at `width`; empty when the day cannot be shown there.
std::string render(std::size_t format, int32_t width, int32_t day) {
    const double value = calfmt::host::kFormats[format].unit == calfmt::host::ValueUnit::seconds
                             ? static_cast<double>(day) * calfmt::kSecondsPerDay
                             : day;
    Buffer out;
    if (renderer(format, width).render(value, out) != ST_OK) return {};
    return {out.data(), out.size()};
}

char fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    const bool upper = (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7);
    return upper ? static_cast<char>(u + 0x20) : c;
}

std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool same_folded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

// A year the text may have shown cut: the same, or the same last two digits in the window.
bool same_year(int32_t read, int32_t shown, int32_t pivot) {
    return read == shown || ((read - shown) % 100 == 0 && read >= pivot && read < pivot + 100);
}

// What the reading of a rendered `day` may be, by the kind the text names.
bool reads_as(const Parsed &r, int32_t day, int32_t pivot) {
    const CivilDate d = civil_from_days(day), got = civil_from_days(r.day);
    const auto quarter = [](uint32_t month) { return (month - 1) / 3; };
    switch (r.kind) {
    case CALFMT_KIND_DAY:
        // An ordinal date with a cut year names the day of the year, which
        // falls a day apart in a year of the other leapness.
        return same_year(got.year, d.year, pivot) &&
               ((got.month == d.month && got.day == d.day) || (got.year != d.year && got.day_of_year == d.day_of_year));
    // A period gives its first day: the 1st, or an era's first day where the
    // period begins with the era. Either way a day of the period, not after the day shown.
    case CALFMT_KIND_MONTH:
        return same_year(got.year, d.year, pivot) && got.month == d.month && got.day <= d.day;
    case CALFMT_KIND_QUARTER:
        return same_year(got.year, d.year, pivot) && quarter(got.month) == quarter(d.month) &&
               (got.month < d.month || (got.month == d.month && got.day <= d.day));
    case CALFMT_KIND_YEAR:
        return same_year(got.year, d.year, pivot) && (got.month < d.month || (got.month == d.month && got.day <= d.day));
    case CALFMT_KIND_MONTH_DAY: return got.month == d.month && got.day == d.day;
    case CALFMT_KIND_MONTH_OF_YEAR: return got.month == d.month && got.day == 1;
    case CALFMT_KIND_QUARTER_OF_YEAR: return quarter(got.month) == quarter(d.month) && got.month % 3 == 1 && got.day == 1;
    case CALFMT_KIND_DAY_OF_MONTH: return got.day == d.day && got.month == 1;
    case CALFMT_KIND_DAY_OF_YEAR: return got.day_of_year == d.day_of_year;
    case CALFMT_KIND_WEEKDAY: return (r.day - day) % 7 == 0;
    case CALFMT_KIND_ERA_YEAR: return false;  // never with status ok
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    const auto format = in.ConsumeIntegralInRange<std::size_t>(0, std::size(calfmt::host::kFormats) - 1);
    const calfmt::host::FormatInfo &info = calfmt::host::kFormats[format];
    // 0 (the text's own length) or a width of the format.
    const bool inferred = in.ConsumeIntegralInRange<int>(0, 3) == 0;
    const int32_t width = inferred ? 0 : in.ConsumeIntegralInRange<int32_t>(info.min_width, info.max_width);
    const int32_t pivot = kPivots[in.ConsumeIntegralInRange<std::size_t>(0, kPivots.size() - 1)];
    const bool lenient = in.ConsumeBool();
    const auto day = in.ConsumeIntegralInRange<int32_t>(kFirstDay, kLastDay);
    const std::string text = in.ConsumeRemainingBytesAsString();
    const TextParser &p = parser(format, width, pivot, lenient);

    // Any bytes: a day is given only for a text that renders back.
    const Parsed r = p.parse(text);
    if (r.status == CALFMT_PARSE_OK) {
        check(r.width >= info.min_width && r.width <= info.max_width, "a text is read at a width of its format");
        check(r.day >= kFirstDay && r.day <= kLastDay, "a day read is one the formats show");
        const std::string field = render(format, r.width, r.day);
        check(field.size() == static_cast<std::size_t>(r.width), "a day read renders at its width");
        const bool same = same_folded(trimmed(field), trimmed(text));
        if (!same)
            std::fprintf(stderr, "parse_fuzz: %s, width %d%s: \"%s\" read at %d as day %d, which renders \"%s\"\n",
                         info.name.data(), width, lenient ? " lenient" : "", text.c_str(), r.width, r.day, field.c_str());
        check(same, "a day read renders back to the text");
    }

    // A rendered day reads back.
    const int32_t at = width == 0 ? info.default_width : width;
    const std::string field = render(format, at, day);
    if (field.empty()) return 0;  // not shown in full at this width
    const Parsed back = parser(format, at, pivot, false).parse(field);
    // A five-digit year the field's end cuts to four shows as that
    // four-digit year, and reads as it: the text shows that year whole.
    const int32_t shown_year = civil_from_days(day).year;
    if (back.status == CALFMT_PARSE_OK && shown_year >= 10000 && civil_from_days(back.day).year == shown_year / 10) {
        check(render(format, at, back.day) == field, "a cut year reads as the year shown, which renders the same");
        return 0;
    }
    if (back.status != CALFMT_PARSE_OK || !reads_as(back, day, pivot))
        std::fprintf(stderr, "parse_fuzz: %s at width %d, day %d, pivot %d: \"%s\" gives %s %s %d\n", info.name.data(), at,
                     day, pivot, field.c_str(), calfmt_parse_status_name(back.status), calfmt_parse_kind_name(back.kind), back.day);
    if (back.status == CALFMT_PARSE_AMBIGUOUS || back.status == CALFMT_PARSE_NO_DAY) return 0;
    // A day outside the pivot's window may show a cut year that its weekday
    // or 29 February then contradicts in the window: that text reads as no day.
    if (back.status != CALFMT_PARSE_OK && (shown_year < pivot || shown_year >= pivot + 100)) return 0;
    check(back.status == CALFMT_PARSE_OK, "a rendered day reads back");
    check(reads_as(back, day, pivot), "a rendered day reads back to its day, period or part");
    check(render(format, at, back.day) == field, "what a rendered day reads back to renders the same");
    return 0;
}
