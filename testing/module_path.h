// Where the tests, fuzzers and benchmarks find the built modules. Never
// linked into the product: the product's search is libcalfmt's
// (lib/module_search.h), which knows no build tree by its path.
#pragma once

#include <string>

namespace calfmt::testing {

// $CALFMT_MODULES/<name>.so when set (as ctest sets it), else the build
// tree's module directory. `name` is "calbasic", "calstmpw" or "calstmpd".
std::string module_path(const std::string &name);

}  // namespace calfmt::testing
