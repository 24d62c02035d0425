// The numeric dates' road for the full width with a four-digit year against
// their general layout, byte for byte: for every date of the calendar at the
// full width, and at every width from -1 to one past the full width over a
// grid of parts that includes the host's odd answers. The layout is
// header-only and called directly; numeric_dates_test.cpp holds the general
// layout to its golden texts through the module.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "basic/numeric_date_layout.h"

namespace calfmt {
namespace {

struct Shape {
    DateOrder order;
    char separator;  // 0: none
};

// Every order with each separator a routine uses, and none.
std::vector<Shape> all_shapes() {
    std::vector<Shape> shapes;
    for (DateOrder order : {kDayMonthYear, kMonthDayYear, kYearMonthDay}) {
        for (char separator : {'/', ' ', ':', '-', '.', '\0'}) shapes.push_back({order, separator});
    }
    return shapes;
}

std::string describe(const Shape &shape, int32_t width, double year, double month, double day) {
    return "order " + std::to_string(shape.order.first) + std::to_string(shape.order.second) +
           std::to_string(shape.order.third) + " separator '" + std::string(1, shape.separator) + "' width " +
           std::to_string(width) + " parts " + std::to_string(year) + " " + std::to_string(month) + " " +
           std::to_string(day);
}

// Both layouts into guarded buffers; the mismatches seen so far are counted
// and the first few described, so a run over millions of dates stays quick.
class Comparison {
public:
    void compare(const Shape &shape, int32_t width, double year, double month, double day) {
        char road[kBuffer], general[kBuffer];
        std::memset(road, kFill, sizeof road);
        std::memset(general, kFill, sizeof general);
        lay_out_date(road + kGuard, width, year, month, day, shape.order, shape.separator);
        lay_out_date_general(general + kGuard, width, year, month, day, shape.order, shape.separator);
        ++compared_;
        if (std::memcmp(road, general, sizeof road) == 0) return;
        if (++mismatches_ <= 5) {
            ADD_FAILURE() << describe(shape, width, year, month, day) << ": road \""
                          << std::string(road, sizeof road) << "\" general \"" << std::string(general, sizeof general)
                          << "\"";
        }
    }

    long compared() const { return compared_; }
    long mismatches() const { return mismatches_; }

private:
    // Guard bytes on both sides of the widest field compared.
    static constexpr int kGuard = 8;
    static constexpr int kBuffer = kGuard + 12 + kGuard;
    static constexpr char kFill = '~';
    long compared_ = 0;
    long mismatches_ = 0;
};

TEST(NumericDateLayout, FullWidthRoadMatchesTheGeneralLayoutForEveryDate) {
    // Days 1 to 31 of every month from 1582 to 20000: every date of the
    // calendar and a few that do not exist, which the layout writes all the same.
    const std::vector<Shape> shapes = all_shapes();
    Comparison comparison;
    for (int year = 1582; year <= 20000; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= 31; ++day) {
                for (const Shape &shape : shapes) {
                    if (shape.separator != '/' && shape.separator != 0) continue;  // the others differ in one byte
                    comparison.compare(shape, full_date_width(shape.separator), year, month, day);
                }
            }
        }
    }
    EXPECT_EQ(comparison.mismatches(), 0) << "of " << comparison.compared();
}

TEST(NumericDateLayout, EveryWidthMatchesTheGeneralLayoutOverAGridOfParts) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Years of the calendar and around the four-digit road's ends, and what a
    // host may answer oddly: fractions, negatives, parts beyond 32 bits, missing.
    const double years[] = {1582, 1600, 1999, 2000, 2024, 9999, 10000, 19999, 20000, 999, 999.9, 1000, 1000.5,
                            9999.99, 100, 99, 5, 0, -0.5, -5, -123, 123456, 2147483647, 2147483648.0, 1e300, -1e300,
                            inf, nan};
    const double parts[] = {1, 7, 9.99, 10, 12, 31, 0, 0.5, 99, 99.99, 100, 123, 1234, 12345, -0.5, -1, -9, -10,
                            -123, 2147483648.0, -2147483649.0, -inf, nan};
    const std::vector<Shape> shapes = all_shapes();
    Comparison comparison;
    for (const Shape &shape : shapes) {
        for (int32_t width = -1; width <= full_date_width(shape.separator) + 1; ++width) {
            for (double year : years) {
                for (double month : parts) {
                    for (double day : parts) comparison.compare(shape, width, year, month, day);
                }
            }
        }
    }
    EXPECT_EQ(comparison.mismatches(), 0) << "of " << comparison.compared();
}

}  // namespace
}  // namespace calfmt
