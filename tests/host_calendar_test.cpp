// The production host's calendar against a calendar of the test's own, which
// steps one day at a time with a month-length table (no closed formula, no
// std::chrono), over every day the modules can ask about; then the host
// kernel mechanisms no module exercises directly.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/calendar.h"
#include "testing/host_kernel.h"
#include "host/locale_texts.h"

namespace {

namespace cal = calfmt::host::calendar;
using calfmt::testing::HostKernel;

// Inputs that no calendar question can place; every calendar function must answer NaN for them.
// The Split table also uses NaN in its expected year to mark a row whose three outputs are all
// missing.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The modules' calendar range: 1582-01-01 .. 20000-12-26.
constexpr int64_t kFirstDay = -138061;
// Day number of 20000-12-26, the last day the modules ask about; KnownDates checks it against the
// counting reference.
constexpr int64_t kLastDay = 6589335;

// Gregorian leap rule, extended to years before 1582 and below zero. C++'s truncating % still
// gives 0 exactly for multiples, so -4 and 0 are leap years and -100 is not.
bool is_leap(int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }
int64_t year_length(int64_t y) { return is_leap(y) ? 366 : 365; }
// Month m must be 1..12, because it indexes the table as m - 1.
int64_t month_length(int64_t y, int64_t m) {
    static constexpr int64_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && is_leap(y) ? 29 : kLengths[m - 1];
}

// Day number of a date by counting whole years and months from 1960-01-01.
int64_t day_number(int64_t y, int64_t m, int64_t d) {
    // Counts from 1960-01-01, which is day 0. For 1959-12-31, the second loop subtracts 365 for
    // 1959, the months add 334, and 31 - 1 gives -365 + 334 + 30 = -1. The loops cost one pass per
    // year, so years near ±32767 take about 34 thousand steps.
    int64_t days = 0;
    for (int64_t year = 1960; year < y; ++year) days += year_length(year);
    for (int64_t year = y; year < 1960; ++year) days -= year_length(year);
    for (int64_t month = 1; month < m; ++month) days += month_length(y, month);
    return days + d - 1;
}

// Expected civil fields of one day, with day_of_year counting from 1.
struct Civil {
    int64_t year, month, day, day_of_year, weekday;  // weekday 1 = Sunday
};

// One day later.
void step(Civil &c) {
    // Cycles 1..7, so Saturday (7) becomes 7 % 7 + 1 = 1, Sunday.
    c.weekday = c.weekday % 7 + 1;
    ++c.day_of_year;
    // day_of_year has already advanced, and is reset to 1 only when the month wraps past December.
    if (++c.day <= month_length(c.year, c.month)) return;
    c.day = 1;
    if (++c.month <= 12) return;
    c.month = 1;
    c.day_of_year = 1;
    ++c.year;
}

// A day number counted from 1960-01-01, paired with the fields the host must give for it.
struct KnownDate {
    int64_t day;
    Civil civil;
};

// Weekdays as printed calendars give them.
constexpr KnownDate kKnownDates[] = {
    {0, {1960, 1, 1, 1, 6}},              // a Friday
    {-1, {1959, 12, 31, 365, 5}},
    {59, {1960, 2, 29, 60, 2}},
    {14669, {2000, 2, 29, 60, 3}},        // a century that is a leap year
    {-21855, {1900, 3, 1, 60, 5}},        // one that is not
    {23442, {2024, 3, 7, 67, 5}},
    {kFirstDay, {1582, 1, 1, 1, 6}},
    {6588974, {19999, 12, 31, 365, 6}},
    {kLastDay, {20000, 12, 26, 361, 3}},
};

TEST(HostCalendar, KnownDates) {
    for (const KnownDate &k : kKnownDates) {
        const Civil &c = k.civil;
        SCOPED_TRACE("day " + std::to_string(k.day));
        // The table itself first, by counting.
        ASSERT_EQ(day_number(c.year, c.month, c.day), k.day);
        ASSERT_EQ(day_number(c.year, c.month, c.day) - day_number(c.year, 1, 1) + 1, c.day_of_year);
        const double x = double(k.day);
        EXPECT_EQ(cal::day_of_month(x), double(c.day));
        EXPECT_EQ(cal::month(x), double(c.month));
        EXPECT_EQ(cal::year(x), double(c.year));
        // (month + 2) / 3 maps months 1..3 to 1, 4..6 to 2, and 12 to 14 / 3 = 4.
        EXPECT_EQ(cal::quarter(x), double((c.month + 2) / 3));
        // Ordinal date is year * 1000 + day of year, so 2024-03-07 becomes 2024067.
        EXPECT_EQ(cal::ordinal_date(x), double(c.year * 1000 + c.day_of_year));
        EXPECT_EQ(cal::weekday(x), double(c.weekday));
    }
}

// Every day of the range, walked from 1582-01-01 (a Friday, like day 0: the
// two are 19723 weeks apart).
TEST(HostCalendar, EveryDayOfTheRange) {
    Civil c{1582, 1, 1, 1, 6};
    // Capped at ten entries, so a systematic fault over nearly 6.7 million days yields a short
    // message and not a huge vector.
    std::vector<std::string> failures;
    // step(c) runs alongside ++day, so c always describes the day being checked.
    for (int64_t day = kFirstDay; day <= kLastDay; ++day, step(c)) {
        const double x = double(day);
        const double ordinal = double(c.year * 1000 + c.day_of_year);
        double y = 0, m = 0, d = 0;
        // Split is fed the reference ordinal, so it is checked as the inverse of ordinal_date
        // across the whole range.
        cal::split(&y, &m, &d, ordinal);
        // x + 0.999 checks that a fraction of a day does not carry ordinal_date into the next day.
        const bool good = cal::day_of_month(x) == double(c.day) && cal::month(x) == double(c.month) &&
                          cal::year(x) == double(c.year) &&
                          cal::quarter(x) == double((c.month + 2) / 3) &&
                          cal::ordinal_date(x) == ordinal &&
                          cal::ordinal_date(x + 0.999) == ordinal &&
                          cal::weekday(x) == double(c.weekday) && y == double(c.year) &&
                          m == double(c.month) && d == double(c.day);
        if (!good && failures.size() < 10) failures.push_back(std::to_string(day));
    }
    EXPECT_TRUE(failures.empty()) << "first wrong days: " << ::testing::PrintToString(failures);
    // The walk ended where the table says the range ends.
    EXPECT_EQ(c.year, 20000);
    EXPECT_EQ(c.month, 12);
    // 27, not 26: step runs once more after the last day, before the loop condition stops the
    // walk.
    EXPECT_EQ(c.day, 27);
}

// Every day the host places, years -32767..32767, against std::chrono's
// calendar: the host's closed formula must agree far beyond the modules' range.
TEST(HostCalendar, EveryPlacedDayAgreesWithStdChrono) {
    namespace chr = std::chrono;
    // std::chrono's civil calendar serves as the reference; day numbers are differences from its
    // 1960-01-01. Its year type spans -32767..32767, which is exactly the span the host places.
    const chr::sys_days epoch{chr::year{1960} / chr::January / 1};
    const int64_t first = (chr::sys_days{chr::year{-32767} / chr::January / 1} - epoch).count();
    const int64_t last = (chr::sys_days{chr::year{32767} / chr::December / 31} - epoch).count();
    std::vector<int64_t> failures;
    // Stops once ten failures are collected, because this walk covers about 24 million days.
    for (int64_t day = first; day <= last && failures.size() < 10; ++day) {
        const chr::sys_days date = epoch + chr::days{day};
        const chr::year_month_day ymd{date};
        const int y = int{ymd.year()};
        const double month = double(unsigned{ymd.month()});
        const double dom = double(unsigned{ymd.day()});
        const int64_t doy = (date - chr::sys_days{ymd.year() / chr::January / 1}).count() + 1;
        // Negative years keep the same ordinal form: day 1 of -32767 is -32767000 + 1 = -32766999,
        // matching the Split table.
        const double ordinal = double(int64_t{y} * 1000 + doy);
        const double x = double(day);
        double sy = 0, sm = 0, sd = 0;
        cal::split(&sy, &sm, &sd, ordinal);
        const bool good = cal::year(x) == double(y) && cal::month(x) == month &&
                          cal::day_of_month(x) == dom && cal::ordinal_date(x) == ordinal &&
                          cal::weekday(x) == double(chr::weekday{date}.c_encoding() + 1) &&
                          sy == double(y) && sm == month && sd == dom;
        if (!good) failures.push_back(day);
    }
    EXPECT_TRUE(failures.empty()) << "first wrong days: " << ::testing::PrintToString(failures);
}

TEST(HostCalendar, FractionalDaysCountAsTheDayTheyFallIn) {
    struct Case {
        double value;
        Civil civil;
    };
    // The day of a value is its floor. -0.0 stays on day 0, while -1e-300 and -0.5 fall on day -1,
    // 1959-12-31. -1.5 falls on day -2. 23442.999 is still 2024-03-07.
    const Case cases[] = {
        {0.5, {1960, 1, 1, 1, 6}},
        {0.999999, {1960, 1, 1, 1, 6}},
        {-0.0, {1960, 1, 1, 1, 6}},
        {-1e-300, {1959, 12, 31, 365, 5}},
        {-0.5, {1959, 12, 31, 365, 5}},
        {-1.0, {1959, 12, 31, 365, 5}},
        {-1.5, {1959, 12, 30, 364, 4}},
        {23442.999, {2024, 3, 7, 67, 5}},
        {-138060.5, {1582, 1, 1, 1, 6}},
        {6589335.999, {20000, 12, 26, 361, 3}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << "value " << k.value);
        EXPECT_EQ(cal::day_of_month(k.value), double(k.civil.day));
        EXPECT_EQ(cal::month(k.value), double(k.civil.month));
        EXPECT_EQ(cal::year(k.value), double(k.civil.year));
        EXPECT_EQ(cal::ordinal_date(k.value), double(k.civil.year * 1000 + k.civil.day_of_year));
        EXPECT_EQ(cal::weekday(k.value), double(k.civil.weekday));
    }
}

// Days of years -32767..32767 have answers; anything else is missing.
TEST(HostCalendar, MissingAndUnplaceableDaysAnswerMissing) {
    // Bounds come from the counting reference, not from the host, so the host's edges are checked
    // independently.
    const int64_t first = day_number(-32767, 1, 1);
    const int64_t last = day_number(32767, 12, 31);
    EXPECT_EQ(cal::year(double(first)), -32767);
    EXPECT_EQ(cal::ordinal_date(double(first)), -32767000 + 1);
    EXPECT_EQ(cal::year(double(last)), 32767);
    // 32767 is odd, so it is a common year and its last ordinal is 32767365.
    EXPECT_EQ(cal::ordinal_date(double(last)), 32767365);

    // first - 0.5 floors to the last day of year -32768, and last + 1 is the first day of year
    // 32768. ±9.3e18 lies beyond int64_t's range, and 1e300 lies far beyond it.
    const double values[] = {kNaN, -kNaN, kInf, -kInf, double(first) - 0.5, double(last) + 1,
                             1e300, -1e300, 9.3e18, -9.3e18};
    for (double v : values) {
        SCOPED_TRACE(::testing::Message() << "value " << v);
        EXPECT_TRUE(std::isnan(cal::day_of_month(v)));
        EXPECT_TRUE(std::isnan(cal::ordinal_date(v)));
        EXPECT_TRUE(std::isnan(cal::month(v)));
        EXPECT_TRUE(std::isnan(cal::quarter(v)));
        EXPECT_TRUE(std::isnan(cal::weekday(v)));
        EXPECT_TRUE(std::isnan(cal::year(v)));
    }
}

TEST(HostCalendar, Split) {
    struct Case {
        double ordinal;
        double year, month, day;  // NaN: all three missing
    };
    // An ordinal is split as year * 1000 + day of year. -995 is -1 * 1000 + 5, day 5 of year -1.
    // Day 0, day 366 of a common year, day 367 and day 999 are all refused. 0.5 floors to day 0 of
    // year 0.
    const Case cases[] = {
        {2024067, 2024, 3, 7},
        {2024067.7, 2024, 3, 7},   // a fraction of a day counts as that day
        {2024366, 2024, 12, 31},
        {2023365, 2023, 12, 31},
        {1001, 1, 1, 1},
        {-995, -1, 1, 5},          // day 5 of year -1
        {-32766999, -32767, 1, 1},
        {32767365, 32767, 12, 31},
        {2023366, kNaN, kNaN, kNaN},  // past the end of a common year
        {2024367, kNaN, kNaN, kNaN},
        {2024000, kNaN, kNaN, kNaN},  // day of year 0
        {2024999, kNaN, kNaN, kNaN},
        {0.5, kNaN, kNaN, kNaN},
        {32768001, kNaN, kNaN, kNaN},  // a year std::chrono cannot hold
        {-32767999, kNaN, kNaN, kNaN},  // day 1 of year -32768
        {1e300, kNaN, kNaN, kNaN},
        {kNaN, kNaN, kNaN, kNaN},
        {kInf, kNaN, kNaN, kNaN},
        {-kInf, kNaN, kNaN, kNaN},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << "ordinal " << k.ordinal);
        // Starting at 0 means a split that leaves its outputs untouched fails the NaN
        // expectations.
        double y = 0, m = 0, d = 0;
        cal::split(&y, &m, &d, k.ordinal);
        // A NaN expected year means all three outputs must be NaN together.
        if (std::isnan(k.year)) {
            EXPECT_TRUE(std::isnan(y) && std::isnan(m) && std::isnan(d)) << y << " " << m << " " << d;
        } else {
            EXPECT_EQ(y, k.year);
            EXPECT_EQ(m, k.month);
            EXPECT_EQ(d, k.day);
        }
    }
}

TEST(HostCalendar, DateTexts) {
    calfmt::host::LocaleTexts texts = calfmt::host::english_texts();
    // Shows that a month name is cut to the 31 characters that fit, keeping its start.
    texts.month_names[0] = std::string(40, 'J');  // longer than the 31 characters that fit
    struct Case {
        double month, day, year;
        const char *month_name, *day_text, *year_text;
    };
    // Day numbers print truncated toward zero: 7.9 gives "7" and -0.5 gives "0". A year is cut to
    // its first seven digits, and a day to fifteen. A month that is out of range or fractional
    // gets an empty name. NaN and infinities leave all three texts empty.
    const Case cases[] = {
        {3, 7, 2024, "March", "7", "2024"},
        {12, 31, 19999, "December", "31", "19999"},
        {1, 1, 1582, "JJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJ", "1", "1582"},
        {0, 7.9, -44, "", "7", "-44"},
        {13, -0.5, 123456789, "", "0", "1234567"},
        {2.5, 1e20, 20000, "", "100000000000000", "20000"},
        {kNaN, kNaN, kNaN, "", "", ""},
        {kInf, -kInf, kInf, "", "", ""},
    };
    constexpr char kUntouched = 'X';
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << k.month << " " << k.day << " " << k.year);
        // Each buffer has room past its size, to see that nothing lands there.
        std::array<char, 48> month_name, day_text, year_text;
        month_name.fill(kUntouched);
        day_text.fill(kUntouched);
        year_text.fill(kUntouched);
        cal::date_texts(k.month, k.day, k.year, month_name.data(), day_text.data(), year_text.data(),
                        texts);
        EXPECT_STREQ(month_name.data(), k.month_name);
        EXPECT_STREQ(day_text.data(), k.day_text);
        EXPECT_STREQ(year_text.data(), k.year_text);
        EXPECT_EQ(month_name[32], kUntouched);
        EXPECT_EQ(day_text[16], kUntouched);
        EXPECT_EQ(year_text[8], kUntouched);
    }
}

// ---- Host kernel mechanisms ----

template <class T>
T word(const void *record, std::size_t offset) {
    // memcpy reads a value at any byte offset without alignment or aliasing trouble, as a module
    // reading raw records must.
    T value;
    std::memcpy(&value, static_cast<const unsigned char *>(record) + offset, sizeof value);
    return value;
}

// The locale chain, walked as a module walks it.
const unsigned char *const *find_locale_table(void *vector) {
    // A nonzero guard hides the table. Otherwise the walk goes root, record, then the chain of
    // nodes. It takes the first node whose r has a step1, follows step1 and step2 to the table,
    // and reaches the next node through r.
    if (word<uint64_t>(vector, CALFMT_HV_LOCALE_GUARD) != 0) return nullptr;
    auto *root = word<const void *>(vector, CALFMT_HV_LOCALE_ROOT);
    auto *record = word<const void *>(root, CALFMT_LOCALE_ROOT_RECORD);
    for (auto *node = word<const void *>(record, CALFMT_LOCALE_RECORD_NODE); node != nullptr;) {
        auto *r = word<const void *>(node, CALFMT_LOCALE_NODE_R);
        if (auto *step1 = word<const void *>(r, CALFMT_LOCALE_R_STEP1)) {
            auto *step2 = word<const void *>(step1, CALFMT_LOCALE_STEP2);
            return word<const unsigned char *const *>(step2, CALFMT_LOCALE_STEP3_TABLE);
        }
        node = word<const void *>(r, CALFMT_LOCALE_R_NEXT);
    }
    return nullptr;
}

std::string item_text(const unsigned char *item) {
    // Items are length-prefixed: the first byte is the length, so text longer than 255 bytes
    // cannot be held whole.
    return std::string(reinterpret_cast<const char *>(item + 1), item[0]);
}

TEST(HostKernel, LocaleTableAndItems) {
    HostKernel kernel;
    // The table pointer is found once and read again after every change, so the test expects the
    // kernel to update the table in place.
    const unsigned char *const *table = find_locale_table(kernel.vector());
    ASSERT_NE(table, nullptr);
    for (int item = 0; item < CALFMT_LOCALE_ITEMS; ++item) ASSERT_NE(table[item], nullptr) << item;
    EXPECT_EQ(item_text(table[CALFMT_ITEM_MONTH_NAME + 3]), "March");
    EXPECT_EQ(item_text(table[CALFMT_ITEM_MONTH_ABBREV + 12]), "DEC");
    EXPECT_EQ(item_text(table[CALFMT_ITEM_WEEKDAY_NAME + 1]), "Sunday");
    // Item 0 is present but holds empty text.
    EXPECT_EQ(item_text(table[0]), "");

    kernel.set_locale_item(CALFMT_ITEM_MONTH_NAME + 3, "M\xC3\xA4rz");
    EXPECT_EQ(item_text(table[CALFMT_ITEM_MONTH_NAME + 3]), "M\xC3\xA4rz");
    // Item MONTH_NAME + 3 is March, which is month_names[2]: item numbers count months from 1.
    EXPECT_EQ(kernel.locale().month_names[2], "M\xC3\xA4rz");
    kernel.set_locale_item(CALFMT_ITEM_WEEKDAY_NAME + 7, std::string(300, 'S'));
    // The 300-character text is stored with its length byte capped at 255.
    EXPECT_EQ(table[CALFMT_ITEM_WEEKDAY_NAME + 7][0], 255);
    kernel.remove_locale_item(CALFMT_ITEM_MONTH_ABBREV + 1);
    EXPECT_EQ(table[CALFMT_ITEM_MONTH_ABBREV + 1], nullptr);

    // set_locale restores changed items and removed ones alike.
    kernel.set_locale(calfmt::host::english_texts());
    EXPECT_EQ(item_text(table[CALFMT_ITEM_MONTH_NAME + 3]), "March");
    EXPECT_EQ(item_text(table[CALFMT_ITEM_MONTH_ABBREV + 1]), "JAN");

    kernel.set_locale_table_present(false);
    EXPECT_EQ(find_locale_table(kernel.vector()), nullptr);
    kernel.set_locale_table_present(true);
    kernel.set_locale_guard(1);
    EXPECT_EQ(find_locale_table(kernel.vector()), nullptr);
}

TEST(HostKernel, AllocatorRecordsEveryRequest) {
    HostKernel kernel;
    // The vector holds an allocator object whose first word is its allocate function; that
    // function is called with the object itself.
    void *allocator = word<void *>(kernel.vector(), CALFMT_HV_ALLOCATOR);
    auto allocate = word<calfmt_allocate_fn>(allocator, 0);

    auto *block = static_cast<unsigned char *>(allocate(allocator, 520, CALFMT_ALLOC_FLAGS));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], HostKernel::kFreshByte);
    EXPECT_EQ(block[519], HostKernel::kFreshByte);
    kernel.fail_allocations(true);
    // With failures switched on, the request still returns null and is still recorded, as
    // allocations[1] shows.
    EXPECT_EQ(allocate(allocator, 16, 7), nullptr);

    const auto allocations = kernel.allocations();
    ASSERT_EQ(allocations.size(), 2u);
    EXPECT_EQ(allocations[0].size, 520u);
    EXPECT_EQ(allocations[0].flags, CALFMT_ALLOC_FLAGS);
    EXPECT_EQ(allocations[0].block, block);
    EXPECT_EQ(allocations[1].size, 16u);
    EXPECT_EQ(allocations[1].flags, 7u);
    EXPECT_EQ(allocations[1].block, nullptr);

    kernel.reset_records();
    EXPECT_TRUE(kernel.allocations().empty());
    EXPECT_EQ(block[0], HostKernel::kFreshByte);  // the block outlives the record
}

// The services as a module reaches them: through the group table.
TEST(HostKernel, ServicesAreRecordedAndCanBeReplaced) {
    HostKernel kernel;
    // A service is reached in two steps: the group table gives a group's routine array, and that
    // array gives the routine.
    auto service = [&](int group, int routine) {
        auto *groups = word<void *const *>(kernel.vector(), CALFMT_HV_GROUP_TABLE);
        return static_cast<void *const *>(groups[group])[routine];
    };
    auto weekday = reinterpret_cast<calfmt_calendar_fn>(service(CALFMT_GROUP_CALENDAR, CALFMT_CAL_WEEKDAY));
    EXPECT_EQ(weekday(0), 6);
    kernel.override_calendar(CALFMT_CAL_WEEKDAY, [](double) { return 42.0; });
    // The pointer fetched before the override now answers 42, so overriding changes what the same
    // entry does, not the pointer a module holds.
    EXPECT_EQ(weekday(0), 42);
    kernel.remove_service(CALFMT_GROUP_CALENDAR, CALFMT_CAL_WEEKDAY);
    EXPECT_EQ(service(CALFMT_GROUP_CALENDAR, CALFMT_CAL_WEEKDAY), nullptr);
    kernel.restore_services();
    weekday = reinterpret_cast<calfmt_calendar_fn>(service(CALFMT_GROUP_CALENDAR, CALFMT_CAL_WEEKDAY));
    EXPECT_EQ(weekday(0), 6);

    auto report = reinterpret_cast<calfmt_report_error_fn>(service(CALFMT_GROUP_KERNEL, CALFMT_KERNEL_REPORT_ERROR));
    report(CALFMT_ERROR_ALLOCATION, 0);
    // Three calls: before the override, during it, and after the restore. Calls answered by the
    // override are counted too.
    EXPECT_EQ(kernel.calls(CALFMT_GROUP_CALENDAR, CALFMT_CAL_WEEKDAY), 3);
    const std::vector<std::pair<int, int>> log = {
        {CALFMT_GROUP_CALENDAR, CALFMT_CAL_WEEKDAY}, {CALFMT_GROUP_CALENDAR, CALFMT_CAL_WEEKDAY},
        {CALFMT_GROUP_CALENDAR, CALFMT_CAL_WEEKDAY}, {CALFMT_GROUP_KERNEL, CALFMT_KERNEL_REPORT_ERROR}};
    EXPECT_EQ(kernel.call_log(), log);
    ASSERT_EQ(kernel.reported_errors().size(), 1u);
    EXPECT_EQ(kernel.reported_errors()[0], (std::pair<int32_t, intptr_t>{CALFMT_ERROR_ALLOCATION, 0}));

    // A kernel's services record into it alone, whatever other kernels live.
    {
        HostKernel inner;
        // weekday belongs to the outer kernel, so this call is recorded there even while another
        // kernel is alive.
        weekday(0);
        EXPECT_EQ(inner.calls(CALFMT_GROUP_CALENDAR, CALFMT_CAL_WEEKDAY), 0);
        EXPECT_EQ(kernel.calls(CALFMT_GROUP_CALENDAR, CALFMT_CAL_WEEKDAY), 4);
    }
    weekday(0);
    EXPECT_EQ(kernel.calls(CALFMT_GROUP_CALENDAR, CALFMT_CAL_WEEKDAY), 5);
}

TEST(HostKernel, MissingWriterRightJustifiesADot) {
    HostKernel kernel;
    auto *groups = word<void *const *>(kernel.vector(), CALFMT_HV_GROUP_TABLE);
    auto write_missing = reinterpret_cast<calfmt_write_missing_fn>(
        static_cast<void *const *>(groups[CALFMT_GROUP_KERNEL])[CALFMT_KERNEL_WRITE_MISSING]);
    // The writer returns whatever status was set here, not ST_OK.
    kernel.set_missing_status(ST_INVALID_DATE);
    // Width 5 gives four blanks and a dot, and width 1 gives "." alone. Zero and negative widths
    // write nothing and leave the '~' bytes untouched.
    for (int32_t width : {5, 1, 0, -3}) {
        SCOPED_TRACE(width);
        char field[8] = "~~~~~~~";
        double value = kNaN;
        calfmt_request request{};
        request.width = width;
        request.decimals = 2;
        request.value = &value;
        request.field = field;
        EXPECT_EQ(write_missing(&request), ST_INVALID_DATE);
        const std::string want = width > 0 ? std::string(std::size_t(width - 1), ' ') + "." : "";
        EXPECT_EQ(std::string(field), want + std::string(7 - want.size(), '~'));
        // output_length echoes the requested width even when it is zero or negative.
        EXPECT_EQ(request.output_length, width);
        const HostKernel::MissingCall call = kernel.missing_calls().back();
        EXPECT_EQ(call.width, width);
        EXPECT_EQ(call.decimals, 2);
        EXPECT_TRUE(std::isnan(call.value));
    }
}

}  // namespace
