// calfmt: loads the calfmt modules through the production host, as a host
// kernel does, and renders values given on the command line, or the lines
// of files or of standard input, one field per value.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/calfmt/batch.h"
#include "tools/calfmt/error_report.h"
#include "lib/formats.h"
#include "lib/formatter.h"
#include "tools/calfmt/operands.h"
#include "tools/calfmt/options.h"
#include "tools/calfmt/output_file.h"
#include "tools/calfmt/parse_mode.h"
#include "lib/renderer.h"
#include "tools/calfmt/tables.h"
#include "tools/calfmt/value_reason.h"
#include "lib/values.h"
#include "tools/calfmt/libcalfmt_core.h"
#include "tools/calfmt/write_all.h"

namespace calfmt::cli {
namespace {

// More threads than this would only wait on the reader and the writer.
constexpr int kMaxJobs = 1024;

// Only the three exact spellings choose a kind; any other text, the empty string included, means
// automatic detection.
InputKind input_kind(const std::string &text) {
    if (text == "days") return InputKind::days;
    if (text == "seconds") return InputKind::seconds;
    if (text == "iso") return InputKind::iso;
    return InputKind::automatic;
}

const FormatInfo &format_named(const std::string &text) {
    const FormatInfo *format = find_format(text);
    if (format == nullptr) usage_error("no format \"" + text + "\" (calfmt --list shows them)");
    return *format;
}

// Splits on commas: for "a,b" it looks up "a", then "b"; for the last item comma is npos, so
// substr takes the rest. Each name must exist or format_named stops with a usage error.
std::vector<const FormatInfo *> format_list(const std::string &text) {
    std::vector<const FormatInfo *> formats;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        formats.push_back(&format_named(text.substr(start, comma - start)));
        if (comma == std::string::npos) return formats;
        start = comma + 1;
    }
}

// Everything the options alone show to make no sense; one line and exit 2.
void check_usage(const Options &o) {
    // The checks run in order and the first that fails decides the one message shown.
    if (o.json && !o.list) usage_error("--json goes with --list");
    if (o.list && (o.all || o.widths || !o.operands.empty())) usage_error("--list takes no values");
    if (o.all && o.operands.size() != 1) usage_error("--all shows one VALUE");
    if (o.widths && o.operands.size() != 1) usage_error("--widths shows one VALUE");
    if (o.widths && !o.all && o.format.empty()) usage_error("--widths needs -f FORMAT or --all");
    if (!o.list && !o.all && o.format.empty()) usage_error("no format: give -f FORMAT (calfmt --list shows them)");
    // batch_options(o) is true when any batch-only option is set; a list or a table has no lines
    // for them to act on.
    if (batch_options(o) && (o.list || o.all || o.widths))
        usage_error("-t, --csv, --field, --append, --header and --jobs are for batch mode");
    if (o.width && (o.list || o.all || o.widths))
        usage_error("-w goes with -f alone: --list, --all and --widths choose the widths themselves");
    // "\\t" is the two characters backslash and t, taken as the spelling of a tab; every other
    // separator must be a single character.
    if (o.separator.size() > 1 && o.separator != "\\t") usage_error("the separator is one character");
    if (o.separator == "\n" || o.separator == "\r") usage_error("the separator cannot be a line break");
    if (o.csv && o.separator == "\"") usage_error("with --csv the separator cannot be the quote");
    // Without a separator a line is one whole field, so there is nothing to pick or append to;
    // --csv alone supplies the comma.
    if ((!o.field.empty() || o.append) && o.separator.empty() && !o.csv) usage_error("--field and --append need -t SEP or --csv");
    // Only a given --jobs is range-checked; left unset it becomes 0 in batch_options_for.
    if (o.jobs && (*o.jobs < 1 || *o.jobs > kMaxJobs))
        usage_error("--jobs takes a number from 1 to " + std::to_string(kMaxJobs) + ", not " + std::to_string(*o.jobs));
    if (o.max_errors < 0) usage_error("--max-errors takes a number from 0, not " + std::to_string(o.max_errors));
    if (o.decimals < 0) usage_error("--decimals takes a number from 0, not " + std::to_string(o.decimals));
    if (o.missing && o.missing->find_first_of("\n\r") != std::string::npos)
        usage_error("--missing: the text cannot hold a line break");
    if (o.output && o.output->empty()) usage_error("-o needs a file name");
}

// --field: numbers from 1 and header names, comma-separated.
std::vector<FieldSpec> field_list(const std::string &text) {
    std::vector<FieldSpec> fields;
    if (text.empty()) return fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma - start);
        // Catches doubled, leading and trailing commas, as in "1,,2" or "1,".
        if (item.empty()) usage_error("--field: an empty name in \"" + text + "\"");
        FieldSpec f;
        // An item of digits only is a field number; anything else, even "2a", is a header name.
        if (item.find_first_not_of("0123456789") == std::string::npos) {
            // At most nine digits keeps std::stoi within int (999999999 fits), so a long number is
            // a usage error rather than an exception; "0" is refused because fields count from 1.
            if (item.size() > 9 || std::stoi(item) < 1) usage_error("--field: fields count from 1, not " + item);
            f.number = std::stoi(item);
        } else {
            f.name = item;
        }
        fields.push_back(f);
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

// The width and decimals to render with, checked against the format's bounds
// unless validation is off.
void check_bounds(const Options &o, const FormatInfo &format, int32_t width) {
    // This absolute range holds even with --no-validate; only the format's own bounds and the
    // decimals are skipped.
    if (width < 0 || width > kMaxWidth) usage_error("width " + std::to_string(width) + " is not in 0.." + std::to_string(kMaxWidth));
    if (o.no_validate) return;
    const std::string name(format.name);
    if (width < format.min_width || width > format.max_width)
        usage_error("width " + std::to_string(width) + " is outside " + std::to_string(format.min_width) + ".." +
                    std::to_string(format.max_width) + " for " + name + " (--no-validate renders it anyway)");
    // Negative decimals were already refused in check_usage; here the upper bound is the format's,
    // so 3 decimals against a max_decimals of 2 fails.
    if (o.decimals < 0 || o.decimals > format.max_decimals)
        usage_error("decimals " + std::to_string(o.decimals) + " is outside 0.." + std::to_string(format.max_decimals) +
                    " for " + name + " (--no-validate renders it anyway)");
}

// Writes `text` to standard output, or says why it cannot.
bool emit(std::string_view text) {
    if (write_all(1, text.data(), text.size())) return true;
    std::fprintf(stderr, "calfmt: cannot write the output: %s\n", std::strerror(errno));
    return false;
}

// Each operand yields exactly one output line, in order, so output lines match operands one to
// one; everything is gathered in one buffer and written once at the end.
int render_values(const Options &o, const Renderer &renderer, const FormatInfo &format, InputKind kind) {
    ErrorReport report(static_cast<uint64_t>(o.max_errors));
    Buffer out(4096);
    for (std::size_t i = 0; i < o.operands.size(); ++i) {
        const std::string &text = o.operands[i];
        const std::string which = "value " + std::to_string(i + 1) + ": \"" + text + "\": ";
        double value;
        if (!parse_value(text, kind, format.unit, value)) {
            // A misspelt file name reads as a value too: say it is no file either.
            const bool no_file = looks_like_file_name(text) && ::access(text.c_str(), F_OK) != 0;
            report.add(which + unreadable_reason(text, kind) + (no_file ? "; no such file either" : ""));
            // A row of asterisks as wide as the rendering keeps this value's line in place.
            out.append(std::string(static_cast<std::size_t>(renderer.width()), '*'));
        } else if (const calfmt_status s = renderer.render(value, out); s != ST_OK) {
            report.add(which + outcome_text(s, renderer.width()));
        }
        out.push('\n');
    }
    // Written before report.finish(), so the output goes out before the error summary.
    const bool written = emit({out.data(), out.size()});
    report.finish();
    // Exit 1 when the write failed or any value was unreadable or failed to render.
    return written && report.errors() == 0 ? 0 : 1;
}

// --all and --widths: the table, and why the value is not shown in full
// where it is not, said once for all the formats it hits.
int show_table(const Options &o, View view, const std::vector<const FormatInfo *> &formats, InputKind kind) {
    const std::string &text = o.operands[0];
    ErrorReport report(static_cast<uint64_t>(o.max_errors));
    double value;
    // Parsed with the first format's unit only to test readability; widths_text and all_text are
    // given the text itself.
    if (!parse_value(text, kind, formats[0]->unit, value)) {
        // A table of the same refusal in every row says nothing more.
        report.add("\"" + text + "\": " + unreadable_reason(text, kind));
        report.finish();
        return 1;
    }
    Shortfalls shortfalls;
    const std::string table = o.widths ? widths_text(view, formats, text, kind, shortfalls)
                                       : all_text(view, text, kind, shortfalls);
    const bool written = emit(table);
    if (!shortfalls.empty()) report.add("\"" + text + "\": " + shortfalls.text(formats.size()));
    report.finish();
    // Shortfalls make the run exit 1 even though the table was written in full.
    return written && shortfalls.empty() ? 0 : 1;
}

int show_list(const Options &o, View view, const std::vector<const FormatInfo *> &formats) {
    Shortfalls shortfalls;
    const bool written = emit(list_text(view, o.json, formats, shortfalls));
    // Lists keep no ErrorReport; shortfalls go straight to stderr as one line.
    if (!shortfalls.empty()) std::fprintf(stderr, "calfmt: %s\n", shortfalls.text(formats.size()).c_str());
    return written && shortfalls.empty() ? 0 : 1;
}

BatchOptions batch_options_for(const Options &o, const FormatInfo &format, InputKind kind) {
    BatchOptions batch;
    batch.input = kind;
    batch.unit = format.unit;
    // -t '\t' gives a tab, --csv with no -t gives ',', and neither gives '\0', where a whole line
    // is the value.
    batch.separator = o.separator == "\\t" ? '\t' : (o.separator.empty() ? (o.csv ? ',' : '\0') : o.separator[0]);
    batch.fields = field_list(o.field);
    // The first --field entry picks the field when its number is set; with no --field, or a number
    // of 0, field 1 is used.
    batch.field = batch.fields.empty() || batch.fields[0].number == 0 ? 1 : batch.fields[0].number;
    // A comma separator turns on CSV quoting even without --csv.
    batch.quoting = o.csv || batch.separator == ',';
    batch.append = o.append;
    batch.header = o.header;
    batch.header_name = std::string(format.name);
    batch.jobs = o.jobs.value_or(0);
    batch.progress = !o.no_progress;
    batch.max_errors = static_cast<uint64_t>(o.max_errors);
    return batch;
}

// The end of every run: a failed write makes it fail, and -o's file is
// replaced only by a complete output, and when it is also an input, only by
// that of a run that succeeded.
int finish(int status, std::optional<OutputFile> &output, const Options &o) {
    // stdout is flushed first so a failed buffered write still counts; when output_error() is
    // already nonzero that failure has its own message.
    if (std::fflush(stdout) != 0 && output_error() == 0) {
        std::fprintf(stderr, "calfmt: cannot write the output: %s\n", std::strerror(errno));
        status = 1;
    }
    // Any output error drops -o's pending file by reset, without commit, whatever the status.
    if (output_error() != 0) {
        if (output) std::fprintf(stderr, "calfmt: %s left as it was: the output could not be written\n", o.output->c_str());
        output.reset();
        return 1;
    }
    // A failed run whose -o file is also one of its inputs leaves that file untouched, so the
    // input is not replaced by partial results.
    if (output && status != 0 && output->is_input()) {
        std::fprintf(stderr, "calfmt: %s left as it was: %s\n", o.output->c_str(), failure_reason().c_str());
        output.reset();
        return status;
    }
    if (output) {
        std::string message;
        // commit is the only step that replaces the file; when it fails a good run still exits 1.
        if (!output->commit(message)) {
            std::fprintf(stderr, "calfmt: %s (the file is left as it was)\n", message.c_str());
            return 1;
        }
    }
    return status;
}

int run(const Options &o) {
    // Usage is checked before the Formatter is built, so option mistakes are reported without
    // loading any module or ICU.
    check_usage(o);
    check_parse_usage(o);
    const InputKind kind = input_kind(o.input);

    FormatterSettings settings;
    settings.module_dir = o.modules;
    settings.module_dir_name = "--modules";
    settings.locale = o.locale;
    settings.missing = o.missing;
    settings.warn = [](const std::string &text) { std::fprintf(stderr, "calfmt: warning: %s\n", text.c_str()); };
    // An optional lets construction sit inside the try while the object outlives it.
    std::optional<Formatter> formatter;
    try {
        formatter.emplace(settings);
    } catch (const FormatterError &e) {
        // An unknown locale is a usage error; modules or ICU that cannot be had are not.
        if (e.code == CALFMT_E_LOCALE) usage_error(e.what());
        std::fprintf(stderr, "calfmt: %s\n", e.what());
        return 1;
    }
    // Another spelling of an ICU locale is taken as that locale, and said.
    if (!o.locale.empty() && formatter->locale() != o.locale)
        std::fprintf(stderr, "calfmt: locale \"%s\" is read as ICU's %s\n", o.locale.c_str(),
                     formatter->locale().c_str());
    const View view{*formatter};
    std::optional<OutputFile> output;
    if (o.parse) {
        const FormatInfo &format = format_named(o.format);
        // run_parse opens the output once it knows its inputs, so the file can tell whether -o
        // names one of them.
        const auto open_output = [&](const std::vector<std::string> &inputs) {
            if (o.output) output.emplace(*o.output, inputs);
        };
        return finish(run_parse(o, *formatter, format, batch_options_for(o, format, InputKind::automatic), open_output),
                      output, o);
    }

    if (o.list || o.all || o.widths) {
        std::vector<const FormatInfo *> formats;
        // --all, or --list without -f, covers every catalogued format; otherwise -f's comma list
        // chooses them.
        if (o.all || (o.list && o.format.empty())) {
            for (const FormatInfo &format : host::kFormats) formats.push_back(&format);
        } else {
            formats = format_list(o.format);
        }
        // Tables and lists read no files, so the output is given no inputs to compare against.
        if (o.output) output.emplace(*o.output, std::vector<std::string>{});
        if (o.list) return finish(show_list(o, view, formats), output, o);
        // A number is a day value in every format of a table of several.
        const InputKind table_kind = formats.size() > 1 && kind == InputKind::automatic ? InputKind::day_numbers : kind;
        return finish(show_table(o, view, formats, table_kind), output, o);
    }

    const FormatInfo &format = format_named(o.format);
    // Without -w the formatter's default width for the format is used.
    const int32_t width = o.width ? *o.width : formatter->default_width(format);
    check_bounds(o, format, width);
    // Collisions are warned about only at a width the user chose.
    if (o.width) formatter->warn_collisions(format, width);
    std::string why;
    const calfmt_routine routine = formatter->routine(format, why);
    // A format whose routine cannot be had ends the run with the formatter's reason.
    if (routine == nullptr) {
        std::fprintf(stderr, "calfmt: %s: %s\n", std::string(format.name).c_str(), why.c_str());
        return 1;
    }
    Renderer renderer(routine, width, o.decimals, !o.no_validate, formatter->code(), &format);
    renderer.set_trim(o.trim);
    const bool batch = batch_options(o);
    // Operands that read as values are rendered directly; otherwise they are files to read line by
    // line.
    if (classify_operands(o.operands, batch, kind, format.unit) == Operands::values) {
        if (o.output) output.emplace(*o.output, std::vector<std::string>{});
        return finish(render_values(o, renderer, format, kind), output, o);
    }
    const BatchOptions options = batch_options_for(o, format, kind);
    // No operands means standard input, named "-".
    const std::vector<std::string> inputs = o.operands.empty() ? std::vector<std::string>{"-"} : o.operands;
    if (o.output) output.emplace(*o.output, inputs);
    return finish(run_batch(inputs, 1, renderer, options), output, o);
}

}  // namespace
}  // namespace calfmt::cli

int main(int argc, char **argv) {
    try {
        // Any std::exception escaping run, option parsing included, becomes one "calfmt:" line and
        // exit 1.
        return calfmt::cli::run(calfmt::cli::parse_options(argc, argv));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "calfmt: %s\n", e.what());
        return 1;
    }
}
