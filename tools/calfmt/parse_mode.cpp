/*
 * Runs --parse, reading texts of one format back to days. check_parse_usage rejects option mixes
 * before anything is loaded. run_parse then checks widths and decimals against the bounds, loads
 * the routines, and builds a LineParser around a TextParser and, with --to FORMAT, a Renderer. It
 * either parses the operands as texts or hands files to run_batch, opening -o's output only after
 * every usage check has passed.
 */
#include "tools/calfmt/parse_mode.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tools/calfmt/error_report.h"
#include "tools/calfmt/line_parser.h"
#include "tools/calfmt/operands.h"
#include "lib/parsing.h"
#include "lib/renderer.h"
#include "tools/calfmt/libcalfmt_core.h"
#include "tools/calfmt/write_all.h"

namespace calfmt::cli {
namespace {

// 19901 keeps YEAR+99 within the calendar: a pivot of 19901 reads two-digit years up to 20000.
constexpr int kFirstPivot = 1582, kLastPivot = 20000 - 99;

// A format with bounds 8 and 32 gives "8..32 for " followed by its name.
std::string bounds_text(const FormatInfo &format) {
    return std::to_string(format.min_width) + ".." + std::to_string(format.max_width) + " for " +
           std::string(format.name);
}

// The format --to renders again in, or null for iso, days and seconds.
const FormatInfo *again_format(const std::string &to, ParsedOutput &output) {
    // Starts as format, and the keyword checks below override it; an empty --to counts as iso, and
    // any other text must name a format or ends in a usage error.
    output = ParsedOutput::format;
    if (to.empty() || to == "iso") output = ParsedOutput::iso;
    if (to == "days") output = ParsedOutput::days;
    if (to == "seconds") output = ParsedOutput::seconds;
    if (output != ParsedOutput::format) return nullptr;
    const FormatInfo *format = find_format(to);
    if (format == nullptr)
        usage_error("--to takes iso, days, seconds or a format, not \"" + to + "\" (calfmt --list shows the formats)");
    return format;
}

// What --append names the new field in a header line.
std::string header_name(ParsedOutput output, const FormatInfo *again) {
    switch (output) {
    case ParsedOutput::iso: return "date";
    case ParsedOutput::days: return "days";
    case ParsedOutput::seconds: return "seconds";
    case ParsedOutput::format: break;
    }
    // Only ParsedOutput::format gets here, and again_format returns a non-null format for exactly
    // that case.
    return std::string(again->name);
}

int parse_values(const Options &o, const LineParser &lines) {
    // Messages are listed up to --max-errors and only counted beyond it.
    ErrorReport report(static_cast<uint64_t>(o.max_errors), "read");
    Buffer out(4096);
    for (std::size_t i = 0; i < o.operands.size(); ++i) {
        const std::string &text = o.operands[i];
        // A non-empty reason marks a text that gave no day, reported by its 1-based operand
        // position, so the second operand's failure reads "value 2: ...".
        if (const std::string why = lines.field(text, false, out); !why.empty())
            report.add("value " + std::to_string(i + 1) + ": \"" + text + "\": " + why);
        // Pushed on failure too, so each operand keeps its own output line.
        out.push('\n');
    }
    // Everything is written in one call after all operands, so errno is read right after that call
    // fails.
    bool written = write_all(1, out.data(), out.size());
    if (!written) std::fprintf(stderr, "calfmt: cannot write the output: %s\n", std::strerror(errno));
    report.finish();
    // 0 only when the write succeeded and no text failed.
    return written && report.errors() == 0 ? 0 : 1;
}

}  // namespace

void check_parse_usage(const Options &o) {
    if (!o.parse) {
        // These options only mean something with --parse, so giving them without it is a usage
        // error.
        if (o.pivot || o.lenient || o.kind || !o.to.empty() || o.to_width)
            usage_error("--pivot, --lenient, --kind, --to and --to-width go with --parse");
        return;
    }
    if (o.list || o.all || o.widths) usage_error("--parse reads texts of one format: not with --list, --all or --widths");
    if (o.input != "auto") usage_error("--input is for rendering: --parse reads texts in the format given by -f");
    if (o.no_validate) usage_error("--parse reads texts at the format's own widths only: not with --no-validate");
    // The hundred years from the pivot lie within the calendar's 1582..20000.
    if (o.pivot && (*o.pivot < kFirstPivot || *o.pivot > kLastPivot))
        usage_error("--pivot takes a year from " + std::to_string(kFirstPivot) + " to " + std::to_string(kLastPivot) +
                    " (two-digit years then read as YEAR..YEAR+99, within 1582..20000), not " +
                    std::to_string(*o.pivot));
    // --to-width has nothing to size unless --to names a format.
    if (o.to_width && (o.to.empty() || o.to == "iso" || o.to == "days" || o.to == "seconds"))
        usage_error("--to-width goes with --to FORMAT");
}

int run_parse(const Options &o, Formatter &formatter, const FormatInfo &format, BatchOptions batch,
              const std::function<void(const std::vector<std::string> &)> &open_output) {
    // An explicit width must lie within the format's bounds; without one each text is read at its
    // own length (settings.width 0).
    if (o.width && (*o.width < format.min_width || *o.width > format.max_width))
        usage_error("width " + std::to_string(*o.width) + " is outside " + bounds_text(format));
    ParsedOutput output;
    const FormatInfo *again = again_format(o.to, output);
    // Without --to-width, the format written again takes the formatter's default width for it.
    const int32_t again_width = again == nullptr ? 0 : o.to_width.value_or(formatter.default_width(*again));
    if (again != nullptr && (again_width < again->min_width || again_width > again->max_width))
        usage_error("--to-width " + std::to_string(again_width) + " is outside " + bounds_text(*again));
    if (again != nullptr && (o.decimals < 0 || o.decimals > again->max_decimals))
        usage_error("decimals " + std::to_string(o.decimals) + " is outside 0.." + std::to_string(again->max_decimals) +
                    " for " + std::string(again->name));

    // The format read, and the one written again: their routines, once.
    const FormatInfo &shown = again != nullptr ? *again : format;
    std::string why;
    const calfmt_routine routine = formatter.routine(shown, why);
    // Both routines must load; either failure ends the run with status 1 and the formatter's
    // reason, before any output is opened.
    if (routine == nullptr || formatter.routine(format, why) == nullptr) {
        std::fprintf(stderr, "calfmt: %s\n", why.c_str());
        return 1;
    }
    // Width is again_width when writing in another format, else the read format's default width.
    Renderer renderer(routine, again != nullptr ? again_width : formatter.default_width(format), o.decimals, true,
                      formatter.code());
    renderer.set_trim(o.trim);

    ParseSettings settings;
    settings.width = o.width.value_or(0);
    settings.pivot = o.pivot.value_or(kDefaultPivot);
    settings.lenient = o.lenient;
    settings.utf8 = formatter.utf8();
    // Called only for an explicit width, with that width.
    if (o.width) formatter.warn_collisions(format, *o.width);
    // The seconds flag is set only when the format written again counts seconds rather than days.
    const LineParser lines(TextParser(formatter, format, settings), output, o.missing.value_or("."),
                           again != nullptr ? &renderer : nullptr,
                           again != nullptr && again->unit == host::ValueUnit::seconds, o.kind);

    const auto reads = [&](const std::string &text) { return lines.reads(text); };
    // A text that reads in the format makes the operands values: calfmt --parse -f 3 07/03/2024
    // parses that text, not a file.
    if (classify_operands(o.operands, batch_options(o), reads) == Operands::values) {
        open_output({});
        return parse_values(o, lines);
    }
    batch.parser = &lines;
    batch.header_name = header_name(output, again);
    // No operands means standard input, named "-".
    const std::vector<std::string> inputs = o.operands.empty() ? std::vector<std::string>{"-"} : o.operands;
    open_output(inputs);
    // With batch.parser set, run_batch parses each field instead of rendering it.
    return run_batch(inputs, 1, renderer, batch);
}

}  // namespace calfmt::cli
