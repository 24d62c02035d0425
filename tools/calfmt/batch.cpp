#include "tools/calfmt/batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

#include "tools/calfmt/csv_record.h"
#include "tools/calfmt/error_report.h"
#include "tools/calfmt/line_formatter.h"
#include "tools/calfmt/line_reader.h"
#include "tools/calfmt/options.h"
#include "tools/calfmt/ordered_writer.h"
#include "tools/calfmt/thread_ring.h"
#include "tools/calfmt/write_all.h"

namespace calfmt::cli {
namespace {

// Below this size a regular file is formatted on one thread and shows no progress.
constexpr off_t kLargeInput = off_t{64} << 20;

bool run_one_thread(LineReader &reader, OrderedWriter &writer, const Renderer &renderer, const BatchOptions &options) {
    LineFormatter lines(renderer, options);
    Chunk c;
    while (reader.fill(c)) {
        lines.chunk(c);
        if (!writer.write(c, reader.bytes_read())) return false;
    }
    return true;
}

bool by_name(const BatchOptions &o) {
    return std::any_of(o.fields.begin(), o.fields.end(), [](const FieldSpec &f) { return f.number == 0; });
}

// The header's fields as texts (quotes taken off).
std::vector<std::string> header_names(std::string_view header, const BatchOptions &o) {
    std::vector<RawField> fields;
    split_record(header, o.separator, o.quoting, fields);
    std::vector<std::string> names;
    std::string scratch;
    for (const RawField &f : fields)
        names.emplace_back(field_text(header.substr(f.begin, f.end - f.begin), o.quoting, scratch));
    return names;
}

// --field by name: each name's number in this input's header. Returns why
// the fields cannot be found there (a name the header lacks, or has twice),
// or an empty text.
std::string resolve_names(BatchOptions &o, const std::vector<std::string> &names) {
    if (o.fields.empty()) return {};  // field 1, or the whole line
    o.columns.clear();
    for (const FieldSpec &f : o.fields) {
        if (f.number > 0) {
            o.columns.push_back(f.number);
            continue;
        }
        const auto at = std::find(names.begin(), names.end(), f.name);
        if (at == names.end()) {
            std::string known;
            for (const std::string &name : names) known += (known.empty() ? "\"" : ", \"") + name + "\"";
            return "no field \"" + f.name + "\" in the header (it has " + known + ")";
        }
        const auto again = std::find(at + 1, names.end(), f.name);
        if (again != names.end())
            return "the header names two fields \"" + f.name + "\" (fields " + std::to_string(at - names.begin() + 1) +
                   " and " + std::to_string(again - names.begin() + 1) + "): --field " + f.name + " is not clear";
        o.columns.push_back(static_cast<int>(at - names.begin()) + 1);
    }
    return {};
}

// What the header line gets when appending: the format's name for one
// field, "<field's header name>_<format>" for each of several (or
// "field<N>_<format>" for a field the header lacks). A title the header
// (or an earlier new title) has already gets "_2", "_3", ...: no two
// fields share a title.
std::string header_suffix(const BatchOptions &o, const std::vector<std::string> &names) {
    Buffer suffix;
    std::vector<std::string> taken = names;
    for (const int column : o.columns) {
        suffix.push(o.separator);
        const auto at = static_cast<std::size_t>(column - 1);
        const std::string base = o.columns.size() == 1 ? o.header_name
                                 : (at < names.size() ? names[at] : "field" + std::to_string(column)) + "_" +
                                       o.header_name;
        std::string title = base;
        for (int n = 2; std::find(taken.begin(), taken.end(), title) != taken.end(); ++n)
            title = base + "_" + std::to_string(n);
        taken.push_back(title);
        append_field(suffix, title, o.separator, o.quoting);
    }
    return std::string(suffix.data(), suffix.size());
}

// How messages name an input before a line number.
std::string where(const std::string &name) { return name == "-" ? "line " : name + ":"; }
std::string display_name(const std::string &name) { return name == "-" ? "standard input" : name; }

struct Run {
    const std::vector<std::string> &inputs;
    int out;
    const Renderer &renderer;
    BatchOptions options;  // as given; each input resolves its names in a copy
    ErrorReport report;
    bool started = false;  // an input has had lines: a later byte-order mark is not written
    bool bom_written = false;
    std::optional<std::string> last_header{};  // the header line written last, as it came
    int status = 0;

    // False when the output failed: the run stops.
    bool one_input(const std::string &name, int in);
    // The rest of an input whose fields cannot be found, as it came.
    bool pass_input(LineReader &reader);
    void fail(const std::string &message) {
        std::fprintf(stderr, "calfmt: %s\n", message.c_str());
        note_failure(message);
        status = 1;
    }
};

bool Run::pass_input(LineReader &reader) {
    Chunk c;
    while (reader.fill(c)) {
        // What the reader passed on itself (a record too long to gather), then the records it cut.
        const bool written = write_all(out, c.output.data(), c.output.size()) &&
                             write_all(out, c.input.data() + c.begin, c.end - c.begin);
        if (!written) {
            std::fprintf(stderr, "calfmt: cannot write the output: %s\n", std::strerror(errno));
            return false;
        }
        started = started || c.output.size() > 0 || c.end > c.begin;
    }
    return true;
}

bool Run::one_input(const std::string &name, int in) {
    struct stat st {};
    if (fstat(in, &st) == 0 && S_ISDIR(st.st_mode)) {
        fail("cannot read " + name + ": " + std::strerror(EISDIR));
        return true;
    }
    const bool large = S_ISREG(st.st_mode) && st.st_size >= kLargeInput;
    int jobs = options.jobs;
    if (jobs <= 0) jobs = large ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) : 1;

    // Several threads take blocks four times as large: fewer handoffs between them.
    LineReader reader(in, renderer, options, jobs > 1 ? 4 * options.block : options.block);
    reader.prime();
    if (!started) {
        // The mark of the first input with anything in it, once.
        if (reader.bom() && !bom_written && !write_all(out, "\xEF\xBB\xBF", 3)) {
            std::fprintf(stderr, "calfmt: cannot write the output: %s\n", std::strerror(errno));
            return false;
        }
        bom_written = bom_written || reader.bom();
    }
    // Each input's header is its own: names are looked up in it, and it is
    // written unless it is the very header written last (inputs of one
    // shape give one header, as if they were one input).
    BatchOptions file = options;
    std::string unfound;
    if (const std::optional<std::string_view> header = reader.header(); header) {
        if (options.separator != 0) {
            const std::vector<std::string> names = header_names(*header, file);
            unfound = resolve_names(file, names);
            if (unfound.empty() && file.append) file.header_suffix = header_suffix(file, names);
        }
        if (unfound.empty() && last_header && *last_header == *header) reader.drop_header();
        last_header = std::string(*header);
    } else if (by_name(file) && !reader.empty()) {
        // No header read whole: an empty input, or a first record too long to gather.
        unfound = "no header line to look the fields up in";
    }
    if (!unfound.empty()) {
        fail(display_name(name) + ": " + unfound + "; its lines are passed through as they came");
        if (!pass_input(reader)) return false;
    } else {
        OrderedWriter writer(out, report, where(name), large ? st.st_size : 0, options.progress && large && isatty(2));
        const bool written = jobs == 1 ? run_one_thread(reader, writer, renderer, file)
                                       : run_ring(reader, writer, renderer, file, jobs);
        if (!written) return false;
        if (writer.input_faults()) status = 1;
        started = started || writer.lines() > 0;
    }
    if (!reader.error().empty()) fail("cannot read " + display_name(name) + ": " + reader.error());
    return true;
}

}  // namespace

int run_batch(const std::vector<std::string> &inputs, int out, const Renderer &renderer, const BatchOptions &options) {
    Run run{inputs, out, renderer, options, ErrorReport(options.max_errors, options.parser ? "read" : "shown")};
    BatchOptions &o = run.options;
    if (o.separator == 0) {
        o.fields.clear();  // the whole line is the value
        o.field = 1;
    }
    o.header = o.header || by_name(o);
    // A quote cannot both quote and separate.
    o.quoting = o.quoting && o.separator != 0 && o.separator != '"';
    o.columns.clear();
    for (const FieldSpec &f : o.fields) o.columns.push_back(f.number);
    if (o.fields.empty()) o.columns.push_back(o.field);
    if (!by_name(o) && o.append && o.separator != 0) o.header_suffix = header_suffix(o, {});

    bool output_ok = true;
    for (const std::string &name : inputs) {
        const int in = name == "-" ? 0 : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) {
            run.fail("cannot open " + name + ": " + std::strerror(errno));
            continue;
        }
        output_ok = run.one_input(name, in);
        if (in != 0) ::close(in);
        if (!output_ok) break;
    }
    std::fflush(stderr);
    run.report.finish();
    if (!output_ok || run.report.errors() > 0) return 1;
    return run.status;
}

}  // namespace calfmt::cli
