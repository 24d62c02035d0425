// Parse mode's one step: a text in the format read back to its day and
// written out as an ISO date, a number of days or seconds, or the day
// rendered again in another format. Batch mode calls it for every line,
// from any number of threads at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/parsing.h"
#include "lib/renderer.h"
#include "tools/calfmt/libcalfmt_core.h"

namespace calfmt::cli {

// What a day that was read becomes.
enum class ParsedOutput { iso, days, seconds, format };

class LineParser {
public:
    // `again` renders the day for ParsedOutput::format (in its format's
    // unit: `again_seconds` when that is seconds) and is null otherwise.
    // `missing` is what a missing text becomes, except with `again`, which
    // shows a missing value as its format does.
    // `kind`: what the text names follows its day, after a blank.
    LineParser(TextParser parser, ParsedOutput output, std::string missing, const Renderer *again,
               bool again_seconds, bool kind = false);

    // Appends what `text` becomes to `out` and returns an empty string; for
    // a text that gives no day (or whose day cannot be shown again), appends
    // asterisks instead and returns why. `cut`: the text was longer than
    // what the caller kept of it.
    std::string field(std::string_view text, bool cut, Buffer &out) const;

    // Whether `text` reads as a text of the format (or the missing text):
    // operands that do are values, not file names.
    bool reads(std::string_view text) const;

private:
    void fail(Buffer &out) const;

    TextParser parser_;
    ParsedOutput output_;
    std::string missing_;
    const Renderer *again_;
    bool again_seconds_;
    bool kind_;
};

// The ISO date (YYYY-MM-DD, the year in four digits or more) of a day
// counted from 1960-01-01, appended to `out`.
void append_iso_date(int32_t day, Buffer &out);

}  // namespace calfmt::cli
