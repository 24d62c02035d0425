// Every ICU locale through libcalfmt: every format at its default width over
// a sample of days (every month and weekday, days of one and two digits,
// years 1582 to 9999). The field holds as many characters as its width, the
// names ICU gives the locale stand whole wherever the built-in English
// names stand whole, and the text reads back to the day (or the period or
// part that holds it) wherever the English text does. A table of known
// texts, made from ICU's own names, pins a few locales of other scripts.
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <gmock/gmock.h>

#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/civil.h"
#include "tests/libcalfmt_support.h"

namespace calfmt::test {
namespace {

using ::testing::HasSubstr;

std::string utf8(const icu::UnicodeString &text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::size_t chars_in(const std::string &text) {
    std::size_t n = 0;
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// ICU's wide month and weekday names of a locale, inside a date and alone.
struct IcuNames {
    std::array<std::string, 12> months, months_alone;
    std::array<std::string, 7> weekdays, weekdays_alone;  // Sunday first
};

IcuNames icu_names(const char *locale) {
    using Symbols = icu::DateFormatSymbols;
    UErrorCode status = U_ZERO_ERROR;
    const Symbols symbols(icu::Locale(locale), status);
    IcuNames names;
    int32_t n = 0;
    const icu::UnicodeString *m = symbols.getMonths(n, Symbols::FORMAT, Symbols::WIDE);
    for (std::size_t i = 0; i < 12 && static_cast<int32_t>(i) < n; ++i) names.months[i] = utf8(m[i]);
    m = symbols.getMonths(n, Symbols::STANDALONE, Symbols::WIDE);
    for (std::size_t i = 0; i < 12 && static_cast<int32_t>(i) < n; ++i) names.months_alone[i] = utf8(m[i]);
    const icu::UnicodeString *w = symbols.getWeekdays(n, Symbols::FORMAT, Symbols::WIDE);
    for (std::size_t i = 0; i < 7 && static_cast<int32_t>(i) + 1 < n; ++i) names.weekdays[i] = utf8(w[i + 1]);
    w = symbols.getWeekdays(n, Symbols::STANDALONE, Symbols::WIDE);
    for (std::size_t i = 0; i < 7 && static_cast<int32_t>(i) + 1 < n; ++i) names.weekdays_alone[i] = utf8(w[i + 1]);
    return names;
}

struct Day {
    int32_t year, month, dom, weekday;  // weekday 1..7 from Sunday
    double days;                        // since 1960-01-01
};

// Two days of every month: one of one digit, one of two, in years from 1582
// to 9999; together they fall on every weekday.
std::vector<Day> sample_days() {
    constexpr int32_t kYears[] = {1582, 1700, 1899, 1999, 2024, 2100, 5000, 9999};
    std::vector<Day> days;
    for (int32_t m = 1; m <= 12; ++m) {
        for (int32_t k = 0; k < 2; ++k) {
            const int32_t dom = k == 0 ? 1 + (m * 5) % 9 : 10 + (m * 7) % 19;
            const int32_t year = kYears[static_cast<std::size_t>(m + 3 * k) % std::size(kYears)];
            const auto d = static_cast<int32_t>(days_from_civil(year, static_cast<uint32_t>(m), static_cast<uint32_t>(dom)));
            days.push_back({year, m, dom, ((d % 7 + 7) % 7 + 5) % 7 + 1, static_cast<double>(d)});
        }
    }
    return days;
}


struct Shown {
    bool ok = false;        // rendered with ST_OK
    std::string text;       // UTF-8
    bool reads_back = false;
};

bool is_slot(const calfmt_format_info &f, int slot) { return f.slot == slot && std::string(f.module) == "calbasic"; }

// Whether `r`, read from the text of `d`, names `d` or a period or part that holds it.
bool names_the_day(const calfmt_parsed &r, const Day &d) {
    if (r.status == CALFMT_PARSE_NO_DAY) return r.kind == CALFMT_KIND_ERA_YEAR;
    if (r.status != CALFMT_PARSE_OK) return false;
    const auto got = civil_from_days(static_cast<int32_t>(std::floor(r.day)));
    const int32_t gy = got.year, gm = static_cast<int32_t>(got.month);
    const int32_t doy = static_cast<int32_t>(d.days) - static_cast<int32_t>(days_from_civil(d.year, 1u, 1u)) + 1;
    switch (r.kind) {
    case CALFMT_KIND_DAY: return r.day == d.days;
    case CALFMT_KIND_MONTH: return gy == d.year && gm == d.month && r.day <= d.days;
    case CALFMT_KIND_QUARTER: return gy == d.year && (gm - 1) / 3 == (d.month - 1) / 3;
    case CALFMT_KIND_YEAR: return gy == d.year && r.day <= d.days;
    case CALFMT_KIND_MONTH_DAY: return gm == d.month && r.part == d.dom;
    case CALFMT_KIND_MONTH_OF_YEAR: return r.part == d.month;
    case CALFMT_KIND_QUARTER_OF_YEAR: return r.part == (d.month - 1) / 3 + 1;
    case CALFMT_KIND_DAY_OF_MONTH: return r.part == d.dom;
    case CALFMT_KIND_DAY_OF_YEAR: return r.part == doy;
    case CALFMT_KIND_WEEKDAY: return r.part == d.weekday;
    default: return false;
    }
}

Shown show(const calfmt_formatter *f, const calfmt_format_info &info, const Day &d) {
    Shown s;
    const double value = info.unit == CALFMT_SECONDS ? d.days * 86400 + 43200 : d.days;
    std::vector<char> out(calfmt_field_bytes(f, info.default_width));
    size_t length = 0;
    uint32_t status = 0;
    const calfmt_error e = calfmt_render(f, info.id, 0, value, out.data(), out.size(), &length, &status);
    s.text.assign(out.data(), length);
    s.ok = e == CALFMT_OK;
    if (!s.ok) return s;
    // A two-digit year is read in the century the day is in.
    calfmt_parse_settings settings{sizeof(calfmt_parse_settings), d.year / 100 * 100, 0, nullptr};
    calfmt_parsed r{};
    (void)calfmt_parse(f, info.id, 0, s.text.data(), s.text.size(), &settings, &r);
    s.reads_back = names_the_day(r, d);
    return s;
}

// What the built-in English names do with each format and day: the locales
// are held to it.
struct Baseline {
    std::vector<calfmt_format_info> infos;
    std::vector<std::vector<Shown>> shown;        // [format][day]
    std::vector<std::vector<bool>> month_whole;   // the English month name stands whole
    std::vector<std::vector<bool>> weekday_whole; // the English weekday name stands whole
};

const char *const kEnglishMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
const char *const kEnglishWeekdays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};

Baseline english(const std::vector<Day> &days) {
    Baseline b;
    const Formatter f = open();
    for (int id = 0; id < calfmt_format_count(); ++id) {
        calfmt_format_info info{};
        EXPECT_EQ(calfmt_format_info_of(f.get(), id, &info), CALFMT_OK);
        b.infos.push_back(info);
        std::vector<Shown> row;
        std::vector<bool> month, weekday;
        for (const Day &d : days) {
            row.push_back(show(f.get(), info, d));
            month.push_back(row.back().text.find(kEnglishMonths[d.month - 1]) != std::string::npos);
            weekday.push_back(row.back().text.find(kEnglishWeekdays[d.weekday - 1]) != std::string::npos);
        }
        b.shown.push_back(row);
        b.month_whole.push_back(month);
        b.weekday_whole.push_back(weekday);
    }
    return b;
}

// What one locale does wrong, or why it is not served.
struct Outcome {
    bool opened = false;
    std::string refusal;
    std::vector<std::string> faults;
    std::size_t cut_at_widest = 0;  // texts longer than the format's widest field or the room for a name
};

Outcome check_locale(const char *locale, const std::vector<Day> &days, const Baseline &base) {
    Outcome o;
    const calfmt_options options{sizeof(calfmt_options), module_dir(), locale, nullptr, nullptr};
    calfmt_formatter *raw = nullptr;
    if (calfmt_open(&options, &raw) != CALFMT_OK) {
        o.refusal = calfmt_last_error_message();
        return o;
    }
    const Formatter f(raw);
    o.opened = true;
    if (std::string(calfmt_locale_used(f.get())) != locale)
        o.faults.push_back(std::string("opened as ") + calfmt_locale_used(f.get()));
    const IcuNames names = icu_names(locale);
    for (int id = 0; id < calfmt_format_count(); ++id) {
        calfmt_format_info info{};
        calfmt_format_info_of(f.get(), id, &info);
        const bool alone = is_slot(info, 10) || is_slot(info, 27);
        for (std::size_t k = 0; k < days.size(); ++k) {
            const Day &d = days[k];
            const Shown &english = base.shown[static_cast<std::size_t>(id)][k];
            const Shown s = show(f.get(), info, d);
            const auto fault = [&](const std::string &what) {
                if (o.faults.size() < 5)
                    o.faults.push_back(std::string(info.name) + " width " + std::to_string(info.default_width) + " day " +
                                       std::to_string(d.year) + "-" + std::to_string(d.month) + "-" +
                                       std::to_string(d.dom) + " |" + s.text + "|: " + what);
            };
            if (chars_in(s.text) != static_cast<std::size_t>(info.default_width))
                fault(std::to_string(chars_in(s.text)) + " characters");
            const std::string &month = (alone ? names.months_alone : names.months)[static_cast<std::size_t>(d.month - 1)];
            const std::string &weekday =
                (alone ? names.weekdays_alone : names.weekdays)[static_cast<std::size_t>(d.weekday - 1)];
            const bool month_missing = base.month_whole[static_cast<std::size_t>(id)][k] && s.text.find(month) == std::string::npos;
            const bool weekday_missing =
                base.weekday_whole[static_cast<std::size_t>(id)][k] && s.text.find(weekday) == std::string::npos;
            // Names too long for the format's widest field are cut there (the
            // name, or what follows it), and so are month names longer than
            // the room the word dates keep for one (19 characters, 31 in the
            // weekday dates): the text does not count as shown, a known
            // limit, counted.
            const std::size_t room = is_slot(info, 36) || is_slot(info, 37) ? 19 : 31;
            // (a month cut to the room may show as another month's name does)
            bool beyond_room = false;
            for (const std::string &name : alone ? names.months_alone : names.months)
                beyond_room |= base.month_whole[static_cast<std::size_t>(id)][k] && chars_in(name) > room;
            if ((month_missing || weekday_missing || !s.ok || (english.reads_back && !s.reads_back)) &&
                (info.default_width == info.max_width || beyond_room)) {
                ++o.cut_at_widest;
                continue;
            }
            if (english.ok && !s.ok) fault("not shown");
            if (month_missing) fault("no month name \"" + month + "\"");
            if (weekday_missing) fault("no weekday name \"" + weekday + "\"");
            if (english.reads_back && s.ok && !s.reads_back) fault("does not read back");
        }
    }
    return o;
}

// Locales whose months no three characters tell apart: their names share
// long beginnings and differ only past the third character of what follows.
const std::set<std::string> kUntold = {"jgo", "jgo_CM", "lkt", "lkt_US", "mgo", "mgo_CM"};

TEST(EveryLocale, EveryFormatShowsTheNamesWholeAndReadsBack) {
    const std::vector<Day> days = sample_days();
    std::set<int32_t> weekdays;
    for (const Day &d : days) weekdays.insert(d.weekday);
    ASSERT_EQ(weekdays.size(), 7u) << "the sample meets every weekday";
    const Baseline base = english(days);

    int32_t count = 0;
    const icu::Locale *available = icu::Locale::getAvailableLocales(count);
    std::vector<Outcome> outcomes(static_cast<std::size_t>(count));
    std::atomic<int32_t> next{0};
    std::vector<std::thread> workers;
    const unsigned threads = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (int32_t i; (i = next++) < count;)
                outcomes[static_cast<std::size_t>(i)] = check_locale(available[i].getName(), days, base);
        });
    for (std::thread &w : workers) w.join();

    std::size_t served = 0, cut = 0;
    for (int32_t i = 0; i < count; ++i) {
        const Outcome &o = outcomes[static_cast<std::size_t>(i)];
        const std::string name = available[i].getName();
        cut += o.cut_at_widest;
        if (!o.opened) {
            if (kUntold.count(name) != 0) {
                EXPECT_THAT(o.refusal, HasSubstr("no rule tells them apart")) << name;
            } else {
                ADD_FAILURE() << name << " refused: " << o.refusal;
            }
            continue;
        }
        EXPECT_EQ(kUntold.count(name), 0u) << name << " opens now: take it out of the untold list";
        served += o.faults.empty();
        for (const std::string &fault : o.faults) ADD_FAILURE() << name << ": " << fault;
    }
    std::printf("ICU locales served: %zu of %d; texts cut by the widest field or the room for a name: %zu\n", served, count, cut);
    EXPECT_EQ(served + kUntold.size(), static_cast<std::size_t>(count));
}

// The characters beyond ASCII of any ICU locale's names fit the 128 codes
// (the most: Amharic's 44).
TEST(EveryLocale, NamesNeedAtMost128CharactersBeyondAscii) {
    int32_t count = 0;
    const icu::Locale *available = icu::Locale::getAvailableLocales(count);
    std::size_t most = 0;
    for (int32_t i = 0; i < count; ++i) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::DateFormatSymbols symbols(available[i], status);
        std::set<UChar32> chars;
        using Symbols = icu::DateFormatSymbols;
        for (auto context : {Symbols::FORMAT, Symbols::STANDALONE}) {
            for (auto width : {Symbols::WIDE, Symbols::ABBREVIATED}) {
                int32_t n = 0;
                const icu::UnicodeString *names = symbols.getMonths(n, context, width);
                std::vector<icu::UnicodeString> all(names, names + n);
                names = symbols.getWeekdays(n, context, width);
                all.insert(all.end(), names, names + n);
                for (icu::UnicodeString text : all) {
                    text.toUpper(available[i]);  // the abbreviations are shown in upper case
                    for (int32_t k = 0; k < text.length(); k = text.moveIndex32(k, 1))
                        if (text.char32At(k) >= 0x80) chars.insert(text.char32At(k));
                }
            }
        }
        most = std::max(most, chars.size());
    }
    EXPECT_LE(most, 128u);
    std::printf("the most characters beyond ASCII in one locale's names: %zu\n", most);
}

// Known texts of locales in other scripts, made from ICU's names for
// Thursday 7 March 2024 at the default widths, right-justified; the month
// abbreviation formats' three characters written down from ICU's
// abbreviations (upper case, the first three).
TEST(EveryLocale, KnownTextsOfOtherScripts) {
    struct Case {
        const char *locale;
        const char *abbrev_date;  // slot 1 at width 11
    };
    const Case cases[] = {
        {"ru_RU", "07-МАР-2024"}, {"ja_JP", "07-3月 -2024"}, {"ar_EG", "07-مار-2024"},
        {"pl_PL", "07-MAR-2024"}, {"ca_ES", "07-MAR-2024"},  {"he_IL", "07-מרץ-2024"},
    };
    const double day = static_cast<double>(days_from_civil(2024, 3, 7));
    for (const Case &c : cases) {
        const Formatter f = open(c.locale);
        const IcuNames names = icu_names(c.locale);
        const std::string month = names.months[2], weekday = names.weekdays[4];
        const struct {
            const char *format;
            std::string text;
        } expected[] = {
            {"1", c.abbrev_date},
            {"27", names.months_alone[2]},
            {"10", names.weekdays_alone[4]},
            {"36", month + " 7, 2024"},
            {"37", "7 " + month + " 2024"},
            {"33", weekday + ", " + month + " 7, 2024"},
            {"34", weekday + ", 7 " + month + " 2024"},
            {"DTWKDATX", weekday + ", 7 " + month + " 2024"},
        };
        for (const auto &e : expected) {
            const int id = id_of(f.get(), e.format);
            calfmt_format_info info{};
            ASSERT_EQ(calfmt_format_info_of(f.get(), id, &info), CALFMT_OK);
            const int32_t width = std::string(e.format) == "1" ? 11 : info.default_width;
            const double value = info.unit == CALFMT_SECONDS ? day * 86400 : day;
            std::vector<char> out(calfmt_field_bytes(f.get(), width));
            size_t length = 0;
            uint32_t status = 0;
            EXPECT_EQ(calfmt_render(f.get(), id, width, value, out.data(), out.size(), &length, &status), CALFMT_OK);
            const std::string text(out.data(), length);
            const std::size_t pad = static_cast<std::size_t>(width) - std::min<std::size_t>(chars_in(e.text), static_cast<std::size_t>(width));
            EXPECT_EQ(text, std::string(pad, ' ') + e.text) << c.locale << " " << e.format;
        }
    }
}

}  // namespace
}  // namespace calfmt::test
