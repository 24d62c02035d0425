/*
 * Gives each host in the pool its own pair of date-texts and missing-value service functions,
 * because those C callbacks take no context argument. There is one template instantiation per
 * entry. A PooledHost claims a free entry in g_taken, publishes its host in g_hosts, and writes
 * that entry's function pointers into its service tables. On every call those functions read
 * g_hosts[N]. The destructor undoes these steps in reverse order.
 */
#include "lib/host_pool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "host/calendar.h"

namespace calfmt::lib {
namespace {

// A null entry means no host is there, so the services fall back to the built-in English texts and
// ".".
std::array<std::atomic<host::Host *>, kHostPool> g_hosts{};
std::array<std::atomic<bool>, kHostPool> g_taken{};

template <std::size_t N>
void date_texts(double month, double day, double year, char *month_name32, char *day_text16, char *year_text8) {
    // This acquire load pairs with the constructor's release store, so the service sees a fully
    // built host.
    const host::Host *h = g_hosts[N].load(std::memory_order_acquire);
    host::calendar::date_texts(month, day, year, month_name32, day_text16, year_text8,
                               h != nullptr ? h->locale() : host::english_texts());
}

// As the production writer, with this entry's missing text.
template <std::size_t N>
calfmt_status write_missing(calfmt_request *request) {
    const host::Host *h = g_hosts[N].load(std::memory_order_acquire);
    return host::write_missing_text(request, h != nullptr ? h->missing_text() : std::string_view("."));
}

struct Services {
    calfmt_date_texts_fn date_texts;
    calfmt_write_missing_fn write_missing;
};

template <std::size_t... N>
constexpr std::array<Services, kHostPool> make_services(std::index_sequence<N...>) {
    return {Services{&date_texts<N>, &write_missing<N>}...};
}
// Built at compile time: entry N holds date_texts<N> and write_missing<N>.
constexpr std::array<Services, kHostPool> kServices = make_services(std::make_index_sequence<kHostPool>());

}  // namespace

PooledHost::PooledHost() : entry_(kHostPool), host_(std::make_unique<host::Host>()) {
    for (std::size_t i = 0; i < kHostPool; ++i) {
        bool free = false;
        // The compare-exchange takes the entry only while it is free, so two constructors racing
        // never claim the same one.
        if (g_taken[i].compare_exchange_strong(free, true)) {
            entry_ = i;
            break;
        }
    }
    if (entry_ == kHostPool)
        throw PoolExhausted("too many formatters open at once (at most " + std::to_string(kHostPool) +
                            " sets of names; a locale with stand-alone names takes two)");
    g_hosts[entry_].store(host_.get(), std::memory_order_release);
    host_->services(CALFMT_GROUP_CALENDAR)[CALFMT_CAL_DATE_TEXTS] = host::service_word(kServices[entry_].date_texts);
    host_->services(CALFMT_GROUP_KERNEL)[CALFMT_KERNEL_WRITE_MISSING] = host::service_word(kServices[entry_].write_missing);
}

PooledHost::~PooledHost() {
    if (entry_ == kHostPool) return;
    // Clears the pointer before freeing the host, so a late call reads null rather than a freed
    // host. The entry is freed only after that.
    g_hosts[entry_].store(nullptr, std::memory_order_release);
    host_.reset();
    g_taken[entry_].store(false, std::memory_order_release);
}

}  // namespace calfmt::lib
