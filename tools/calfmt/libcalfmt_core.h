// calfmt stands on libcalfmt's core (lib/): its formatter, renderer, value
// reader and parser entry are named in the tool as its own.
#pragma once

namespace calfmt::lib {}
namespace calfmt::cli {
using namespace calfmt::lib;
}  // namespace calfmt::cli
