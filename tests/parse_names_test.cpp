// Texts with names read back: case, the forms narrow widths cut names to,
// other locales' names as ICU gives them, two months that show alike, names
// of another locale, a weekday the date does not fall on; and every text the
// name formats show in those locales read back at every width.
#include <dlfcn.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "host/char_code.h"
#include "core/civil.h"
#include "host/icu_locale.h"
#include "tests/parse_support.h"
#include "parse/reader.h"

namespace calfmt::test {
namespace {

using parse::Kind;
using parse::Status;

int32_t days(int32_t year, int32_t month, int32_t day) {
    return static_cast<int32_t>(days_from_civil(year, static_cast<uint32_t>(month), static_cast<uint32_t>(day)));
}

// An ICU locale's names, from calfmt's ICU plugin, in the locale's code;
// English for "".
struct Names {
    host::CharCode code;
    host::LocaleTexts format, standalone;
};

const Names &names_of(const std::string &locale) {
    static std::map<std::string, Names> loaded;
    if (auto it = loaded.find(locale); it != loaded.end()) return it->second;
    Names names{host::CharCode(), host::english_texts(), host::english_texts()};
    if (!locale.empty()) {
        static void *plugin = dlopen(CALFMT_ICU_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        if (plugin == nullptr) throw std::runtime_error(std::string("no ICU plugin: ") + dlerror());
        const auto fn = reinterpret_cast<host::IcuLocaleFn>(dlsym(plugin, host::kIcuLocaleEntry));
        host::IcuLocale icu;
        std::string error;
        if (fn == nullptr || !fn(locale.c_str(), &icu, &error))
            throw std::runtime_error("no names for " + locale + ": " + error);
        std::vector<std::string_view> texts;
        for (const host::LocaleTexts *set : {&icu.format, &icu.standalone}) {
            for (const auto &t : set->month_names) texts.emplace_back(t);
            for (const auto &t : set->month_abbrevs) texts.emplace_back(t);
            for (const auto &t : set->weekday_names) texts.emplace_back(t);
        }
        names.code = host::CharCode::for_texts(texts, icu.folds);
        names.format = host::texts_in_code(icu.format, names.code);
        names.standalone = host::texts_in_code(icu.standalone, names.code);
    }
    return loaded.emplace(locale, names).first->second;
}

// One locale's names in the one kernel the modules are bound to (a module
// keeps the host of its last binding): the names inside a date, or the
// stand-alone ones the weekday-name and month-name slots show, put in the
// kernel's table for the format at hand.
class Locale {
public:
    explicit Locale(const std::string &locale) : names_(names_of(locale)) {}

    // Renders and reads with these names until another parser or render is made.
    parse::Parser parser(const host::FormatInfo &format, int32_t width) const {
        parse::Settings settings;
        settings.width = width;
        settings.utf8 = true;
        settings.code = &names_.code;
        return parse::Parser(format, texts(format),
                             parse::routine_render(routine(format)), settings);
    }

    // `day` in `format` at `width`, in UTF-8; empty where the format cannot show it.
    std::string render(const host::FormatInfo &format, int32_t day, int32_t width) const {
        const double unit = format.unit == host::ValueUnit::seconds ? static_cast<double>(kSecondsPerDay) : 1.0;
        std::string field(static_cast<std::size_t>(width), ' ');
        if (!render_through_routine(reinterpret_cast<const void *>(routine(format)), day * unit, width, field.data())) return {};
        return names_.code.to_utf8(field);
    }

private:
    const host::LocaleTexts &texts(const host::FormatInfo &format) const {
        return format.slot == 10 || format.slot == 27 ? names_.standalone : names_.format;
    }

    calfmt_routine routine(const host::FormatInfo &format) const {
        static HostKernel kernel;
        static EveryFormat formats{kernel};
        static const host::LocaleTexts *in_table = nullptr;
        if (in_table != &texts(format)) kernel.set_locale(*(in_table = &texts(format)));
        std::string why;
        const calfmt_routine fn = formats.routine(format, why);
        if (fn == nullptr) throw std::runtime_error(why);
        return fn;
    }

    const Names &names_;
};

const Locale &locale(const std::string &name) {
    static std::map<std::string, std::unique_ptr<Locale>> made;
    auto &slot = made[name];
    if (!slot) slot = std::make_unique<Locale>(name);
    return *slot;
}

const host::FormatInfo &slot(int n) { return host::basic_slot(n); }

struct Case {
    const char *locale;
    const host::FormatInfo &format;
    int32_t width;
    std::string_view text;  // UTF-8
    Status status;
    Kind kind = Kind::day;
    int32_t day = 0;
};

void check(const Case &c) {
    const parse::Result r = locale(c.locale).parser(c.format, c.width).parse(c.text);
    const std::string where = std::string(c.locale) + " " + std::string(c.format.name) + " width " +
                              std::to_string(c.width) + " \"" + std::string(c.text) + "\"";
    EXPECT_EQ(parse::status_text(r.status), std::string(parse::status_text(c.status))) << where;
    if (c.status != Status::ok) return;
    EXPECT_EQ(parse::kind_text(r.kind), std::string(parse::kind_text(c.kind))) << where;
    EXPECT_EQ(r.day, c.day) << where;
}

// Names match whatever their case, as the full name and in the forms the
// widths cut them to; a cut form where the width shows the whole name does not.
TEST(ParseNamesTest, CaseAndCutForms) {
    const Case cases[] = {
        {"", slot(1), 9, "07MAR2024", Status::ok, Kind::day, days(2024, 3, 7)},
        {"", slot(1), 9, "07mar2024", Status::ok, Kind::day, days(2024, 3, 7)},
        {"", slot(1), 11, "07-Mar-2024", Status::ok, Kind::day, days(2024, 3, 7)},
        {"", slot(1), 7, "07MAR49", Status::ok, Kind::day, days(2049, 3, 7)},
        {"", slot(1), 5, "07MAR", Status::ok, Kind::month_day, days(1950, 3, 7)},
        {"", host::dtdate_format(), 7, "07mar24", Status::ok, Kind::day, days(2024, 3, 7)},
        {"", slot(29), 5, "mar24", Status::ok, Kind::month, days(2024, 3, 1)},
        {"", slot(52), 9, "  2024Mar", Status::ok, Kind::month, days(2024, 3, 1)},
        {"", slot(10), 9, " THURSDAY", Status::ok, Kind::weekday, days(1950, 1, 5)},
        {"", slot(10), 2, "th", Status::ok, Kind::weekday, days(1950, 1, 5)},
        {"", slot(10), 9, "    Thurs", Status::malformed},
        {"", slot(27), 3, "sep", Status::ok, Kind::month_of_year, days(1950, 9, 1)},
        {"", slot(27), 1, "F", Status::ok, Kind::month_of_year, days(1950, 2, 1)},
        {"", slot(33), 29, "     thursday, march 7, 2024", Status::ok, Kind::day, days(2024, 3, 7)},
        {"", slot(33), 17, "Thu, Mar 7, 2024", Status::ok, Kind::day, days(2024, 3, 7)},
        {"", slot(33), 15, "Thu, Mar 7, 24", Status::ok, Kind::day, days(2024, 3, 7)},
        {"", slot(33), 9, "Thursday", Status::ok, Kind::weekday, days(1950, 1, 5)},
        {"", slot(33), 17, "Thursday, Mar 7, 2024", Status::too_long},
        {"", slot(34), 29, "Thursday, 7 March 2024", Status::ok, Kind::day, days(2024, 3, 7)},
        {"", host::dtwkdatx_format(), 17, "Thu, 7 MAR 2024", Status::ok, Kind::day, days(2024, 3, 7)},
        {"", slot(36), 18, "March 7, 2024", Status::ok, Kind::day, days(2024, 3, 7)},
        {"", slot(36), 9, "MARCH", Status::ok, Kind::month_of_year, days(1950, 3, 1)},
        {"", slot(37), 12, "7 mar 2024", Status::ok, Kind::day, days(2024, 3, 7)},
        {"", slot(37), 18, "7 Mar 2024", Status::malformed},
    };
    for (const Case &c : cases) check(c);
}

// A weekday and a date that disagree name no day; so do day 32 and 30
// February beside a name. Two names cut to the same letters leave the text
// ambiguous; a year the field's end cuts (16200 shows as 1620 where 1620
// fills the field) does not: the year the text shows whole is meant.
TEST(ParseNamesTest, NoSuchDayAndAmbiguity) {
    const Case cases[] = {
        {"", slot(33), 29, "Friday, March 7, 2024", Status::no_such_day},
        {"", slot(34), 23, "Fri, 7 Mar 2024", Status::no_such_day},
        {"", slot(33), 29, "Thursday, March 32, 2024", Status::no_such_day},
        {"", slot(1), 9, "30FEB2024", Status::no_such_day},
        {"", slot(1), 9, "07MRZ2024", Status::malformed},
        {"", slot(33), 29, "Thorsday, March 7, 2024", Status::malformed},
        {"", slot(10), 1, "T", Status::ambiguous},
        {"", slot(27), 1, "J", Status::ambiguous},
        // 16200 shows cut to the same text: the year shown whole is meant.
        {"", slot(36), 12, "Mar 20, 1620", Status::ok, Kind::day, days(1620, 3, 20)},
        {"", slot(36), 18, "September 25, 1999", Status::ok, Kind::day, days(1999, 9, 25)},
    };
    for (const Case &c : cases) check(c);
}

// Era dates: the initial picks the era, whose first year and first month
// begin on its first day; a year without its initial names no day.
TEST(ParseNamesTest, EraDates) {
    const Case cases[] = {
        {"", slot(30), 10, "H.01/01/08", Status::ok, Kind::day, days(1989, 1, 8)},
        {"", slot(30), 10, "S.64/01/07", Status::ok, Kind::day, days(1989, 1, 7)},
        {"", slot(30), 9, "r06/03/07", Status::ok, Kind::day, days(2024, 3, 7)},
        {"", slot(30), 7, "M450729", Status::ok, Kind::day, days(1912, 7, 29)},
        {"", slot(30), 7, "T010730", Status::ok, Kind::day, days(1912, 7, 30)},
        {"", slot(30), 3, "H01", Status::ok, Kind::year, days(1989, 1, 8)},
        {"", slot(30), 4, "H.02", Status::ok, Kind::year, days(1990, 1, 1)},
        {"", slot(30), 5, "H0101", Status::ok, Kind::month, days(1989, 1, 8)},
        {"", slot(30), 6, "S64/01", Status::ok, Kind::month, days(1989, 1, 1)},
        {"", slot(30), 2, "31", Status::no_day, Kind::era_year},
        {"", slot(30), 10, "H.01/01/07", Status::malformed},  // still Showa
        {"", slot(30), 10, "X.01/01/08", Status::malformed},
        {"", slot(30), 10, "H.01/02/30", Status::no_such_day},
    };
    for (const Case &c : cases) check(c);
}

// Other locales' names, beyond ASCII and in either case; French June and
// July, whose abbreviations begin alike, shown as JUN and JUL, and their
// names cut to "jui" told apart only where a weekday or the whole name is
// shown; Finnish names long enough to push the year (or all of it) past
// the field's end; names of another locale refused.
TEST(ParseNamesTest, OtherLocales) {
    const Case cases[] = {
        {"de_DE", slot(1), 9, "07MÄR2024", Status::ok, Kind::day, days(2024, 3, 7)},
        {"de_DE", slot(1), 9, "07mär2024", Status::ok, Kind::day, days(2024, 3, 7)},
        {"de_DE", slot(33), 29, "Donnerstag, März 7, 2024", Status::ok, Kind::day, days(2024, 3, 7)},
        {"de_DE", slot(37), 18, "7 MÄRZ 2024", Status::ok, Kind::day, days(2024, 3, 7)},
        {"de_DE", slot(27), 9, " Dezember", Status::ok, Kind::month_of_year, days(1950, 12, 1)},
        {"de_DE", slot(1), 9, "07MAR2024", Status::malformed},
        {"de_DE", slot(33), 29, "Thursday, March 7, 2024", Status::malformed},
        {"", slot(33), 29, "Donnerstag, März 7, 2024", Status::malformed},
        {"", slot(1), 9, "07MÄR2024", Status::malformed},
        {"fr_FR", slot(1), 9, "03AOÛ2024", Status::ok, Kind::day, days(2024, 8, 3)},
        {"fr_FR", slot(1), 9, "03JUI2024", Status::malformed},
        {"fr_FR", slot(1), 9, "03JUL2024", Status::ok, Kind::day, days(2024, 7, 3)},
        {"fr_FR", slot(1), 9, "03juN2024", Status::ok, Kind::day, days(2024, 6, 3)},
        {"fr_FR", slot(29), 7, "jul2024", Status::ok, Kind::month, days(2024, 7, 1)},
        {"fr_FR", slot(36), 12, "jui 3, 2024", Status::ambiguous},
        {"fr_FR", slot(33), 23, "mercredi, jui 3, 2024", Status::ok, Kind::day, days(2024, 7, 3)},
        {"fr_FR", slot(37), 18, "3 juillet 2024", Status::ok, Kind::day, days(2024, 7, 3)},
        {"fi_FI", slot(33), 25, "keskiviikkona, hei 3, 202", Status::ok, Kind::day, days(2024, 7, 3)},
        {"fi_FI", slot(33), 29, " keskiviikkona, heinäkuuta 3,", Status::ambiguous},
        {"fi_FI", slot(34), 23, " keskiviikkona,  3 hei2", Status::ambiguous},
        {"fi_FI", slot(10), 9, "keskiviik", Status::ok, Kind::weekday, days(1950, 1, 4)},
        {"fi_FI", slot(36), 12, " HEI 3, 2024", Status::ok, Kind::day, days(2024, 7, 3)},
    };
    for (const Case &c : cases) check(c);
}

// Every text the name formats show in these locales, at every width, is
// read: as the day it was rendered from (or a period or part that holds it),
// or as ambiguous where names or cut years show alike; never refused.
// The text of `day` read as `r` at `width`: the day itself, a period or
// part that holds it, or ambiguous; with a year cut to two digits, the
// window's year (where a weekday there tells months shown alike apart, or
// does not fall on the date at all).
bool read_back(const parse::Result &r, int32_t day, int32_t width) {
    if (r.status == Status::ambiguous || (r.status == Status::ok && (r.kind != Kind::day || r.day == day))) return true;
    const CivilDate date = civil_from_days(day);
    // A five-digit year cut to four reads as the four-digit year shown.
    if (date.year >= 10000 && r.status == Status::ok && civil_from_days(r.day).year == date.year / 10) return true;
    const int32_t windowed = parse::window_year(date.year % 100, parse::kDefaultPivot);
    if (windowed == date.year) return false;
    return (r.status == Status::ok && civil_from_days(r.day).year == windowed) ||
           (r.status == Status::no_such_day && width < 17);
}

class ParseNamesEveryWidthTest : public ::testing::TestWithParam<const char *> {};

TEST_P(ParseNamesEveryWidthTest, EveryTextIsRead) {
    const host::FormatInfo *formats[] = {&slot(1),  &slot(10), &slot(27), &slot(29), &slot(33), &slot(34),
                                         &slot(36), &slot(37), &slot(52), &host::dtwkdatx_format(),
                                         &host::dtdate_format()};
    const Locale &loc = locale(GetParam());
    for (const host::FormatInfo *format : formats) {
        for (int32_t width = format->min_width; width <= format->max_width; ++width) {
            const parse::Parser parser = loc.parser(*format, width);
            int failures = 0;
            // Every 9973rd day of the range, and every day of 2024.
            for (int32_t day = days(1582, 1, 1); day <= days(20000, 12, 26) && failures < 3;
                 day += day < days(2024, 1, 1) || day > days(2025, 1, 1) ? 9973 : 1) {
                const std::string text = loc.render(*format, day, width);
                if (text.empty()) continue;
                const parse::Result r = parser.parse(text);
                if (read_back(r, day, width)) continue;
                ++failures;
                ADD_FAILURE() << GetParam() << " " << format->name << " width " << width << ": day " << day
                              << " shown as \"" << text << "\" read " << parse::status_text(r.status) << " day "
                              << r.day;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, ParseNamesEveryWidthTest, ::testing::Values("de_DE", "fr_FR", "fi_FI"));

}  // namespace
}  // namespace calfmt::test
