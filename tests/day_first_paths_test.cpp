// The day-first dates lay plain texts out from their pieces and rewrite the
// month-first text otherwise: the weekday date (calbasic's slot 34 and
// calstmpw's DTWKDATX) and the word date (slot 37), one driver
// (text_date.h). Both ways must give the same bytes: each routine and its
// general way alone (the style's pieces and the rewrite, put together here:
// the modules carry no routine that takes only the general way) are called
// directly, over every width, a grid of days and texts that leave the short
// way.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "basic/date_part_texts.h"
#include "testing/host_kernel.h"
#include "frame/host_services.h"
#include "testing/guarded_render.h"
#include "basic/routines.h"
#include "layouts/text_date.h"

namespace calfmt {
namespace {

// The day-first date the general way alone: the month-first text, rewritten.
template <const TextDateStyle &kStyle, DatePartTextsFn kTexts>
calfmt_status general_way(calfmt_request *r) {
    calfmt_status status;
    DatePartTexts parts;
    TextDate date;
    if (!text_date_pieces<kStyle>(r, kTexts, parts, date, status)) return status;
    put_text_date_rewritten(date, kStyle.weekday, r->field, r->width);
    return ST_OK;
}

// DTWKDATX's layout on the day it is handed (the module turns seconds into it).
calfmt_status host_layout(calfmt_request *r) {
    return text_date_layout<kWeekdayDate, DayPlace::first>(r, host_date_part_texts);
}

constexpr int kMaxWidth = 37;  // the weekday date's; the word date's is 32
constexpr int kWeekdayItem = CALFMT_ITEM_WEEKDAY_NAME + 5;  // Thursday
constexpr int kMonthItem = CALFMT_ITEM_MONTH_NAME + 9;      // September

// Days from 1582 to 20000: ends of the range, one- and two-digit days,
// Thursdays in September, and a stride through everything between.
std::vector<double> grid_of_days() {
    std::vector<double> days = {-138061, -138060, -1, 0, 15973, 16000, 23442, 3652058, 6589335};
    for (double day = -138061; day < 6589336; day += 99991) days.push_back(day);
    return days;
}

struct Texts {
    const char *name;
    void (*apply)(testing::HostKernel &);
};
const Texts kTexts[] = {
    {"english", [](testing::HostKernel &) {}},
    {"long names", [](testing::HostKernel &k) {
         k.set_locale_item(kWeekdayItem, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd");
         k.set_locale_item(kMonthItem, std::string(40, 'M'));
     }},
    {"short names", [](testing::HostKernel &k) { k.set_locale_item(kWeekdayItem, "T"); k.set_locale_item(kMonthItem, "S"); }},
    {"empty names", [](testing::HostKernel &k) { k.set_locale_item(kWeekdayItem, ""); k.set_locale_item(kMonthItem, ""); }},
    {"leading blanks", [](testing::HostKernel &k) { k.set_locale_item(kWeekdayItem, " Thu"); k.set_locale_item(kMonthItem, " Sep"); }},
    {"commas", [](testing::HostKernel &k) { k.set_locale_item(kWeekdayItem, "Th,u"); k.set_locale_item(kMonthItem, "Se,p"); }},
    {"zero byte", [](testing::HostKernel &k) { k.set_locale_item(kMonthItem, std::string_view("Se\0pt", 5)); }},
    {"no table", [](testing::HostKernel &k) { k.set_locale_table_present(false); }},
    {"odd weekday", [](testing::HostKernel &k) { k.override_calendar(CALFMT_CAL_WEEKDAY, [](double) { return 9.0; }); }},
    {"odd parts", [](testing::HostKernel &k) {
         k.override_split([](double *y, double *m, double *d, double o) {
             *y = o / 1000 - 2000;  // years from -418 to 18000: one to five digits and a sign
             *m = 9;
             *d = static_cast<double>(static_cast<long long>(o) % 140) - 20;  // negative and three-digit days
         });
     }},
    {"odd host texts", [](testing::HostKernel &k) {
         k.override_date_texts([](double, double day, double, char *month, char *day_text, char *year) {
             const int n = static_cast<int>(day) % 4;
             const char *months[] = {"September", " Sep", "S,p", ""};
             const char *days[] = {"25", "1 ", "123", ","};
             const char *years[] = {"2003", "03 ", "1234567", " 9"};
             std::snprintf(month, 32, "%s", months[n]);
             std::snprintf(day_text, 16, "%s", days[n]);
             std::snprintf(year, 8, "%s", years[n]);
         });
     }},
};

TEST(DayFirstPaths, TheShortWayEqualsTheGeneralOneAtEveryWidth) {
    struct Pair { const char *name; calfmt_routine layout, general; };
    const Pair pairs[] = {
        {"weekday date, calbasic texts", fmt_weekday_date_day_first, general_way<kWeekdayDate, fmt_date_part_texts>},
        {"weekday date, host texts", host_layout, general_way<kWeekdayDate, host_date_part_texts>},
        {"word date", fmt_word_date_day_first, general_way<kWordDate, fmt_date_part_texts>},
    };
    const std::vector<double> days = grid_of_days();
    for (const Texts &texts : kTexts) {
        testing::HostKernel kernel;
        set_host_vector(kernel.vector());
        texts.apply(kernel);
        for (const Pair &pair : pairs) {
            for (double day : days) {
                for (int width = -1; width <= kMaxWidth + 1; ++width) {
                    const testing::Rendered want = testing::render(pair.general, {day, width, 0, false});
                    const testing::Rendered got = testing::render(pair.layout, {day, width, 0, false});
                    const std::string what = std::string(texts.name) + ", " + pair.name + ", day " +
                                             std::to_string(day) + ", width " + std::to_string(width);
                    ASSERT_EQ(got.field, want.field) << what;
                    ASSERT_EQ(got.status, want.status) << what;
                    ASSERT_EQ(got.output_length, want.output_length) << what;
                    ASSERT_TRUE(got.guards_intact && want.guards_intact) << what;
                }
            }
        }
    }
}

}  // namespace
}  // namespace calfmt
