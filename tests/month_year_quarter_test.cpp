// Month and year, year and month, year and quarter (digit and Roman) with
// their separators, and the year with the month abbreviation (slot 52),
// through calbasic's routine table.
#include <string>
#include <vector>

#include "tests/support.h"

namespace calfmt::test {
namespace {

// Routines of one family lay out the same parts in the same order and differ only in the separator
// character.
enum class Family { month_year, year_month, year_quarter, roman, year_abbrev };

using Routine = SeparatedRoutine<Family>;

// Each entry is slot, family and separator; 0 means none, as slot 24 shows "0305" at width 4, and
// slot 64 belongs with the digit quarters though its number sits among the Roman ones.
const std::vector<Routine> kRoutines = {
    {21, Family::month_year, 'M'},   {22, Family::month_year, ':'},   {23, Family::month_year, '-'},
    {24, Family::month_year, 0},     {25, Family::month_year, '.'},   {26, Family::month_year, '/'},
    {39, Family::year_month, 'M'},   {40, Family::year_month, ':'},   {41, Family::year_month, '-'},
    {49, Family::year_month, 0},     {50, Family::year_month, '.'},   {51, Family::year_month, '/'},
    {54, Family::year_quarter, ':'}, {55, Family::year_quarter, '-'}, {56, Family::year_quarter, 0},
    {57, Family::year_quarter, '.'}, {64, Family::year_quarter, '/'}, {58, Family::roman, 'Q'},
    {59, Family::roman, ':'},        {60, Family::roman, '-'},        {61, Family::roman, 0},
    {62, Family::roman, '.'},        {63, Family::roman, '/'},        {52, Family::year_abbrev, 0},
};

constexpr double k15Mar2005 = day_of(2005, 3, 15);
constexpr double k31Dec2005 = day_of(2005, 12, 31);
constexpr double k20May2005 = day_of(2005, 5, 20);
constexpr double k9Aug2005 = day_of(2005, 8, 9);
constexpr double k1Mar1905 = day_of(1905, 3, 1);

// From the last text on the width only adds blanks in front.
const std::vector<FamilyGolden<Family>> kGolden = {
    {Family::month_year, true, k15Mar2005, {"03s05", " 03s05", "03s2005"}},
    {Family::month_year, true, k31Dec2005, {"12s05", " 12s05", "12s2005"}},
    {Family::month_year, true, k1Mar1905, {"03s05", " 03s05", "03s1905"}},
    {Family::month_year, true, k31Dec19999, {"12s99", " 12s99", "12s****"}},
    {Family::month_year, false, k15Mar2005, {"0305", " 0305", "032005"}},
    {Family::month_year, false, k31Dec2005, {"1205", " 1205", "122005"}},
    {Family::year_month, true, k15Mar2005, {"05s03", " 05s03", "2005s03"}},
    {Family::year_month, true, k31Dec2005, {"05s12", " 05s12", "2005s12"}},
    {Family::year_month, true, k31Dec19999, {"99s12", " 99s12", "****s12", "19999s12"}},
    {Family::year_month, false, k15Mar2005, {"0503", " 0503", "200503"}},
    {Family::year_month, false, k31Dec2005, {"0512", " 0512", "200512"}},
    {Family::year_quarter, true, k15Mar2005, {"05s1", " 05s1", "2005s1"}},
    {Family::year_quarter, true, k31Dec2005, {"05s4", " 05s4", "2005s4"}},
    {Family::year_quarter, true, k1Mar1905, {"05s1", " 05s1", "1905s1"}},
    {Family::year_quarter, false, k15Mar2005, {"051", " 051", "20051"}},
    {Family::year_quarter, false, k31Dec2005, {"054", " 054", "20054"}},
    {Family::year_quarter, false, k31Dec19999, {"994", " 994", "****4", "199994"}},
    {Family::roman, true, k15Mar2005, {"2005sI"}},
    {Family::roman, true, k20May2005, {" 05sII", "2005sII"}},
    {Family::roman, true, k9Aug2005, {"05sIII", " 05sIII", "2005sIII"}},
    {Family::roman, true, k31Dec2005, {" 05sIV", "2005sIV"}},
    {Family::roman, false, k15Mar2005, {"2005I"}},
    {Family::roman, false, k20May2005, {" 05II", "2005II"}},
    {Family::roman, false, k9Aug2005, {"05III", " 05III", "2005III"}},
    {Family::roman, false, k31Dec2005, {" 05IV", "2005IV"}},
    {Family::roman, false, k31Dec19999, {" 99IV", "****IV", "19999IV"}},
    {Family::year_abbrev, false, k15Mar2005, {"05MAR", " 05MAR", "2005MAR"}},
    {Family::year_abbrev, false, k31Dec2005, {"05DEC", " 05DEC", "2005DEC"}},
    {Family::year_abbrev, false, k31Dec19999, {"99DEC", " 99DEC", "****DEC", "19999DEC"}},
};

using MonthYearQuarterTest = BasicModuleTest;

TEST_F(MonthYearQuarterTest, EveryWidthOfEveryRoutineMatchesTheGoldenText) {
    expect_family_goldens(kRoutines, kGolden, 31);
}

TEST_F(MonthYearQuarterTest, WorkedExamples) {
    // Width 32 is the widest a host validates, so slot 41 at 32 puts 25 blanks before "2005-03".
    const Shown cases[] = {
        {23, k15Mar2005, 5, "03-05"},     {23, k15Mar2005, 6, " 03-05"},    {23, k15Mar2005, 7, "03-2005"},
        {23, k15Mar2005, 8, " 03-2005"},  {21, k15Mar2005, 7, "03M2005"},   {24, k15Mar2005, 4, "0305"},
        {24, k15Mar2005, 5, " 0305"},     {24, k15Mar2005, 6, "032005"},    {41, k15Mar2005, 5, "05-03"},
        {41, k15Mar2005, 6, " 05-03"},    {41, k15Mar2005, 7, "2005-03"},   {41, k15Mar2005, 9, "  2005-03"},
        {39, k15Mar2005, 7, "2005M03"},   {49, k15Mar2005, 4, "0503"},      {49, k15Mar2005, 6, "200503"},
        {55, k31Dec2005, 4, "05-4"},      {55, k31Dec2005, 5, " 05-4"},     {55, k31Dec2005, 6, "2005-4"},
        {56, k31Dec2005, 3, "054"},       {56, k31Dec2005, 4, " 054"},      {56, k31Dec2005, 5, "20054"},
        {60, k15Mar2005, 6, "2005-I"},    {60, k20May2005, 6, " 05-II"},    {60, k9Aug2005, 6, "05-III"},
        {60, k31Dec2005, 6, " 05-IV"},    {60, k15Mar2005, 8, "  2005-I"},  {60, k20May2005, 8, " 2005-II"},
        {60, k9Aug2005, 8, "2005-III"},   {60, k31Dec2005, 8, " 2005-IV"},  {58, k31Dec2005, 7, "2005QIV"},
        {41, k15Mar2005, 32, "                         2005-03"},
    };
    expect_shown(cases, false);
}

TEST_F(MonthYearQuarterTest, ValidationBoundsAndOrder) {
    for (const Routine &routine : kRoutines) {
        // For every routine, widths from its own min_width up to 32 pass; a too-small width is
        // reported even with decimals 40, so width comes first, and decimals 31 pass at width 32
        // while 32 fail even at the minimum width.
        const int s = routine.slot, min = host::basic_slot(s).min_width;
        const Checked cases[] = {
            {s, min - 1, 0, ST_WIDTH_TOO_SMALL},  {s, 33, -1, ST_WIDTH_TOO_LARGE}, {s, min - 1, 40, ST_WIDTH_TOO_SMALL},
            {s, 32, -1, ST_DECIMALS_TOO_SMALL}, {s, min, 32, ST_DECIMALS_TOO_LARGE}, {s, 32, 31, ST_OK},
            {s, min, 0, ST_OK},
        };
        expect_checked(cases, k15Mar2005);
    }
}

TEST_F(MonthYearQuarterTest, MissingInputValuesGoToTheWriterWhoseStatusIsDropped) {
    // The writer answers ST_NEGATIVE_YEAR, and each routine must still return ST_OK with the
    // writer's eight-wide text.
    kernel.set_missing_status(ST_NEGATIVE_YEAR);
    for (const Routine &routine : kRoutines) {
        kernel.reset_records();
        // NaN is caught before the host is asked for any date part, so no year call is logged.
        const Rendered r = call(routine.slot, kNaN, 8, 7);
        EXPECT_EQ(r.status, ST_OK) << "slot " << routine.slot;
        EXPECT_EQ(r.field, "       .") << "slot " << routine.slot;
        ASSERT_EQ(kernel.missing_calls().size(), 1u) << "slot " << routine.slot;
        // The families clear the decimals for the writer; slot 52 hands the request on as it came.
        EXPECT_EQ(kernel.missing_calls()[0].decimals, routine.slot == kYearMonthAbbrev ? 7 : 0) << "slot " << routine.slot;
        EXPECT_EQ(kernel.calls(CALFMT_GROUP_CALENDAR, CALFMT_CAL_YEAR), 0) << "slot " << routine.slot;
    }
}

TEST_F(MonthYearQuarterTest, RangeEdgesOfTheFamiliesAndOfSlot52) {
    struct Case { int slot; double day; calfmt_status want; const char *field; int32_t output_length; };
    // Families refuse half a day before kFirstDay but still show kLastDay + 0.5, refusing only
    // kLastDay + 1, in each case with asterisks over the whole width.
    const Case cases[] = {
        {23, kFirstDay, ST_OK, "01-1582", 7},
        {23, kFirstDay - 0.5, ST_VALUE_OUT_OF_RANGE, "*******", 7},
        {23, kLastDay + 0.5, ST_OK, "12-****", 7},
        {23, kLastDay + 1, ST_VALUE_OUT_OF_RANGE, "*******", 7},
        {63, kLastDay + 1, ST_VALUE_OUT_OF_RANGE, "*******", 7},
        // Slot 52 holds both ends and no more; outside it the output length stays unwritten.
        {kYearMonthAbbrev, kFirstDay, ST_OK, "1582JAN", 7},
        {kYearMonthAbbrev, kLastDay, ST_OK, "****DEC", 7},
        {kYearMonthAbbrev, kLastDay + 0.5, ST_INVALID_DATE, "*******", Rendered::kUnwritten},
        {kYearMonthAbbrev, kFirstDay - 0.5, ST_INVALID_DATE, "*******", Rendered::kUnwritten},
        {kYearMonthAbbrev, -1e300, ST_INVALID_DATE, "*******", Rendered::kUnwritten},
    };
    for (const Case &c : cases) {
        const Rendered r = call(c.slot, c.day, 7);
        EXPECT_EQ(r.status, c.want) << "slot " << c.slot << " day " << c.day;
        EXPECT_EQ(r.field, c.field) << "slot " << c.slot << " day " << c.day;
        EXPECT_EQ(r.output_length, c.output_length) << "slot " << c.slot << " day " << c.day;
    }
}

TEST_F(MonthYearQuarterTest, AMissingFirstHostAnswerIsWrittenInPlaceOfTheValue) {
    // Each family asks for one part first; only that answer is tested for a
    // missing value, and the writer renders it with the caller's decimals.
    struct Case { int slot; int first; int second; };
    // Each family asks first for the part it shows second: slot 23 shows month then year but asks
    // for the year first, and the quarter families ask for the quarter first.
    const Case cases[] = {
        {23, CALFMT_CAL_YEAR, CALFMT_CAL_MONTH},     {41, CALFMT_CAL_MONTH, CALFMT_CAL_YEAR},
        {55, CALFMT_CAL_QUARTER, CALFMT_CAL_YEAR},   {60, CALFMT_CAL_QUARTER, CALFMT_CAL_YEAR},
    };
    for (const Case &c : cases) {
        for (calfmt_status writer : {ST_OK, ST_NEGATIVE_YEAR}) {
            // Overrides from the last round would otherwise stay in force, so the services are
            // restored before each new one.
            kernel.restore_services();
            kernel.set_missing_status(writer);
            kernel.override_calendar(c.first, [](double) { return -kInf; });
            kernel.reset_records();
            const Rendered r = call(c.slot, k15Mar2005, 7, 5);
            // Here the writer's status is passed back, unlike for a missing input value, and the
            // input value is left as it came.
            EXPECT_EQ(r.status, writer) << "slot " << c.slot;
            EXPECT_EQ(r.field, "      .") << "slot " << c.slot;
            EXPECT_EQ(r.value_after, k15Mar2005) << "slot " << c.slot;
            ASSERT_EQ(kernel.missing_calls().size(), 1u) << "slot " << c.slot;
            // The writer is given the host's answer, not the input date, with the caller's
            // decimals 5 uncleared.
            EXPECT_EQ(kernel.missing_calls()[0].value, -kInf) << "slot " << c.slot;
            EXPECT_EQ(kernel.missing_calls()[0].decimals, 5) << "slot " << c.slot;
            const std::vector<std::pair<int, int>> asked = {
                {CALFMT_GROUP_CALENDAR, c.first}, {CALFMT_GROUP_KERNEL, CALFMT_KERNEL_WRITE_MISSING}};
            // After a missing first answer the second part is never asked for.
            EXPECT_EQ(kernel.call_log(), asked) << "slot " << c.slot;
        }

        // A missing second answer is not the writer's: it shows asterisks.
        kernel.restore_services();
        kernel.override_calendar(c.second, [](double) { return kNaN; });
        kernel.reset_records();
        const Rendered r = call(c.slot, k15Mar2005, 7);
        EXPECT_EQ(r.status, ST_OK) << "slot " << c.slot;
        EXPECT_NE(r.field.find('*'), std::string::npos) << "slot " << c.slot << ": " << r.field;
        // A NaN second answer only turns its part into asterisks; the writer is not called and the
        // status stays ST_OK.
        EXPECT_TRUE(kernel.missing_calls().empty()) << "slot " << c.slot;
        const std::vector<std::pair<int, int>> asked = {{CALFMT_GROUP_CALENDAR, c.first},
                                                        {CALFMT_GROUP_CALENDAR, c.second}};
        EXPECT_EQ(kernel.call_log(), asked) << "slot " << c.slot;
    }
}

TEST_F(MonthYearQuarterTest, Slot52RefusesADateTheHostCannotSplit) {
    // The writer renders the input value with the decimals as they came; the
    // status is ST_INVALID_DATE whatever the writer answers.
    struct Case { const char *name; double year, month, day; };
    const Case cases[] = {
        {"year 0", 0, 3, 15}, {"negative year", -5, 3, 15}, {"month 0", 2005, 0, 15},
        {"day 0", 2005, 3, 0}, {"missing month", 2005, kNaN, 15},
    };
    for (const Case &c : cases) {
        // The split is made to answer a year below 1, a zero month or day, or a missing month,
        // each alone.
        kernel.override_split([c](double *y, double *m, double *d, double) { *y = c.year; *m = c.month; *d = c.day; });
        kernel.reset_records();
        const Rendered r = call(kYearMonthAbbrev, k15Mar2005, 7, 4);
        EXPECT_EQ(r.status, ST_INVALID_DATE) << c.name;
        EXPECT_EQ(r.field, "      .") << c.name;
        ASSERT_EQ(kernel.missing_calls().size(), 1u) << c.name;
        EXPECT_EQ(kernel.missing_calls()[0].value, k15Mar2005) << c.name;
        EXPECT_EQ(kernel.missing_calls()[0].decimals, 4) << c.name;
    }
    // A NaN ordinal is also refused with ST_INVALID_DATE.
    kernel.override_calendar(CALFMT_CAL_ORDINAL, [](double) { return kNaN; });
    EXPECT_EQ(call(kYearMonthAbbrev, k15Mar2005, 7).status, ST_INVALID_DATE);
}

TEST_F(MonthYearQuarterTest, Slot52ShowsYearsBelow100AsThe1900s) {
    struct Case { double year; int width; const char *want; };
    // Below 100 the full width adds 1900, so 5 gives 1905 and 0.5 gives 1900 as the fraction is
    // dropped; 100 is shown as it is, padded to " 100", and width 5 still shows two digits.
    const Case cases[] = {
        {5, 7, "1905MAR"}, {5, 9, "  1905MAR"}, {5, 5, "05MAR"}, {5, 6, " 05MAR"},
        {99, 7, "1999MAR"}, {100, 7, " 100MAR"}, {0.5, 7, "1900MAR"},
    };
    for (const Case &c : cases) {
        kernel.override_split([c](double *y, double *m, double *d, double) { *y = c.year; *m = 3; *d = 1; });
        EXPECT_EQ(call(kYearMonthAbbrev, k15Mar2005, c.width).field, c.want) << "year " << c.year << " width " << c.width;
    }
}

TEST_F(MonthYearQuarterTest, Slot52TakesTheAbbreviationAsStored) {
    host::LocaleTexts texts = host::english_texts();
    // Slot 52 keeps the stored letters as they are, cut at three.
    texts.month_abbrevs[2] = "mRzx";
    kernel.set_locale(texts);
    EXPECT_EQ(call(kYearMonthAbbrev, k15Mar2005, 7).field, "2005mRz");
}

// Odd host answers and widths the host did not validate: nothing is read
// outside the host's table or written outside the field (call() checks the
// guards), and a part that cannot be shown shows asterisks.
TEST_F(MonthYearQuarterTest, BadInput) {
    // Each case names a host setup to apply before the call, or none, and the exact text expected
    // at that width.
    struct Case {
        const char *name;
        int slot;
        int width;
        std::function<void(HostKernel &)> host;
        const char *want;
    };
    // answer makes one calendar routine return a fixed value whatever date it gets; split_month
    // fixes the split at year 2005, day 1 and the given month.
    const auto answer = [](int routine, double value) {
        return [routine, value](HostKernel &k) { k.override_calendar(routine, [value](double) { return value; }); };
    };
    const auto split_month = [](double month) {
        return [month](HostKernel &k) {
            k.override_split([month](double *y, double *m, double *d, double) { *y = 2005; *m = month; *d = 1; });
        };
    };
    // An empty setup leaves the host as it is reset at the top of the loop.
    const std::function<void(HostKernel &)> none;
    // Numbers from the host are printed as they are while they fit, so month 13 shows "13" and -1
    // shows "-1", and only 123 or 1e300 turn to asterisks; a Roman quarter outside 1 to 4 has no
    // numeral and leaves blanks, and slot 52 shows asterisks for a month it cannot name but blanks
    // for a short or empty item. Widths below the minimum keep the end of the text, "03M05" at
    // width 3 giving "M05", unlike slots 1 and 29, which keep the front.
    const Case cases[] = {
        {"month 13", 41, 7, answer(CALFMT_CAL_MONTH, 13), "2005-13"},
        {"month 123", 23, 7, answer(CALFMT_CAL_MONTH, 123), "**-2005"},
        {"month -1", 41, 7, answer(CALFMT_CAL_MONTH, -1), "2005--1"},
        {"month 1e300", 41, 7, answer(CALFMT_CAL_MONTH, 1e300), "2005-**"},
        {"year 5", 41, 7, answer(CALFMT_CAL_YEAR, 5), "  05-03"},
        {"year -5", 41, 6, answer(CALFMT_CAL_YEAR, -5), " -5-03"},
        {"year 5 full", 23, 7, answer(CALFMT_CAL_YEAR, 5), "03-  05"},
        {"quarter 0", 55, 6, answer(CALFMT_CAL_QUARTER, 0), "2005-0"},
        {"quarter 12", 55, 6, answer(CALFMT_CAL_QUARTER, 12), "2005-*"},
        {"roman quarter 5", 60, 6, answer(CALFMT_CAL_QUARTER, 5), " 2005-"},
        {"roman quarter -1", 61, 6, answer(CALFMT_CAL_QUARTER, -1), "  2005"},
        {"missing year second", 60, 6, answer(CALFMT_CAL_YEAR, kNaN), "****-I"},
        {"abbrev month 13", kYearMonthAbbrev, 7, split_month(13), "2005***"},
        {"abbrev month 0.5", kYearMonthAbbrev, 7, split_month(0.5), "2005***"},
        {"abbrev short", kYearMonthAbbrev, 7, [](HostKernel &k) { k.set_locale_item(CALFMT_ITEM_MONTH_ABBREV + 3, "Mz"); }, "2005Mz "},
        {"abbrev empty", kYearMonthAbbrev, 7, [](HostKernel &k) { k.set_locale_item(CALFMT_ITEM_MONTH_ABBREV + 3, ""); }, "2005   "},
        {"abbrev removed", kYearMonthAbbrev, 7, [](HostKernel &k) { k.remove_locale_item(CALFMT_ITEM_MONTH_ABBREV + 3); }, "2005***"},
        {"no locale table", kYearMonthAbbrev, 7, [](HostKernel &k) { k.set_locale_table_present(false); }, "2005***"},
        {"locale guard set", kYearMonthAbbrev, 5, [](HostKernel &k) { k.set_locale_guard(1); }, "05***"},
        {"width 3 month-year", 21, 3, none, "M05"},
        {"width 2 year-month", 49, 2, none, "03"},
        {"width 5 roman I", 60, 5, none, " 05-I"},
        {"width 3 roman I", 60, 3, none, "5-I"},
        {"width 1 roman", 63, 1, none, "I"},
        {"width 3 slot 52", kYearMonthAbbrev, 3, none, "MAR"},
        {"width 1 quarter", 56, 1, none, "1"},
        {"width 0", 23, 0, none, ""},
        {"width -4", 60, -4, none, ""},
        {"width 0 slot 52", kYearMonthAbbrev, 0, none, ""},
        {"width 35 month-year", 23, 35, none, "                            03-2005"},
        {"width 36 roman", 62, 36, none, "                              2005.I"},
        {"width 34 slot 52", kYearMonthAbbrev, 34, none, "                           2005MAR"},
    };
    for (const Case &c : cases) {
        // Every host setting a case may touch is set back first, for a setup from an earlier case
        // would otherwise carry over.
        kernel.restore_services();
        kernel.set_locale(host::english_texts());
        kernel.set_locale_table_present(true);
        kernel.set_locale_guard(0);
        if (c.host) c.host(kernel);
        const Rendered r = call(c.slot, k15Mar2005, c.width);
        EXPECT_EQ(r.field, c.want) << c.name;
        EXPECT_EQ(r.status, ST_OK) << c.name;
        // Whatever the width, the output length reported is that width, even when it is zero or
        // negative.
        EXPECT_EQ(r.output_length, c.width) << c.name;
    }
}

TEST_F(MonthYearQuarterTest, AHugeUnvalidatedWidthFillsExactlyTheField) {
    // A width far beyond 32 is still filled to its last place: for slot 24 that is 99994 blanks
    // before "032005", and no more.
    struct Case { int slot; const char *text; };
    const Case cases[] = {{24, "032005"}, {51, "2005/03"}, {56, "20051"}, {61, "2005I"}, {kYearMonthAbbrev, "2005MAR"}};
    constexpr int kWidth = 100000;
    for (const Case &c : cases) {
        const std::string text = c.text;
        const Rendered r = call(c.slot, k15Mar2005, kWidth);
        EXPECT_EQ(r.field, std::string(kWidth - text.size(), ' ') + text) << "slot " << c.slot;
        EXPECT_EQ(r.output_length, kWidth) << "slot " << c.slot;
    }
}

}  // namespace
}  // namespace calfmt::test
