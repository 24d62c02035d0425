// What the names have to say about a format (a text cut at every width, two
// names that show alike), handed to the caller to pass on.
#pragma once

#include <functional>
#include <string>

namespace calfmt::lib {

// Null: nothing is said.
using Warn = std::function<void(const std::string &)>;

}  // namespace calfmt::lib
