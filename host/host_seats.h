// Where a service finds the host it serves. The services are plain C
// functions a module calls without a context argument, so every host takes
// one of a fixed number of seats while it lives, and each seat has its own
// copy of every service that reads its host: the copy for seat N reads the
// host at seat N. Hosts alive at once (libcalfmt's formatters, the testing
// host beside a production one) so keep their own texts, missing text and
// records while they render on any threads. A host past the last seat is
// refused.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <utility>

namespace calfmt::host {

class Host;

// Hosts that may be alive at once.
inline constexpr std::size_t kHostSeats = 32;

struct NoHostSeat : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class HostSeats {
public:
    // The host at seat N, null when none: one load, on every call of a
    // service that reads its host.
    template <std::size_t N>
    static Host *host_at() {
        static_assert(N < kHostSeats);
        return hosts_[N].load(std::memory_order_acquire);
    }

private:
    friend class HostSeat;
    // Puts `host` in a free seat and gives the seat's number; throws
    // NoHostSeat when every seat is taken.
    static std::size_t take(Host &host);
    // The seat is free for the next host.
    static void leave(std::size_t seat);

    static inline constinit std::array<std::atomic<Host *>, kHostSeats> hosts_{};
};

// The seat a host holds from its construction to its destruction.
class HostSeat {
public:
    explicit HostSeat(Host &host) : number_(HostSeats::take(host)) {}
    ~HostSeat() { HostSeats::leave(number_); }
    HostSeat(const HostSeat &) = delete;
    HostSeat &operator=(const HostSeat &) = delete;

    std::size_t number() const { return number_; }

private:
    std::size_t number_;
};

// The copy for seat `seat` of a service that reads its host. `Service` has
// `template <std::size_t N> static R call(...)`, which finds its host with
// HostSeats::host_at<N>(); every seat's copy is made at compile time.
template <class Service>
auto service_at(std::size_t seat) {
    static constexpr auto copies = []<std::size_t... N>(std::index_sequence<N...>) {
        return std::array{&Service::template call<N>...};
    }(std::make_index_sequence<kHostSeats>());
    return copies[seat];
}

}  // namespace calfmt::host
