// Hosts whose services know which host they serve. The date-texts and
// missing-value services are plain C functions without a context argument,
// so each host of the pool gets its own pair: the functions of pool entry N
// read entry N's host. Formatters with different names or missing texts may
// then render at the same time. The pool is fixed; a host past it is refused.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <memory>

#include "host/host.h"

namespace calfmt::lib {

// Hosts that may be alive at once.
inline constexpr std::size_t kHostPool = 32;

class PooledHost {
public:
    // Throws PoolExhausted when every entry is taken.
    PooledHost();
    ~PooledHost();
    PooledHost(const PooledHost &) = delete;
    PooledHost &operator=(const PooledHost &) = delete;

    host::Host &host() { return *host_; }

private:
    std::size_t entry_;
    std::unique_ptr<host::Host> host_;
};

struct PoolExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace calfmt::lib
