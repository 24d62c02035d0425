// Finding a format by what the user typed.
#pragma once

#include <string_view>

#include "core/format_catalog.h"

namespace calfmt::lib {

using host::FormatInfo;

// A calbasic slot number (1..64), a routine name with or without "fmt_"
// (the first slot that carries it), or DTWKDATX / DTDATE; any case. Null
// when nothing matches.
const FormatInfo *find_format(std::string_view text);

}  // namespace calfmt::lib
