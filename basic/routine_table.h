#pragma once

#include <cstdint>

namespace calfmt {

// The entry routine the module descriptor points to; the request kind is not used.
void *basic_entry(int32_t request_kind);

}  // namespace calfmt
