// The parser: missing and empty texts, the width a text is read at, the
// readings its family proposes turned into days, and of those only the ones
// that render back to the text kept.
#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/ascii.h"
#include "core/calendar_range.h"
#include "core/civil.h"
#include "parse/digits.h"  // days_in_month, day_of, core_of
#include "parse/fixed_layout.h"
#include "parse/parser.h"
#include "parse/reader.h"

namespace calfmt::parse {

namespace {

// The longest text (Latin-1) the parser looks at; every format is narrower.
constexpr std::size_t kMaxText = 64;

constexpr char kBlanks[kMaxText + 1] = "                                                                ";
static_assert(kBlanks[kMaxText - 1] == ' ');

// UTF-8 to Latin-1 into `out` (room kMaxText); false for a character beyond
// Latin-1, a broken sequence, or a text too long for the room (`too_long` set).
bool utf8_to_latin1(std::string_view in, char *out, std::size_t &n, bool &too_long) {
    n = 0;
    too_long = false;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (n == kMaxText) {
            too_long = true;
            return false;
        }
        const auto c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            out[n++] = static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < in.size() &&
                   (static_cast<unsigned char>(in[i + 1]) & 0xC0) == 0x80) {
            out[n++] = static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(in[++i]) & 0x3F));
        } else {
            return false;
        }
    }
    return true;
}

// The case classes of a code's bytes; without one, Latin-1 letters fold to
// lower case.
const FoldTable &fold_of(const host::CharCode *code) {
    static const host::CharCode latin1;
    return code != nullptr ? code->fold_table() : latin1.fold_table();
}

// A character of a text that is in no name: it matches none, and is no
// blank, digit or separator either.
constexpr char kUnknown = '\x7f';

// The window's first year with a 29 February (for 29 February and day 366).
int32_t first_leap_year_from(int32_t year) {
    while (!is_leap_year(year)) ++year;
    return year;
}

// Whether `text` shows `year` whole: its digits as a run of their own.
// Where two days render alike, the text shows one year whole and the other
// cut ("September 25, 1999" is also how 19995 shows at that width), and the
// one shown whole is meant.
bool shows_year(std::string_view text, int32_t year) {
    char digits[8];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, year);
    if (ec != std::errc{}) return false;
    const std::string_view run(digits, static_cast<std::size_t>(end - digits));
    for (std::size_t at = text.find(run); at != std::string_view::npos; at = text.find(run, at + 1)) {
        const std::size_t after = at + run.size();
        if ((at == 0 || !is_digit(text[at - 1])) && (after == text.size() || !is_digit(text[after]))) return true;
    }
    return false;
}

// Of the refusals a lenient read meets at its widths, the one it reports:
// a text with a reading's shape says more than one without.
int refusal_rank(Status status) {
    switch (status) {
    case Status::ambiguous: return 3;
    case Status::no_such_day: return 2;
    case Status::malformed: return 1;
    default: return 0;
    }
}

bool valid_date(int32_t year, int32_t month, int32_t day) {
    return year >= kCalendarFirstYear && year <= kCalendarLastYear && month >= 1 && month <= 12 && day >= 1 &&
           static_cast<uint32_t>(day) <= days_in_month(year, month);
}

// The day a reading stands for, by its kind (parse/parser.h); false when the
// reading names no real day in the range shown. `part` gets the number of
// the part a yearless kind names.
bool day_of_reading(const Reading &r, int32_t pivot, int32_t &day, int32_t &part) {
    part = 0;
    int32_t year = r.year, month = 1, dom = 1;
    switch (r.kind) {
    case Kind::day:
    case Kind::era_year:  // the reader hands a year it may stand for; the day only checks the text
        if (year == kNoYear) return false;
        month = r.kind == Kind::day || r.month != 0 ? r.month : 1;
        dom = r.kind == Kind::day || r.day != 0 ? r.day : 1;
        break;
    case Kind::month:
        month = r.month;
        if (r.day != 0) dom = r.day;  // a month that begins with an era
        break;
    case Kind::quarter:
        if (r.quarter < 1 || r.quarter > 4) return false;
        month = 3 * r.quarter - 2;
        break;
    case Kind::year:
        if (r.month != 0) month = r.month, dom = r.day != 0 ? r.day : 1;  // a year that begins with an era
        break;
    case Kind::month_day:
        year = r.month == 2 && r.day == 29 ? first_leap_year_from(pivot) : pivot;
        month = r.month, dom = r.day, part = r.day;
        break;
    case Kind::month_of_year:
        year = pivot, month = r.month, part = r.month;
        break;
    case Kind::quarter_of_year:
        if (r.quarter < 1 || r.quarter > 4) return false;
        year = pivot, month = 3 * r.quarter - 2, part = r.quarter;
        break;
    case Kind::day_of_month:
        year = pivot, dom = r.day, part = r.day;
        break;
    case Kind::day_of_year: {
        if (r.day < 1 || r.day > 366) return false;
        year = r.day == 366 ? first_leap_year_from(pivot) : pivot;
        if (!valid_date(year, 1, 1)) return false;
        day = day_of(year, 1, 1) + r.day - 1;
        part = r.day;
        return day <= kCalendarLastDayNumber;
    }
    case Kind::weekday: {
        if (r.weekday < 1 || r.weekday > 7 || !valid_date(pivot, 1, 1)) return false;
        const int32_t first = day_of(pivot, 1, 1);
        // Day 0 (1 January 1960) was a Friday: weekday 6 counted from Sunday.
        const int32_t weekday_of_first = ((first % 7 + 7) % 7 + 5) % 7 + 1;
        day = first + (r.weekday - weekday_of_first + 7) % 7;
        part = r.weekday;
        return day <= kCalendarLastDayNumber;
    }
    }
    if (year == kNoYear || !valid_date(year, month, dom)) return false;
    day = day_of(year, month, dom);
    // A date the text names with a weekday it does not fall on: no such day.
    if (r.kind == Kind::day && r.weekday != 0 && ((day % 7 + 7) % 7 + 5) % 7 + 1 != r.weekday) return false;
    return in_calendar(day);
}

}  // namespace

struct Parser::State {
    host::FormatInfo format;
    host::LocaleTexts names;
    NameIndex index;
    Render render;
    Settings settings;
    std::string missing;  // settings.missing points here
    Reader reader;
    double unit;  // what one day is in the render's unit: 1, or 86400 seconds
    // The fixed layouts of widths 8 to 11, where the format has one there.
    std::array<FixedLayout, 4> fixed{};

    State(const host::FormatInfo &f, const host::LocaleTexts &n, Render r, const Settings &s)
        : format(f), names(n), index(names, fold_of(s.code)), render(r), settings(s), missing(s.missing),
          reader(reader_for(f)),
          unit(f.unit == host::ValueUnit::seconds ? static_cast<double>(kSecondsPerDay) : 1.0) {
        settings.missing = missing;
        if (settings.default_width == 0) settings.default_width = format.default_width;
        if (settings.width != 0 && !fits(settings.width))
            throw std::invalid_argument("width " + std::to_string(settings.width) + " is outside " +
                                        std::to_string(format.min_width) + ".." + std::to_string(format.max_width) +
                                        " for " + std::string(format.name));
        if (!fits(settings.default_width)) settings.default_width = format.default_width;
        for (int32_t width = 8; width <= 11; ++width)
            if (fits(width) && (settings.width == 0 || settings.width == width))
                fixed[static_cast<std::size_t>(width - 8)].learn(render, unit, width, settings.utf8);
    }

    // The day of a text in a fixed layout, read without a render; false
    // where the text has no such layout or is no day in it.
    bool read_fixed(std::string_view text, int32_t &day) const {
        const std::size_t at = text.size() - 8;
        return at < fixed.size() && fixed[at].on() && fixed[at].read(text, day);
    }

    bool fits(int32_t width) const { return width >= format.min_width && width <= format.max_width; }

    Result read_at(std::string_view text, int32_t width) const;
    Result read_lenient(std::string_view core) const;
    Result parse_latin1(std::string_view text) const;
};

// Reads `text` (no longer than `width`) as a field of `width`: blanks in
// front where the text is shorter, as the routines leave them.
Result Parser::State::read_at(std::string_view text, int32_t width) const {
    Result result;
    result.width = width;
    const auto refused = [width](Status status) {
        Result out;
        out.status = status;
        out.width = width;
        return out;
    };
    const auto w = static_cast<std::size_t>(width);
    char padded[kMaxText];
    std::string_view field = text;
    if (text.size() < w) {
        std::memset(padded, ' ', w - text.size());
        std::memcpy(padded + (w - text.size()), text.data(), text.size());
        field = std::string_view(padded, w);
    }

    Readings readings;
    reader(ReaderContext{format, width, settings.pivot, index}, field, readings);

    const std::string_view core = core_of(text);
    bool invalid = false;
    int kept = 0;
    bool tied = false;  // another reading renders back too, as good as the one kept
    char rendered[kMaxText];
    for (const Reading &r : readings.items()) {
        int32_t day = 0, part = 0;
        if (!day_of_reading(r, settings.pivot, day, part)) {
            invalid = true;
            continue;
        }
        if (kept > 0 && result.day == day && result.kind == r.kind) continue;  // read twice alike
        std::memcpy(rendered, kBlanks, kMaxText);  // one fixed copy: every width is narrower
        if (!render(day * unit, width, rendered)) continue;
        const std::string_view shown(rendered, w);
        // A text of the full width is most often the field byte for byte.
        if (!(text.size() == w && std::memcmp(shown.data(), text.data(), w) == 0) &&
            !index.equal_folded(core_of(shown), core))
            continue;
        // Two days render alike: the one whose year the text shows whole
        // is meant; two both shown whole, or both cut, leave it open.
        if (kept > 0) {
            const bool mine = shows_year(core, civil_from_days(day).year);
            const bool theirs = shows_year(core, civil_from_days(result.day).year);
            if (theirs && !mine) continue;
            if (mine == theirs) {
                tied = true;
                continue;
            }
            tied = false;
        }
        ++kept;
        result.kind = r.kind, result.day = day, result.part = part;
    }
    if (tied) return refused(Status::ambiguous);
    // Past the readings' room the text stands for more than it can settle,
    // whether or not one of those in the room rendered back.
    if (readings.overflow()) return refused(Status::ambiguous);
    if (kept == 0) return refused(invalid ? Status::no_such_day : Status::malformed);
    result.status = Status::ok;
    if (result.kind == Kind::era_year) result.status = Status::no_day, result.day = 0;
    return result;
}

// Blanks around the text go; the widths tried in turn are the one asked
// for, the text's own length, the default, then every wider one. The first
// reading wins; else the most telling refusal.
Result Parser::State::read_lenient(std::string_view core) const {
    const auto n = static_cast<int32_t>(core.size());
    const int32_t tried[3] = {settings.width, n, settings.default_width};
    Result best;
    best.status = Status::too_long;
    auto attempt = [&](int32_t width) {
        if (!fits(width) || width < n) return false;
        const Result r = read_at(core, width);
        if (r.status == Status::ok || r.status == Status::no_day) {
            best = r;
            return true;
        }
        if (refusal_rank(r.status) > refusal_rank(best.status)) best = r;
        return false;
    };
    for (int i = 0; i < 3; ++i) {
        if (std::find(tried, tried + i, tried[i]) != tried + i) continue;
        if (attempt(tried[i])) return best;
    }
    for (int32_t width = std::max(n, format.min_width); width <= format.max_width; ++width) {
        if (std::find(tried, tried + 3, width) != tried + 3) continue;
        if (attempt(width)) return best;
    }
    return best;
}

Result Parser::State::parse_latin1(std::string_view text) const {
    Result result;
    const std::string_view core = core_of(text);
    if (core.empty()) {
        result.status = Status::empty;
        return result;
    }
    if (core == missing) {
        result.status = Status::missing;
        return result;
    }
    if (settings.lenient) return read_lenient(core);
    const auto n = static_cast<int32_t>(text.size());
    int32_t width = settings.width;
    if (width == 0) width = fits(n) ? n : settings.default_width;
    if (n > width) {
        result.status = Status::too_long;
        result.width = width;
        return result;
    }
    return read_at(text, width);
}

Parser::Parser(const host::FormatInfo &format, const host::LocaleTexts &names, Render render,
               const Settings &settings)
    : state_(new State(format, names, render, settings)) {}
Parser::~Parser() { delete state_; }
Parser::Parser(Parser &&other) noexcept : state_(other.state_) { other.state_ = nullptr; }
Parser &Parser::operator=(Parser &&other) noexcept {
    std::swap(state_, other.state_);
    return *this;
}

Result Parser::parse(std::string_view text) const {
    const State &s = *state_;
    int32_t day = 0;
    if (!s.settings.lenient && s.read_fixed(text, day)) {
        Result result;
        result.status = Status::ok;
        result.width = static_cast<int32_t>(text.size());
        result.day = day;
        return result;
    }
    if (!s.settings.lenient && !s.settings.utf8 && text.size() <= kMaxText) return s.parse_latin1(text);
    // Blanks are the same bytes in UTF-8: the missing and empty texts and
    // the blanks a lenient read drops are found before any conversion.
    const std::string_view core = core_of(text);
    if (core.empty() || core == s.missing) return s.parse_latin1(core);
    // Nothing longer than the widest field (or its blanks, when lenient) is read.
    const std::string_view looked_at = s.settings.lenient ? core : text;
    if (looked_at.size() > (s.settings.utf8 ? 4 : 1) * kMaxText) {
        Result result;
        result.status = Status::too_long;
        return result;
    }
    if (!s.settings.utf8) return s.parse_latin1(looked_at);
    char latin1[kMaxText];
    std::size_t n = 0;
    if (s.settings.code != nullptr) {
        switch (s.settings.code->read(looked_at, latin1, kMaxText, n, kUnknown)) {
        case host::CharCode::Read::ok: return s.parse_latin1(std::string_view(latin1, n));
        case host::CharCode::Read::too_long: {
            Result result;
            result.status = Status::too_long;
            return result;
        }
        case host::CharCode::Read::not_utf8: {
            Result result;
            result.status = Status::not_utf8;
            return result;
        }
        }
    }
    bool too_long = false;
    if (!utf8_to_latin1(looked_at, latin1, n, too_long)) {
        Result result;
        result.status = too_long ? Status::too_long : Status::malformed;
        return result;
    }
    return s.parse_latin1(std::string_view(latin1, n));
}

const host::FormatInfo &Parser::format() const { return state_->format; }

bool Parser::reads_by_position(int32_t width) const {
    const auto at = static_cast<std::size_t>(width - 8);
    return at < state_->fixed.size() && state_->fixed[at].on();
}

const char *status_text(Status status) {
    switch (status) {
    case Status::ok: return "ok";
    case Status::missing: return "missing";
    case Status::empty: return "empty";
    case Status::too_long: return "too long";
    case Status::malformed: return "malformed";
    case Status::no_such_day: return "no such day";
    case Status::ambiguous: return "ambiguous";
    case Status::no_day: return "no day";
    case Status::not_utf8: return "not UTF-8";
    }
    return "unknown";
}

const char *kind_text(Kind kind) {
    switch (kind) {
    case Kind::day: return "day";
    case Kind::month: return "month";
    case Kind::quarter: return "quarter";
    case Kind::year: return "year";
    case Kind::month_day: return "month and day";
    case Kind::month_of_year: return "month of the year";
    case Kind::quarter_of_year: return "quarter of the year";
    case Kind::day_of_month: return "day of the month";
    case Kind::day_of_year: return "day of the year";
    case Kind::weekday: return "weekday";
    case Kind::era_year: return "year of an era";
    }
    return "unknown";
}

}  // namespace calfmt::parse
