// Dates in digits: three part orders, five separators or none, widths 2 to 10
// (8 without a separator), through calbasic's routine table.
#include <string>
#include <vector>

#include "tests/support.h"

namespace calfmt::test {
namespace {

// The three part orders that kRoutines and kGolden key on; the goldens show which part leads, e.g.
// dmy gives "07s03s2024" and ymd "2024s03s07" for 7 March 2024.
enum class Order { dmy, mdy, ymd };

using Routine = SeparatedRoutine<Order>;

// The eighteen routines by slot; slots 9, 20 and 45 repeat 3, 14 and 42.
const std::vector<Routine> kRoutines = {
    {3, Order::dmy, '/'},  {4, Order::dmy, ' '},  {5, Order::dmy, ':'},  {6, Order::dmy, '-'},
    {7, Order::dmy, 0},    {8, Order::dmy, '.'},  {14, Order::mdy, '/'}, {15, Order::mdy, ' '},
    {16, Order::mdy, ':'}, {17, Order::mdy, '-'}, {18, Order::mdy, 0},   {19, Order::mdy, '.'},
    {42, Order::ymd, '-'}, {43, Order::ymd, ' '}, {44, Order::ymd, ':'}, {46, Order::ymd, 0},
    {47, Order::ymd, '.'}, {48, Order::ymd, '/'},
};

// Golden texts for every width from 2 on.
const std::vector<FamilyGolden<Order>> kGolden = {
    // 7 March 2024: day and month below 10.
    {Order::dmy, true, k7Mar2024, {"07", " 07", "0703", "07s03", "070324", " 070324", "07s03s24", " 07s03s24", "07s03s2024"}},
    {Order::mdy, true, k7Mar2024, {"03", " 03", "0307", "03s07", "030724", " 030724", "03s07s24", " 03s07s24", "03s07s2024"}},
    {Order::ymd, true, k7Mar2024, {"24", " 24", "2403", "24s03", "240307", " 240307", "24s03s07", " 24s03s07", "2024s03s07"}},
    {Order::dmy, false, k7Mar2024, {"07", " 07", "0703", " 0703", "070324", " 070324", "07032024"}},
    {Order::mdy, false, k7Mar2024, {"03", " 03", "0307", " 0307", "030724", " 030724", "03072024"}},
    {Order::ymd, false, k7Mar2024, {"24", " 24", "2403", " 2403", "240307", " 240307", "20240307"}},
    // 25 December 2005: two-digit parts, a year ending in 05.
    {Order::dmy, true, day_of(2005, 12, 25), {"25", " 25", "2512", "25s12", "251205", " 251205", "25s12s05", " 25s12s05", "25s12s2005"}},
    {Order::ymd, false, day_of(2005, 12, 25), {"05", " 05", "0512", " 0512", "051225", " 051225", "20051225"}},
    // 1 January 2000: a year ending in 00.
    {Order::mdy, true, day_of(2000, 1, 1), {"01", " 01", "0101", "01s01", "010100", " 010100", "01s01s00", " 01s01s00", "01s01s2000"}},
    {Order::ymd, true, day_of(2000, 1, 1), {"00", " 00", "0001", "00s01", "000101", " 000101", "00s01s01", " 00s01s01", "2000s01s01"}},
    // 31 December 19999: a five-digit year shows asterisks where four digits go.
    {Order::dmy, true, k31Dec19999, {"31", " 31", "3112", "31s12", "311299", " 311299", "31s12s99", " 31s12s99", "31s12s****"}},
    {Order::ymd, true, k31Dec19999, {"99", " 99", "9912", "99s12", "991231", " 991231", "99s12s31", " 99s12s31", "****s12s31"}},
    {Order::dmy, false, k31Dec19999, {"31", " 31", "3112", " 3112", "311299", " 311299", "3112****"}},
    {Order::ymd, false, k31Dec19999, {"99", " 99", "9912", " 9912", "991231", " 991231", "****1231"}},
};

using NumericDatesTest = BasicModuleTest;

// Each golden row marked true holds nine texts, widths 2 to 10, and each marked false holds seven,
// widths 2 to 8, matching the widths a routine with and without a separator allows. The worked
// examples show that an 's' in a golden text is where the routine's separator goes: slot 3 at
// width 10 gives "07/03/2024" against the golden "07s03s2024".
TEST_F(NumericDatesTest, EveryWidthOfEveryRoutineMatchesTheGoldenText) {
    expect_family_goldens(kRoutines, kGolden);
}

// Width picks the shape. Width 10 gives the four-digit year and width 8 the two-digit one. Width 6
// drops the separators, width 5 shows only the first two parts, and width 4 shows them without a
// separator. A width between two shapes, such as 9, 7 or 3, gets the next narrower shape with one
// blank in front, e.g. " 07/03/24" at 9.
TEST_F(NumericDatesTest, WorkedExamples) {
    struct Case { int slot; int width; const char *want; };
    const Case cases[] = {
        {3, 10, "07/03/2024"}, {3, 9, " 07/03/24"}, {3, 8, "07/03/24"}, {3, 7, " 070324"},
        {3, 6, "070324"},      {3, 5, "07/03"},     {3, 4, "0703"},     {3, 3, " 07"},
        {3, 2, "07"},          {17, 10, "03-07-2024"}, {42, 10, "2024-03-07"}, {42, 8, "24-03-07"},
        {42, 2, "24"},         {7, 8, "07032024"},  {7, 7, " 070324"},  {46, 8, "20240307"},
        {4, 10, "07 03 2024"},
    };
    for (const Case &c : cases) {
        // The slot and width go into the message so that a failing row can be told apart from the
        // others.
        EXPECT_EQ(call(c.slot, k7Mar2024, c.width).field, c.want) << "slot " << c.slot << " width " << c.width;
    }
}

TEST_F(NumericDatesTest, RepeatedSlotsHoldTheSameRoutine) {
    // Each pair is a slot and the slot that repeats it, as listed above kRoutines; a change to one
    // entry of a pair must keep the other equal.
    for (auto [a, b] : {std::pair{3, 9}, {14, 20}, {42, 45}}) {
        EXPECT_EQ(slot(a), slot(b)) << "slots " << a << " and " << b;
    }
}

// The third number passes when it is from 0 up to one below the width: 7 at width 8 and 9 at width
// 10 pass, while 9 at 8, 10 at 10 and -1 fail. A width error wins over it: slot 46 at width 9 with
// -1 reports ST_WIDTH_TOO_LARGE, and slot 18 at width 1 with 99 reports ST_WIDTH_TOO_SMALL.
TEST_F(NumericDatesTest, ValidationBoundsAndOrder) {
    const Checked cases[] = {
        {3, 10, 9, ST_OK},                   {7, 8, 9, ST_DECIMALS_TOO_LARGE},
        {7, 8, 7, ST_OK},                    {7, 9, 0, ST_WIDTH_TOO_LARGE},
        {3, 11, 0, ST_WIDTH_TOO_LARGE},      {3, 1, 0, ST_WIDTH_TOO_SMALL},
        {42, 2, -1, ST_DECIMALS_TOO_SMALL},  {42, 10, 10, ST_DECIMALS_TOO_LARGE},
        {46, 9, -1, ST_WIDTH_TOO_LARGE},     {18, 1, 99, ST_WIDTH_TOO_SMALL},
    };
    expect_checked(cases, k7Mar2024);
}

// Called directly, a wider field gets blanks in front, e.g. four blanks at width 14, and width 1
// keeps only the last character of the first part ("07" gives "7", "24" gives "4"). Zero and
// negative widths give empty text, and the status stays ST_OK in every case.
TEST_F(NumericDatesTest, UnvalidatedWidthsOutsideTheBoundsStayInsideTheField) {
    struct Case { int slot; int width; const char *want; };
    const Case cases[] = {
        {3, 11, " 07/03/2024"}, {3, 14, "    07/03/2024"}, {7, 9, " 07032024"},
        {7, 10, "  07032024"},  {3, 1, "7"},               {42, 1, "4"},
        {3, 0, ""},             {3, -4, ""},
    };
    for (const Case &c : cases) {
        const Rendered r = call(c.slot, k7Mar2024, c.width);
        EXPECT_EQ(r.field, c.want) << "slot " << c.slot << " width " << c.width;
        EXPECT_EQ(r.status, ST_OK);
    }
}

TEST_F(NumericDatesTest, MissingAndOutOfRangeValues) {
    kernel.set_missing_status(ST_INVALID_DATE);  // the routine answers ST_OK whatever the writer says
    // A missing date comes out right-aligned, as seven blanks and the marker at width 8. The
    // missing writer is called once and with 0 decimals, though 4 was passed, and the date is
    // never split.
    Rendered r = call(3, kNaN, 8, 4);
    EXPECT_EQ(r.status, ST_OK);
    EXPECT_EQ(r.field, "       .");
    ASSERT_EQ(kernel.missing_calls().size(), 1u);
    EXPECT_EQ(kernel.missing_calls()[0].decimals, 0);
    EXPECT_EQ(kernel.calls(CALFMT_GROUP_CALENDAR, CALFMT_CAL_ORDINAL), 0);

    // One day before kFirstDay reports ST_VALUE_OUT_OF_RANGE and fills all 8 positions with
    // asterisks.
    r = call(46, kFirstDay - 1, 8);
    EXPECT_EQ(r.status, ST_VALUE_OUT_OF_RANGE);
    EXPECT_EQ(r.field, "********");
    EXPECT_EQ(r.output_length, 8);
}

TEST_F(NumericDatesTest, OddHostAnswersNeverReachOutsideTheField) {
    // A three-digit month runs the text past ten characters; only the
    // rightmost ten are shown. A part the host cannot give shows asterisks.
    kernel.override_split([](double *y, double *m, double *d, double) { *y = 2024; *m = 123; *d = 7; });
    // The day "07", the separator, a month of 123 in four positions (" 123"), the separator and
    // "2024" make "07/ 123/2024", twelve characters; cutting it to the rightmost ten gives "/
    // 123/2024".
    EXPECT_EQ(call(3, k7Mar2024, 10).field, "/ 123/2024");
    kernel.override_split([](double *y, double *m, double *d, double) { *y = kNaN; *m = 3; *d = 1e300; });
    EXPECT_EQ(call(3, k7Mar2024, 10).field, "  **/03/**");
    EXPECT_EQ(call(42, k7Mar2024, 8).field, "**-03-**");
    // Up to 99 a part has two positions: a negative one shows "0" over its
    // sign. Beyond, it has four, blanks in front.
    kernel.override_split([](double *y, double *m, double *d, double) { *y = 2024; *m = -5; *d = -12; });
    // A month of -5 written in two positions is "-5"; the "0" over its sign gives "05".
    EXPECT_EQ(call(3, k7Mar2024, 10).field, "0*/05/2024");
    kernel.override_split([](double *y, double *m, double *d, double) { *y = 999; *m = 3; *d = 7; });
    // Year 999 takes four positions with one blank in front, so ymd at width 10 starts " 999".
    EXPECT_EQ(call(42, k7Mar2024, 10).field, " 999-03-07");
}

}  // namespace
}  // namespace calfmt::test
