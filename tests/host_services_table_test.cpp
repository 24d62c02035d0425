// The host guide's table of which services and locale items each format
// uses, checked against a recording: every format rendered at every width
// of its range over dates of every month and weekday, the range's edges, a
// day beyond it and a missing value, through the testing host that logs
// each service call. A family of locale items counts as read when putting
// other texts into those items (the date-texts service keeping its English
// names) changes what the format shows.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/calendar.h"
#include "tests/every_format.h"

namespace calfmt::test {
namespace {

struct Usage {
    std::set<std::string> services;  // "164/9"
    std::set<std::string> items;     // "90..101"
    bool operator==(const Usage &) const = default;
};

std::string join(const std::set<std::string> &parts) {
    std::string text;
    for (const std::string &p : parts) text += (text.empty() ? "" : " ") + p;
    return text.empty() ? "-" : text;
}

struct Family {
    const char *items;  // as the guide writes them
    int first;          // item numbers first..first + count - 1
    int count;
};
constexpr Family kFamilies[] = {
    {"90..101", CALFMT_ITEM_MONTH_NAME + 1, 12},
    {"102..113", CALFMT_ITEM_MONTH_ABBREV + 1, 12},
    {"114..120", CALFMT_ITEM_WEEKDAY_NAME + 1, 7},
};

std::vector<double> values_of(const host::FormatInfo &f) {
    std::vector<double> days;
    for (int i = 0; i < 12; ++i) days.push_back(day_of(2024, static_cast<unsigned>(i + 1), 7));
    for (int i = 0; i < 7; ++i) days.push_back(k7Mar2024 + i);
    days.insert(days.end(), {kFirstDay, kLastDay, kLastDay + 1, k31Dec19999, kNaN});
    if (f.unit == host::ValueUnit::days) return days;
    for (double &d : days) d = d * 86400 + 13 * 3600 + 5 * 60 + 9;
    return days;
}

// Everything the format shows over its widths and values.
std::string render_all(calfmt_routine routine, const host::FormatInfo &f) {
    std::string shown;
    for (int32_t width = f.min_width; width <= f.max_width; ++width)
        for (double value : values_of(f)) shown += testing::render(routine, {value, width, 0, false}).field + "|";
    return shown;
}

Usage record(const host::FormatInfo &f) {
    Usage usage;
    std::string plain;
    {
        HostKernel kernel;
        EveryFormat formats(kernel);
        std::string why;
        calfmt_routine routine = formats.routine(f, why);
        if (routine == nullptr) throw std::runtime_error(why);
        kernel.reset_records();
        plain = render_all(routine, f);
        for (const auto &[group, number] : kernel.call_log())
            usage.services.insert(std::to_string(group) + "/" + std::to_string(number));
    }
    for (const Family &family : kFamilies) {
        HostKernel kernel;
        kernel.override_date_texts([](double m, double d, double y, char *name, char *day, char *year) {
            host::calendar::date_texts(m, d, y, name, day, year, host::english_texts());
        });
        for (int item = family.first; item < family.first + family.count; ++item)
            kernel.set_locale_item(item, "Qqqqqqqqq");
        EveryFormat formats(kernel);
        std::string why;
        if (render_all(formats.routine(f, why), f) != plain) usage.items.insert(family.items);
    }
    return usage;
}

// The guide's rows: "| 3 | ... 164/9 ..., 164/21 ... | 102..113 ... |", the
// format in the first column (a slot or a timestamp format's name).
std::map<std::string, Usage> guide_table() {
    std::ifstream in(CALFMT_HOST_GUIDE);
    std::map<std::string, Usage> rows;
    const std::regex row(R"(^\| *(\d+|DTWKDATX|DTDATE) *\|[^|]*\|([^|]*)\|([^|]*)\|)");
    const std::regex service(R"(\b\d+/\d+\b)");
    const std::regex items(R"(\b\d+\.\.\d+\b)");
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, row)) continue;
        Usage &usage = rows[m[1]];
        const std::string services = m[2], read = m[3];
        for (auto it = std::sregex_iterator(services.begin(), services.end(), service); it != std::sregex_iterator(); ++it)
            usage.services.insert(it->str());
        for (auto it = std::sregex_iterator(read.begin(), read.end(), items); it != std::sregex_iterator(); ++it)
            usage.items.insert(it->str());
    }
    return rows;
}

std::string key_of(const host::FormatInfo &f) { return f.slot > 0 ? std::to_string(f.slot) : std::string(f.name); }

TEST(HostServicesTableTest, GuideTableMatchesTheRecordedCalls) {
    const std::map<std::string, Usage> guide = guide_table();
    for (const host::FormatInfo &f : host::kFormats) {
        const Usage recorded = record(f);
        const auto found = guide.find(key_of(f));
        if (found == guide.end()) {
            ADD_FAILURE() << "the host guide has no row for " << key_of(f) << "; recorded: services "
                          << join(recorded.services) << ", items " << join(recorded.items);
            continue;
        }
        EXPECT_EQ(join(found->second.services), join(recorded.services)) << key_of(f) << " " << f.name;
        EXPECT_EQ(join(found->second.items), join(recorded.items)) << key_of(f) << " " << f.name;
    }
    EXPECT_EQ(guide.size(), std::size(host::kFormats)) << "rows for formats that do not exist";
}

}  // namespace
}  // namespace calfmt::test
