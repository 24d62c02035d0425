// calfmt's command line: what it asks for, read with CLI11.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace calfmt::cli {

struct Options {
    std::string format;              // -f: slot, routine name or format name (a comma list with --widths)
    std::optional<int> width;        // -w: the format's natural width when absent
    int decimals = 0;                // -d
    bool no_validate = false;        // render widths and decimals outside the bounds too
    std::string input = "auto";      // auto, days, seconds or iso
    std::vector<std::string> values; // none: batch mode on stdin
    bool list = false;
    bool json = false;
    bool all = false;
    bool widths = false;
    std::string separator;           // -t: one character
    int field = 0;                   // --field N (1-based)
    bool append = false;
    bool header = false;
    int jobs = 0;                    // 0: all cores for a large regular file, else one
    std::string modules;             // --modules DIR
    std::string locale;              // --locale NAME (ICU)
    bool no_progress = false;
};

// Reads argv. Help and version print and exit 0; a usage error prints one
// line and a hint and exits 2.
Options parse_options(int argc, char **argv);

// A usage error found after parsing: one line, the hint, exit 2.
[[noreturn]] void usage_error(const std::string &message);

}  // namespace calfmt::cli
