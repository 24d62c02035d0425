// Weekday and month names from the host's locale texts (slots 10 and 27) and
// the quarter as a number or a Roman numeral (slots 31 and 32).
#include <string>
#include <string_view>
#include <vector>

#include "tests/support.h"

namespace calfmt::test {
namespace {

constexpr double k9Mar2005 = day_of(2005, 3, 9);    // Wednesday
constexpr double k31Dec2005 = day_of(2005, 12, 31);  // Saturday

using PartNamesTest = BasicModuleTest;

// A name cut to its first characters at each width from 1 on, up to the
// whole name.
std::vector<std::string> cut_forms(std::string_view name) {
    std::vector<std::string> forms;
    for (std::size_t n = 1; n <= name.size(); ++n) forms.emplace_back(name.substr(0, n));
    return forms;
}

TEST_F(PartNamesTest, EveryWidthOfTheNames) {
    struct Case { int slot; double day; std::string_view name; };
    const Case cases[] = {
        {kWeekdayName, k9Mar2005, "Wednesday"},
        {kWeekdayName, k31Dec2005, "Saturday"},
        {kMonthName, k9Mar2005, "March"},
        {kMonthName, k31Dec2005, "December"},
    };
    for (const Case &c : cases) expect_every_width(c.slot, c.day, cut_forms(c.name));
}

TEST_F(PartNamesTest, WorkedExamples) {
    const Shown cases[] = {
        {kMonthName, k31Dec2005, 10, "  December"},
        {kMonthName, k31Dec2005, 8, "December"},
        {kMonthName, k31Dec2005, 3, "Dec"},
        {kWeekdayName, k9Mar2005, 1, "W"},
        {kWeekdayName, k9Mar2005, 12, "   Wednesday"},
        {kQuarterNumber, day_of(2005, 8, 1), 1, "3"},
        {kQuarterNumber, day_of(2005, 8, 1), 4, "   3"},
        {kQuarterRoman, day_of(2005, 2, 1), 4, "   I"},
        {kQuarterRoman, day_of(2005, 5, 1), 4, "  II"},
        {kQuarterRoman, day_of(2005, 8, 1), 4, " III"},
        {kQuarterRoman, day_of(2005, 11, 1), 4, "  IV"},
        {kQuarterRoman, day_of(2005, 2, 1), 3, "  I"},
        {kQuarterRoman, day_of(2005, 5, 1), 3, " II"},
        {kQuarterRoman, day_of(2005, 8, 1), 3, "III"},
        {kQuarterRoman, day_of(2005, 11, 1), 3, " IV"},
    };
    expect_shown(cases, true);
}

TEST_F(PartNamesTest, EveryWidthOfTheQuarters) {
    struct Case { double day; const char *number; const char *numeral; };  // at their minimum widths
    const Case cases[] = {
        {k9Mar2005, "1", "  I"},
        {day_of(2005, 6, 30), "2", " II"},
        {day_of(2005, 7, 1), "3", "III"},
        {k31Dec2005, "4", " IV"},
    };
    for (const Case &c : cases) {
        expect_every_width(kQuarterNumber, c.day, {c.number});
        expect_every_width(kQuarterRoman, c.day, {c.numeral});
    }
}

// Names come as the host stores them: shorter, longer, lower-case.
TEST_F(PartNamesTest, NamesFromASwappedLocaleTable) {
    host::LocaleTexts texts = host::english_texts();
    texts.weekday_names[3] = "mi";                                        // Wednesday
    texts.weekday_names[6] = "samstag-und-sonntag-sind-das-wochenende";  // Saturday, 39 characters
    texts.month_names[2] = "märz";                                       // March, five bytes in UTF-8
    texts.month_names[11] = "d";                                         // December
    kernel.set_locale(texts);
    const Shown cases[] = {
        {kWeekdayName, k9Mar2005, 1, "m"},
        {kWeekdayName, k9Mar2005, 2, "mi"},
        {kWeekdayName, k9Mar2005, 9, "       mi"},
        {kWeekdayName, k31Dec2005, 7, "samstag"},
        {kWeekdayName, k31Dec2005, 32, "samstag-und-sonntag-sind-das-woc"},
        {kMonthName, k9Mar2005, 5, "märz"},
        {kMonthName, k9Mar2005, 9, "    märz"},
        {kMonthName, k31Dec2005, 1, "d"},
        {kMonthName, k31Dec2005, 4, "   d"},
    };
    expect_shown(cases, true);
}

// Decimals are validated, never shown.
TEST_F(PartNamesTest, DecimalsNeverChangeTheText) {
    for (int slot : {kWeekdayName, kMonthName, kQuarterNumber, kQuarterRoman}) {
        const std::string plain = call(slot, k31Dec2005, 12, 0, true).field;
        for (int decimals = 1; decimals <= 31; ++decimals) {
            EXPECT_EQ(call(slot, k31Dec2005, 12, decimals, true).field, plain) << "slot " << slot << " decimals " << decimals;
        }
    }
}

// The writer answers ST_INVALID_DATE: a missing value hands the request to it
// unchanged (decimals as sent) and its status comes back; a part the host
// cannot place shows asterisks, with ST_OK for a name and
// ST_VALUE_OUT_OF_RANGE for a quarter.
TEST_F(PartNamesTest, MissingValuesAndMissingHostAnswers) {
    kernel.set_missing_status(ST_INVALID_DATE);
    struct Case { int slot; int service; calfmt_status missing_host_answer; };
    const Case cases[] = {
        {kWeekdayName, CALFMT_CAL_WEEKDAY, ST_OK},
        {kMonthName, CALFMT_CAL_MONTH, ST_OK},
        {kQuarterNumber, CALFMT_CAL_QUARTER, ST_VALUE_OUT_OF_RANGE},
        {kQuarterRoman, CALFMT_CAL_QUARTER, ST_VALUE_OUT_OF_RANGE},
    };
    for (const Case &c : cases) {
        kernel.restore_services();
        kernel.reset_records();
        Rendered r = call(c.slot, kNaN, 5, 7);
        EXPECT_EQ(r.status, ST_INVALID_DATE) << "slot " << c.slot;
        EXPECT_EQ(r.field, "    .") << "slot " << c.slot;
        ASSERT_EQ(kernel.missing_calls().size(), 1u) << "slot " << c.slot;
        EXPECT_EQ(kernel.missing_calls()[0].decimals, 7) << "slot " << c.slot;
        EXPECT_EQ(kernel.calls(CALFMT_GROUP_CALENDAR, c.service), 0) << "slot " << c.slot;

        kernel.override_calendar(c.service, [](double) { return kNaN; });
        r = call(c.slot, k7Mar2024, 5, 7);
        EXPECT_EQ(r.status, c.missing_host_answer) << "slot " << c.slot;
        EXPECT_EQ(r.field, "*****") << "slot " << c.slot;
        EXPECT_EQ(r.output_length, 5) << "slot " << c.slot;
        EXPECT_EQ(kernel.missing_calls().size(), 1u) << "slot " << c.slot;
    }
}

// No date-range check: any value that is not missing goes to the host.
TEST_F(PartNamesTest, ValuesOutsideTheCalendarRangeGoToTheHost) {
    const double before_range = kFirstDay - 366;  // 31 December 1580, a Wednesday
    EXPECT_EQ(call(kWeekdayName, before_range, 10).field, " Wednesday");
    EXPECT_EQ(call(kQuarterRoman, before_range, 3).field, " IV");
    const Rendered r = call(kMonthName, 1e12, 4);  // beyond the host's calendar
    EXPECT_EQ(r.field, "****");
    EXPECT_EQ(r.status, ST_OK);
}

}  // namespace
}  // namespace calfmt::test
