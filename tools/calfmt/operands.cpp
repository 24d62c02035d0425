/*
 * Decides whether command-line operands are values to render or files to read. The first overload
 * tests values with parse_value for the given kind and unit and hands that test to the second,
 * which decides; a mix of values and files ends in a usage error.
 */
#include "tools/calfmt/operands.h"

#include <sys/stat.h>

#include <algorithm>

#include "tools/calfmt/options.h"

namespace calfmt::cli {
namespace {

// Any kind of file: a pipe from a shell's <(...) or /dev/stdin counts too.
bool exists(const std::string &name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0;
}

}  // namespace

Operands classify_operands(const std::vector<std::string> &operands, bool batch, InputKind kind,
                           host::ValueUnit unit) {
    return classify_operands(operands, batch, [&](const std::string &text) {
        double value;
        return parse_value(text, kind, unit, value);
    });
}

Operands classify_operands(const std::vector<std::string> &operands, bool batch,
                           const std::function<bool(const std::string &)> &reads_as_value) {
    const auto file_like = [&](const std::string &text) {
        // A name that exists yet also reads as a value counts as a value, such as a file named
        // like a date.
        return text == "-" || (exists(text) && !reads_as_value(text));
    };
    if (batch) {
        for (const std::string &name : operands) {
            // Only a missing name that reads as a value is refused; a missing name that does not
            // is not refused here.
            if (name != "-" && !exists(name) && reads_as_value(name))
                usage_error("\"" + name +
                            "\" is not a file: with -t, --csv, --field, --append, --header or --jobs the operands are "
                            "files to read (- for standard input)");
        }
        return Operands::files;
    }
    // No operands also counts as files, which main turns into standard input.
    if (operands.empty() || std::all_of(operands.begin(), operands.end(), file_like)) return Operands::files;
    for (const std::string &text : operands) {
        if (text == "-") usage_error("\"-\" (standard input) among values: give only file names to format their lines");
        if (file_like(text))
            usage_error("\"" + text + "\" is a file, not a value: give only file names to format their lines");
    }
    return Operands::values;
}

}  // namespace calfmt::cli
