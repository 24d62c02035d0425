/*
 * Writes a whole buffer, looping over partial writes and retrying on EINTR, and keeps the errno of
 * the first failed write to standard output in an atomic.
 */
#include "tools/calfmt/write_all.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace calfmt::cli {
namespace {
std::atomic<int> g_output_error{0};
}  // namespace

int output_error() { return g_output_error.load(std::memory_order_relaxed); }

bool write_all(int fd, const char *p, std::size_t n) {
    while (n > 0) {
        const ssize_t written = ::write(fd, p, n);
        if (written < 0) {
            if (errno == EINTR) continue;
            if (fd == 1) {
                int none = 0;
                // Swaps in errno only while the stored value is still 0, so later failures leave
                // the first one in place.
                g_output_error.compare_exchange_strong(none, errno, std::memory_order_relaxed);
            }
            return false;
        }
        p += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace calfmt::cli
