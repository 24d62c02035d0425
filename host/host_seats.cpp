/*
 * Hands each host the lowest free seat, claimed by compare-exchange so hosts built at once on
 * different threads never share one; leaving stores null again.
 */
#include "host/host_seats.h"

#include <string>

namespace calfmt::host {

std::size_t HostSeats::take(Host &host) {
    for (std::size_t seat = 0; seat < kHostSeats; ++seat) {
        Host *free = nullptr;
        // Claims the seat only while it still holds null; a seat taken meanwhile leaves `free`
        // overwritten, and the loop moves on to the next seat.
        if (hosts_[seat].compare_exchange_strong(free, &host, std::memory_order_acq_rel)) return seat;
    }
    throw NoHostSeat("every one of the " + std::to_string(kHostSeats) + " host seats is taken");
}

void HostSeats::leave(std::size_t seat) { hosts_[seat].store(nullptr, std::memory_order_release); }

}  // namespace calfmt::host
