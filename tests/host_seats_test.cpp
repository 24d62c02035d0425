// The services a module calls without a context argument find their host by
// the seat it holds: hosts alive at once, a testing host among them, answer
// each with their own texts, on any threads; past the last seat a host is
// refused, and a freed seat serves the next host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"
#include "host/host_seats.h"
#include "tests/support.h"

namespace calfmt::test {
namespace {

// What the host's own missing-value writer puts into a field of `width`.
std::string missing_field(host::Host &host, int32_t width) {
    const auto writer = reinterpret_cast<calfmt_write_missing_fn>(
        host.services(CALFMT_GROUP_KERNEL)[CALFMT_KERNEL_WRITE_MISSING]);
    std::string field(static_cast<std::size_t>(width), '~');
    double value = kNaN;
    calfmt_request request{};
    request.width = width;
    request.value = &value;
    request.field = field.data();
    EXPECT_EQ(writer(&request), ST_OK);
    return field;
}

// The month name the host's own date-texts service gives for March.
std::string march(host::Host &host) {
    const auto texts = reinterpret_cast<calfmt_date_texts_fn>(
        host.services(CALFMT_GROUP_CALENDAR)[CALFMT_CAL_DATE_TEXTS]);
    char month[32] = {}, day[16] = {}, year[8] = {};
    texts(3, 7, 2024, month, day, year);
    return month;
}

host::LocaleTexts with_march(const std::string &name) {
    host::LocaleTexts texts = host::english_texts();
    texts.month_names[2] = name;
    return texts;
}

TEST(HostSeats, HostsAliveAtOnceAnswerWithTheirOwnTexts) {
    const struct {
        const char *missing;
        const char *march;
    } kHosts[] = {{"n/a", "MAERZ"}, {"-", "MARS"}, {"", "MARZO"}};
    std::vector<std::unique_ptr<host::Host>> hosts;
    for (const auto &h : kHosts) {
        hosts.push_back(std::make_unique<host::Host>());
        hosts.back()->set_missing_text(h.missing);
        hosts.back()->set_locale(with_march(h.march));
    }
    HostKernel kernel;  // a testing host among them, with the default texts
    for (std::size_t i = 0; i < std::size(kHosts); ++i) {
        SCOPED_TRACE(kHosts[i].missing);
        EXPECT_EQ(missing_field(*hosts[i], 5), right_justified(kHosts[i].missing, 5));
        EXPECT_EQ(march(*hosts[i]), kHosts[i].march);
    }
    EXPECT_EQ(missing_field(kernel, 5), "    .");
    EXPECT_EQ(march(kernel), "March");
}

TEST(HostSeats, PastTheLastSeatAHostIsRefusedUntilOneEnds) {
    std::vector<std::unique_ptr<host::Host>> hosts;
    try {
        while (hosts.size() <= host::kHostSeats) hosts.push_back(std::make_unique<host::Host>());
        FAIL() << "host " << hosts.size() + 1 << " was seated";
    } catch (const host::NoHostSeat &) {
    }
    EXPECT_EQ(hosts.size(), host::kHostSeats);  // the test binary holds no other host
    EXPECT_THROW(HostKernel(), host::NoHostSeat);

    const std::size_t freed = 7;
    hosts[freed].reset();
    hosts[freed] = std::make_unique<host::Host>();
    hosts[freed]->set_missing_text("again");
    EXPECT_EQ(missing_field(*hosts[freed], 5), "again");
    EXPECT_EQ(missing_field(*hosts[freed + 1], 5), "    .");
}

// Hosts made, used and ended on many threads at once: each thread's host
// answers with its own missing text (under the thread sanitizer, also the
// race check of taking and leaving seats).
TEST(HostSeats, HostsMadeOnManyThreadsKeepTheirOwnTexts) {
    constexpr int kThreads = 8, kRounds = 50;
    std::vector<std::string> faults(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&faults, t] {
            const std::string mine = std::to_string(t);
            for (int round = 0; round < kRounds; ++round) {
                host::Host host;
                host.set_missing_text(mine);
                const std::string field = missing_field(host, 3);
                if (field != right_justified(mine, 3)) faults[static_cast<std::size_t>(t)] += "'" + field + "' ";
            }
        });
    }
    for (std::thread &thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[static_cast<std::size_t>(t)], "") << "thread " << t;
}

}  // namespace
}  // namespace calfmt::test
