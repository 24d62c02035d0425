// calfmt's command line: what it asks for, read with CLI11.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace calfmt::cli {

struct Options {
    std::string format;              // -f: slot, routine name or format name (a comma list with --widths)
    std::optional<int> width;        // -w: the format's default width (in the locale) when absent
    int decimals = 0;                // -d
    bool no_validate = false;        // render widths and decimals outside the bounds too
    std::string input = "auto";      // auto, days, seconds or iso
    std::vector<std::string> operands; // values, or files whose lines are read (none: standard input)
    bool list = false;
    bool json = false;
    bool all = false;
    bool widths = false;
    std::string separator;           // -t: one character ("\t" for a tab)
    bool csv = false;                // --csv: fields by the CSV quoting rules (-t , unless -t says otherwise)
    std::string field;               // --field: numbers from 1 and header names, comma-separated; empty: 1
    bool append = false;
    bool header = false;
    std::optional<int> jobs;         // -j: absent: all cores for a large regular file, else one
    std::optional<std::string> output;  // -o FILE: written whole or not at all
    bool trim = false;               // --trim: no blanks around a rendered field
    std::optional<std::string> missing;  // --missing TEXT: what a missing value becomes
    int max_errors = 100;            // --max-errors: messages listed before they are only counted
    std::string modules;             // --modules DIR
    std::string locale;              // --locale NAME (ICU)
    bool no_progress = false;
    // --parse: texts in the format are read back to their days.
    bool parse = false;
    std::optional<int> pivot;        // --pivot YEAR: two-digit years read as YEAR..YEAR+99
    bool lenient = false;            // --lenient: blanks around a text and a few widths tried
    std::string to;                  // --to: iso (the default), days, seconds or a FORMAT to render again in
    std::optional<int> to_width;     // --to-width: that FORMAT's width (default: its default width)
};

// Reads argv. Help and version print and exit 0; a usage error prints one
// line and a hint and exits 2.
Options parse_options(int argc, char **argv);

// Whether any option of batch mode is given (-t, --csv, --field, --append, --header, --jobs).
bool batch_options(const Options &o);

// A usage error found after parsing: one line, the hint, exit 2.
[[noreturn]] void usage_error(const std::string &message);

}  // namespace calfmt::cli
