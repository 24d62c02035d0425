// Dates in words: the weekday date (slot 33), with the day first (34), the
// word date (36) and with the day first (37).
#include <functional>
#include <string>
#include <string_view>

#include "tests/support.h"

namespace calfmt::test {
namespace {

// Fifth of March has a one-digit day, so most texts for it are one character shorter than for the
// twenty-fifth and get one more leading blank at the same width.
constexpr double k5Mar2003 = day_of(2003, 3, 5);    // a Wednesday
// September is the longest month name, so this date reaches the widest form of each slot at its
// narrowest width.
constexpr double k25Sep2003 = day_of(2003, 9, 25);  // a Thursday

using WordDatesTest = BasicModuleTest;

// Each slot shows the longest form that fits the width, right-aligned with blanks. Each band is
// tried at its narrowest and widest width. For example, weekday date at 14 gives "Wednesday" plus
// five blanks, and at 15 switches to "Wed, Mar 5, 03", which is 14 characters and so gets one
// blank. At 27 "Wednesday, Mar 5, 2003" (22 characters) has five blanks, at 28 six, and at 29 the
// full month name takes over.
TEST_F(WordDatesTest, EveryBandAtBothEdges) {
    const Shown cases[] = {
        {kWeekdayDate, k5Mar2003, 3, "Wed"},
        {kWeekdayDate, k5Mar2003, 8, "     Wed"},
        {kWeekdayDate, k5Mar2003, 9, "Wednesday"},
        {kWeekdayDate, k5Mar2003, 14, "     Wednesday"},
        {kWeekdayDate, k5Mar2003, 15, " Wed, Mar 5, 03"},
        {kWeekdayDate, k5Mar2003, 16, "  Wed, Mar 5, 03"},
        {kWeekdayDate, k5Mar2003, 17, " Wed, Mar 5, 2003"},
        {kWeekdayDate, k5Mar2003, 22, "      Wed, Mar 5, 2003"},
        {kWeekdayDate, k5Mar2003, 23, " Wednesday, Mar 5, 2003"},
        {kWeekdayDate, k5Mar2003, 27, "     Wednesday, Mar 5, 2003"},
        {kWeekdayDate, k5Mar2003, 28, "      Wednesday, Mar 5, 2003"},
        {kWeekdayDate, k5Mar2003, 29, "     Wednesday, March 5, 2003"},
        {kWeekdayDate, k5Mar2003, 37, "             Wednesday, March 5, 2003"},
        {kWeekdayDate, k25Sep2003, 15, "Thu, Sep 25, 03"},
        {kWeekdayDate, k25Sep2003, 17, "Thu, Sep 25, 2003"},
        {kWeekdayDate, k25Sep2003, 29, " Thursday, September 25, 2003"},

        {kWeekdayDateDayFirst, k5Mar2003, 3, "Wed"},
        {kWeekdayDateDayFirst, k5Mar2003, 8, "     Wed"},
        {kWeekdayDateDayFirst, k5Mar2003, 9, "Wednesday"},
        {kWeekdayDateDayFirst, k5Mar2003, 14, "     Wednesday"},
        {kWeekdayDateDayFirst, k5Mar2003, 15, "  Wed, 5 Mar 03"},
        {kWeekdayDateDayFirst, k5Mar2003, 16, "   Wed, 5 Mar 03"},
        {kWeekdayDateDayFirst, k5Mar2003, 17, "  Wed, 5 Mar 2003"},
        {kWeekdayDateDayFirst, k5Mar2003, 22, "       Wed, 5 Mar 2003"},
        {kWeekdayDateDayFirst, k5Mar2003, 23, "  Wednesday, 5 Mar 2003"},
        {kWeekdayDateDayFirst, k5Mar2003, 28, "       Wednesday, 5 Mar 2003"},
        {kWeekdayDateDayFirst, k5Mar2003, 29, "      Wednesday, 5 March 2003"},
        {kWeekdayDateDayFirst, k5Mar2003, 37, "              Wednesday, 5 March 2003"},
        {kWeekdayDateDayFirst, k25Sep2003, 15, " Thu, 25 Sep 03"},
        {kWeekdayDateDayFirst, k25Sep2003, 17, " Thu, 25 Sep 2003"},
        {kWeekdayDateDayFirst, k25Sep2003, 29, "  Thursday, 25 September 2003"},

        {kWordDate, k5Mar2003, 3, "Mar"},
        {kWordDate, k5Mar2003, 6, "   Mar"},
        {kWordDate, k5Mar2003, 8, "     Mar"},
        {kWordDate, k5Mar2003, 9, "    March"},
        {kWordDate, k5Mar2003, 11, "      March"},
        {kWordDate, k5Mar2003, 12, " Mar 5, 2003"},
        {kWordDate, k5Mar2003, 17, "      Mar 5, 2003"},
        {kWordDate, k5Mar2003, 18, "     March 5, 2003"},
        {kWordDate, k5Mar2003, 32, "                   March 5, 2003"},
        {kWordDate, k25Sep2003, 12, "Sep 25, 2003"},
        {kWordDate, k25Sep2003, 18, "September 25, 2003"},

        {kWordDateDayFirst, k5Mar2003, 3, "Mar"},
        {kWordDateDayFirst, k5Mar2003, 6, "   Mar"},
        {kWordDateDayFirst, k5Mar2003, 8, "     Mar"},
        {kWordDateDayFirst, k5Mar2003, 9, "    March"},
        {kWordDateDayFirst, k5Mar2003, 11, "      March"},
        {kWordDateDayFirst, k5Mar2003, 12, "  5 Mar 2003"},
        {kWordDateDayFirst, k5Mar2003, 17, "       5 Mar 2003"},
        {kWordDateDayFirst, k5Mar2003, 18, "      5 March 2003"},
        {kWordDateDayFirst, k5Mar2003, 32, "                    5 March 2003"},
        {kWordDateDayFirst, k25Sep2003, 12, " 25 Sep 2003"},
        {kWordDateDayFirst, k25Sep2003, 18, " 25 September 2003"},
    };
    expect_shown(cases, true);
}

// The split service is replaced so that the year can be set directly, whatever day number is
// passed.
TEST_F(WordDatesTest, YearsOfOtherLengths) {
    // Years below 100 take two positions, 100 to 999 four (a blank first),
    // from 10000 five; a five-digit year at the narrowest width of its band
    // is cut at the field's end, and the day-first slots rewrite the cut text.
    struct Case { int slot; double year; int width; const char *want; };
    const Case cases[] = {
        {kWeekdayDate, 7, 17, "  Wed, Sep 25,  7"},
        {kWeekdayDate, 999, 17, "Wed, Sep 25,  999"},
        {kWeekdayDate, 10000, 15, "Wed, Sep 25, 00"},
        {kWeekdayDate, 10000, 17, "Wed, Sep 25, 1000"},
        {kWeekdayDateDayFirst, 10000, 17, " Wed, 25 Sep 1000"},
        {kWeekdayDate, 10000, 29, "Wednesday, September 25, 1000"},
        {kWordDate, 10000, 12, "Sep 25, 1000"},
        {kWordDateDayFirst, 10000, 12, " 25 Sep 1000"},
        {kWordDate, 999, 12, "Sep 25,  999"},
    };
    // Weekday 4 names Wednesday (the item offset below uses the same number), so every case here
    // begins with "Wed" or "Wednesday".
    kernel.override_calendar(CALFMT_CAL_WEEKDAY, [](double) { return 4.0; });
    for (const Case &c : cases) {
        // The year is copied out of the case so the lambda holds its own value for this iteration.
        const double year = c.year;
        // Month 9 and day 25 are fixed, so only the year's length changes the text. The value
        // passed below only has to be in range.
        kernel.override_split([year](double *y, double *m, double *d, double) { *y = year; *m = 9; *d = 25; });
        const Rendered r = call(c.slot, k5Mar2003, c.width);
        EXPECT_EQ(r.field, c.want) << "slot " << c.slot << " year " << c.year << " width " << c.width;
        EXPECT_EQ(r.status, ST_OK) << "slot " << c.slot << " year " << c.year << " width " << c.width;
    }
}

// Every word-date slot shares the checks made before rendering: missing values go to the host's
// writer and out-of-range values become asterisks.
TEST_F(WordDatesTest, MissingAndOutOfRangeValuesInEverySlot) {
    // The writer reports an error status, yet each call below must still return ST_OK: that status
    // is dropped.
    kernel.set_missing_status(ST_INVALID_DATE);
    for (int slot : {kWeekdayDate, kWeekdayDateDayFirst, kWordDate, kWordDateDayFirst}) {
        kernel.reset_records();
        // Decimals 5 are asked for, but the writer must be called with decimals 0. The field
        // ending in "." is what the host writer produces at width 20.
        Rendered r = call(slot, kNaN, 20, 5);
        EXPECT_EQ(r.status, ST_OK) << "slot " << slot;
        EXPECT_EQ(r.field, "                   .") << "slot " << slot;
        ASSERT_EQ(kernel.missing_calls().size(), 1u) << "slot " << slot;
        EXPECT_EQ(kernel.missing_calls()[0].decimals, 0) << "slot " << slot;

        // One day past the last day in range: the whole 20-position field is asterisks and the
        // output length is still the width.
        r = call(slot, kLastDay + 1, 20);
        EXPECT_EQ(r.status, ST_VALUE_OUT_OF_RANGE) << "slot " << slot;
        EXPECT_EQ(r.field, "********************") << "slot " << slot;
        EXPECT_EQ(r.output_length, 20) << "slot " << slot;

        // At width 3, the narrowest that passes validation, the field is still filled entirely
        // with asterisks.
        r = call(slot, kFirstDay - 1, 3);
        EXPECT_EQ(r.status, ST_VALUE_OUT_OF_RANGE) << "slot " << slot;
        EXPECT_EQ(r.field, "***") << "slot " << slot;
    }
}

// Bounds per slot: both weekday dates take widths 3 to 37 and decimals 0 to 36; both word dates
// take widths 3 to 32 and decimals 0 to 31. A case that fails two bounds, such as width 2 with
// decimals -1, reports the width first.
TEST_F(WordDatesTest, ValidationBounds) {
    const Checked cases[] = {
        {kWeekdayDate, 2, -1, ST_WIDTH_TOO_SMALL},             {kWeekdayDate, 38, 0, ST_WIDTH_TOO_LARGE},
        {kWeekdayDate, 37, -1, ST_DECIMALS_TOO_SMALL},         {kWeekdayDate, 3, 37, ST_DECIMALS_TOO_LARGE},
        {kWeekdayDate, 33, 36, ST_OK},                         {kWeekdayDateDayFirst, 2, 0, ST_WIDTH_TOO_SMALL},
        {kWeekdayDateDayFirst, 38, 0, ST_WIDTH_TOO_LARGE},     {kWeekdayDateDayFirst, 33, 37, ST_DECIMALS_TOO_LARGE},
        {kWeekdayDateDayFirst, 33, 36, ST_OK},                 {kWordDate, 2, 0, ST_WIDTH_TOO_SMALL},
        {kWordDate, 33, 0, ST_WIDTH_TOO_LARGE},                {kWordDate, 32, 32, ST_DECIMALS_TOO_LARGE},
        {kWordDate, 32, 31, ST_OK},                            {kWordDateDayFirst, 2, 0, ST_WIDTH_TOO_SMALL},
        {kWordDateDayFirst, 33, 0, ST_WIDTH_TOO_LARGE},        {kWordDateDayFirst, 3, -1, ST_DECIMALS_TOO_SMALL},
        {kWordDateDayFirst, 32, 31, ST_OK},
    };
    // The value is in range, so only the bounds decide each status.
    expect_checked(cases, k5Mar2003);
}

// Without validation, widths below 3 cut the short name from the left ("We"), zero or negative
// widths give an empty field, and widths past the maximum keep the longest form with more leading
// blanks.
TEST_F(WordDatesTest, UnvalidatedWidthsOutsideTheBounds) {
    struct Case { int slot; int width; const char *want; };
    const Case cases[] = {
        {kWeekdayDate, 2, "We"},        {kWeekdayDate, 0, ""},          {kWeekdayDate, -4, ""},
        {kWeekdayDateDayFirst, 1, "W"}, {kWordDate, 2, "Ma"},           {kWordDateDayFirst, -1, ""},
        {kWeekdayDate, 40, "                Wednesday, March 5, 2003"},
        {kWeekdayDateDayFirst, 40, "                 Wednesday, 5 March 2003"},
        {kWordDate, 35, "                      March 5, 2003"},
        {kWordDateDayFirst, 35, "                       5 March 2003"},
    };
    for (const Case &c : cases) {
        const Rendered r = call(c.slot, k5Mar2003, c.width);
        EXPECT_EQ(r.field, c.want) << "slot " << c.slot << " width " << c.width;
        EXPECT_EQ(r.status, ST_OK) << "slot " << c.slot << " width " << c.width;
    }
    // A field far wider than any text: blanks in front, nothing outside.
    const Rendered wide = call(kWeekdayDateDayFirst, k5Mar2003, 4000);
    // "Wednesday, 5 March 2003" is 23 characters: 4000 minus 23 leaves 3977 blanks.
    EXPECT_EQ(wide.field, std::string(3977, ' ') + "Wednesday, 5 March 2003");
}

// Locale texts and service answers are bent one case at a time. Over-long names are cut to a
// per-slot length, missing or empty names leave their place empty, and an unusable part is shown
// as asterisks; the status stays ST_OK throughout.
TEST_F(WordDatesTest, OddTextsAndAnswersFromTheHost) {
    const std::string all_bytes = [] {
        // Bytes 0 to 254 in order, so the name begins with a zero byte. At width 14 the field is
        // expected to hold its first 14 bytes exactly as they are.
        std::string s;
        for (int b = 0; b < 255; ++b) s += static_cast<char>(b);
        return s;
    }();
    // Locale item numbers are the family's base plus the weekday or month number.
    constexpr int kWeekdayItem = CALFMT_ITEM_WEEKDAY_NAME + 4;  // Wednesday
    constexpr int kMonthItem = CALFMT_ITEM_MONTH_NAME + 3;      // March
    struct Case {
        const char *what;
        std::function<void(HostKernel &)> host;
        int slot;
        int width;
        std::string want;
    };
    const Case cases[] = {
        {"weekday name beyond its 24 characters, pushing the year past the field's end",
         [](HostKernel &k) { k.set_locale_item(kWeekdayItem, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd"); },
         kWeekdayDate, 37, "ABCDEFGHIJKLMNOPQRSTUVWX, March 5, 20"},
        {"month name beyond its 31 characters in the weekday date",
         [](HostKernel &k) { k.set_locale_item(kMonthItem, std::string(255, 'M')); },
         kWeekdayDateDayFirst, 37, "Wednesday, " + std::string(26, 'M')},
        {"month name beyond its 19 characters in the word date",
         [](HostKernel &k) { k.set_locale_item(kMonthItem, std::string(255, 'M')); },
         kWordDateDayFirst, 32, "      5 " + std::string(19, 'M') + " 2003"},
        {"names shorter than their short forms",
         [](HostKernel &k) { k.set_locale_item(kWeekdayItem, "Mi"); k.set_locale_item(kMonthItem, "M"); },
         kWeekdayDateDayFirst, 17, "     Mi, 5 M 2003"},
        {"empty names",
         [](HostKernel &k) { k.set_locale_item(kWeekdayItem, ""); k.set_locale_item(kMonthItem, ""); },
         kWeekdayDateDayFirst, 29, std::string(20, ' ') + ",  5 2003"},
        {"no locale table at all",
         [](HostKernel &k) { k.set_locale_table_present(false); },
         kWordDate, 18, "           5, 2003"},
        {"a name of any bytes, a zero byte among them",
         [&all_bytes](HostKernel &k) { k.set_locale_item(kWeekdayItem, all_bytes); },
         kWeekdayDate, 14, all_bytes.substr(0, 14)},
        {"a zero byte inside the month name ends it",
         [](HostKernel &k) { k.set_locale_item(kMonthItem, std::string_view("Ma\0rch", 6)); },
         kWordDate, 18, "        Ma 5, 2003"},
        {"comma at position 0 of the text: nothing in front of it to move",
         [](HostKernel &k) { k.set_locale_item(kMonthItem, ","); },
         kWordDateDayFirst, 12, "   , 5, 2003"},
        {"comma at position 1 of the text: a one-character day",
         [](HostKernel &k) { k.set_locale_item(kMonthItem, ""); },
         kWordDateDayFirst, 12, "      5 2003"},
        {"comma right behind the weekday's comma",
         [](HostKernel &k) { k.set_locale_item(kMonthItem, ","); },
         kWeekdayDateDayFirst, 17, "   Wed, , 5, 2003"},
        {"weekday outside 1..7 never names another family's item",
         [](HostKernel &k) { k.override_calendar(CALFMT_CAL_WEEKDAY, [](double) { return 0.0; }); },
         kWeekdayDate, 23, "          , Mar 5, 2003"},
        {"month outside 1..12 never names another family's item",
         [](HostKernel &k) {
             // Month 13 is past the month names: the month's place comes out empty rather than
             // taking the next family's first item.
             k.override_split([](double *y, double *m, double *d, double) { *y = 2003; *m = 13; *d = 5; });
         },
         kWordDateDayFirst, 18, "            5 2003"},
        {"parts no text can hold",
         [](HostKernel &k) {
             // A three-digit day cannot fit the day's two positions and shows as "**", while a
             // negative year is shown with its sign.
             k.override_split([](double *y, double *m, double *d, double) { *y = -5; *m = 3; *d = 123; });
         },
         kWordDate, 18, "      March **, -5"},
    };
    for (const Case &c : cases) {
        // Each case starts from English texts, a present table and the real services, so a change
        // made by one case cannot carry into the next.
        kernel.set_locale(host::english_texts());
        kernel.set_locale_table_present(true);
        kernel.restore_services();
        // Only now is this case's change applied to the host.
        c.host(kernel);
        const Rendered r = call(c.slot, k5Mar2003, c.width);
        EXPECT_EQ(r.field, c.want) << c.what;
        EXPECT_EQ(r.status, ST_OK) << c.what;
        // Even when names overflow or vanish, the output length is the full width asked for.
        EXPECT_EQ(r.output_length, c.width) << c.what;
    }
}

}  // namespace
}  // namespace calfmt::test
