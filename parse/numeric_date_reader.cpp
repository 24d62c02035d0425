// Day, month and year in digits, in one of three orders, with a separator
// or none. The narrower widths drop the century ("07/03/24"), then the year
// ("07/03", "0703": a day of a month; year first, "24-03": a month), then all
// but the first part ("07": a day of the month, "03": a month, "24": a year).
#include "parse/digits.h"

namespace calfmt::parse {

namespace {

enum class Order { day_month_year, month_day_year, year_month_day };

Order order_of(int slot) {
    if (slot >= 42) return Order::year_month_day;
    return slot >= 14 ? Order::month_day_year : Order::day_month_year;
}

// Three parts: a whole date.
void read_three(Order order, std::string_view a, std::string_view b, std::string_view c, int32_t pivot,
                Readings &readings) {
    Reading r;
    r.kind = Kind::day;
    switch (order) {
    case Order::day_month_year: r.day = number_of(a), r.month = number_of(b), r.year = year_of(c, pivot); break;
    case Order::month_day_year: r.month = number_of(a), r.day = number_of(b), r.year = year_of(c, pivot); break;
    case Order::year_month_day: r.year = year_of(a, pivot), r.month = number_of(b), r.day = number_of(c); break;
    }
    readings.add(r);
}

// Two parts: the year is gone, or with the year first, the day.
void read_two(Order order, std::string_view a, std::string_view b, int32_t pivot, Readings &readings) {
    Reading r;
    switch (order) {
    case Order::day_month_year: r.kind = Kind::month_day, r.day = number_of(a), r.month = number_of(b); break;
    case Order::month_day_year: r.kind = Kind::month_day, r.month = number_of(a), r.day = number_of(b); break;
    case Order::year_month_day: r.kind = Kind::month, r.year = year_of(a, pivot), r.month = number_of(b); break;
    }
    readings.add(r);
}

// One part: the first.
void read_one(Order order, std::string_view a, int32_t pivot, Readings &readings) {
    Reading r;
    switch (order) {
    case Order::day_month_year: r.kind = Kind::day_of_month, r.day = number_of(a); break;
    case Order::month_day_year: r.kind = Kind::month_of_year, r.month = number_of(a); break;
    case Order::year_month_day: r.kind = Kind::year, r.year = year_of(a, pivot); break;
    }
    readings.add(r);
}

// The widest forms, "07/03/2024" and "2024-03-07", straight from their
// positions: the texts read most. False for any other shape.
bool read_widest(Order order, std::string_view s, Readings &readings) {
    if (s.size() != 10) return false;
    const char *p = s.data();
    const bool year_first = order == Order::year_month_day;
    const int32_t century = two_digits(year_first ? p : p + 6), yy = two_digits(year_first ? p + 2 : p + 8);
    const int32_t a = two_digits(year_first ? p + 5 : p), b = two_digits(year_first ? p + 8 : p + 3);
    const std::size_t gap1 = year_first ? 4 : 2, gap2 = year_first ? 7 : 5;
    if ((century | yy | a | b) < 0 || is_digit(p[gap1]) || is_digit(p[gap2])) return false;
    Reading r;
    r.kind = Kind::day;
    r.year = century * 100 + yy;
    r.day = order == Order::month_day_year ? b : year_first ? b : a;
    r.month = order == Order::month_day_year ? a : year_first ? a : b;
    readings.add(r);
    return true;
}

}  // namespace

void read_numeric_date(const ReaderContext &context, std::string_view field, Readings &readings) {
    const Order order = order_of(context.format.slot);
    const std::string_view core = core_of(field);
    if (read_widest(order, core, readings)) return;
    std::string_view runs[3];
    int count = 0;
    if (!digit_runs(core, runs, 3, count)) return;
    if (count == 3) return read_three(order, runs[0], runs[1], runs[2], context.pivot, readings);
    if (count == 2) return read_two(order, runs[0], runs[1], context.pivot, readings);
    // No separators: the parts by their lengths, the year of four digits.
    const std::string_view s = runs[0];
    switch (s.size()) {
    case 2: return read_one(order, s, context.pivot, readings);
    case 4: return read_two(order, s.substr(0, 2), s.substr(2), context.pivot, readings);
    case 6: return read_three(order, s.substr(0, 2), s.substr(2, 2), s.substr(4), context.pivot, readings);
    case 8:
        if (order == Order::year_month_day)
            return read_three(order, s.substr(0, 4), s.substr(4, 2), s.substr(6), context.pivot, readings);
        return read_three(order, s.substr(0, 2), s.substr(2, 2), s.substr(4), context.pivot, readings);
    default: return;
    }
}

}  // namespace calfmt::parse
