// What the operands after the options are: values to render, or files whose
// lines are rendered ("-" is standard input).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lib/values.h"
#include "tools/calfmt/libcalfmt_core.h"

namespace calfmt::cli {

enum class Operands { values, files };

// Files when a batch option is given (`batch`), when there are none (then
// standard input is read), or when every one is "-" or an existing file and
// none reads as a value; values otherwise. Calls usage_error for a mix the
// user cannot have meant: a file among values, or with a batch option an
// operand that is no file but reads as a value.
Operands classify_operands(const std::vector<std::string> &operands, bool batch, InputKind kind,
                           host::ValueUnit unit);
// The same where `reads_as_value` says what a value is (--parse: a text of the format).
Operands classify_operands(const std::vector<std::string> &operands, bool batch,
                           const std::function<bool(const std::string &)> &reads_as_value);

}  // namespace calfmt::cli
