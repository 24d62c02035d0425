// calfmt --parse: texts in a format read back to their days, given as
// operands or as the lines (or fields) of files, with the options of
// rendering's batch mode.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/calfmt/batch.h"
#include "lib/formats.h"
#include "lib/formatter.h"
#include "tools/calfmt/options.h"
#include "tools/calfmt/libcalfmt_core.h"

namespace calfmt::cli {

// The parse-only options without --parse, and what --parse cannot go with;
// one line and exit 2. Called before anything is loaded.
void check_parse_usage(const Options &o);

// Reads the operands (values) or the inputs (files, standard input) and
// writes what each text gives. `batch` holds the batch options as rendering
// has them; `open_output` opens -o's file once the usage is known good,
// given the files read (none when the operands are texts).
// Returns the exit status: 1 when any text gave no day.
int run_parse(const Options &o, Formatter &formatter, const FormatInfo &format, BatchOptions batch,
              const std::function<void(const std::vector<std::string> &)> &open_output);

}  // namespace calfmt::cli
