// Several threads render through one bound module at once, each with its own
// requests and values, as a host may. The modules keep no state but the host
// vector, so every thread must get its own text; under the thread sanitizer
// this is also the race check.
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/support.h"

namespace calfmt::test {
namespace {

constexpr int kSlashDate = 3;        // dd/mm/yyyy at width 10
constexpr int kAbbrevDate = 1;       // dd-MMM-yyyy at width 11
constexpr int kThreads = 8;
constexpr int kDatesPerThread = 200;

struct Date {
    int year;
    unsigned month;
    unsigned day;
};

// A different date for every thread and step, spread over the years 1600..2399.
Date date_for(int thread, int step) {
    const int n = thread * kDatesPerThread + step;
    return {1600 + (n * 7) % 800, static_cast<unsigned>(n % 12) + 1, static_cast<unsigned>(n % 28) + 1};
}

using ThreadsTest = BasicModuleTest;

TEST_F(ThreadsTest, ConcurrentCallsWithDistinctRequestsEachGetTheirOwnText) {
    const host::LocaleTexts texts = kernel.locale();  // read once, before the threads start
    std::vector<std::vector<std::string>> faults(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int step = 0; step < kDatesPerThread; ++step) {
                const Date d = date_for(t, step);
                const double value = day_of(d.year, d.month, d.day);
                char want[16];
                const bool abbrev = (t + step) % 2 == 1;
                if (abbrev) {
                    std::snprintf(want, sizeof want, "%02u-%.3s-%04d", d.day,
                                  texts.month_abbrevs[d.month - 1].c_str(), d.year);
                } else {
                    std::snprintf(want, sizeof want, "%02u/%02u/%04d", d.day, d.month, d.year);
                }
                const int n = abbrev ? kAbbrevDate : kSlashDate;
                const Rendered r = testing::render(slot(n), {value, abbrev ? 11 : 10, 0, true});
                if (r.field != want || r.status != ST_OK || !r.guards_intact || !r.request_intact) {
                    faults[static_cast<size_t>(t)].push_back("slot " + std::to_string(n) + " day " +
                                                            std::to_string(value) + ": '" + r.field +
                                                            "', want '" + want + "'");
                }
            }
        });
    }
    for (std::thread &thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (const std::string &fault : faults[static_cast<size_t>(t)]) ADD_FAILURE() << "thread " << t << ": " << fault;
    }
}

}  // namespace
}  // namespace calfmt::test
