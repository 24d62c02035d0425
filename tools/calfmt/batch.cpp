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

// --field by name: each name's number in the header. A name the header
// lacks is a usage error that lists the names it has.
void resolve_names(BatchOptions &o, const std::vector<std::string> &names) {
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
            usage_error("--field: no field \"" + f.name + "\" in the header (it has " + known + ")");
        }
        o.columns.push_back(static_cast<int>(at - names.begin()) + 1);
    }
}

// What the header line gets when appending: the format's name for one
// field, "<field's header name>_<format>" for each of several (or
// "field<N>_<format>" for a field the header lacks).
std::string header_suffix(const BatchOptions &o, const std::vector<std::string> &names) {
    Buffer suffix;
    for (const int column : o.columns) {
        suffix.push(o.separator);
        if (o.columns.size() == 1) {
            append_field(suffix, o.header_name, o.separator, o.quoting);
            continue;
        }
        const auto at = static_cast<std::size_t>(column - 1);
        const std::string base = at < names.size() ? names[at] : "field" + std::to_string(column);
        append_field(suffix, base + "_" + o.header_name, o.separator, o.quoting);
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
    BatchOptions options;  // with the fields resolved
    ErrorReport report;
    bool started = false;        // an input has been read: the next headers are dropped
    bool names_resolved = false;
    bool bom_written = false;
    int status = 0;

    // False when the output failed: the run stops.
    bool one_input(const std::string &name, int in);
};

bool Run::one_input(const std::string &name, int in) {
    struct stat st {};
    if (fstat(in, &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "calfmt: cannot read %s: %s\n", name.c_str(), std::strerror(EISDIR));
        status = 1;
        return true;
    }
    const bool large = S_ISREG(st.st_mode) && st.st_size >= kLargeInput;
    int jobs = options.jobs;
    if (jobs <= 0) jobs = large ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) : 1;

    // Several threads take blocks four times as large: fewer handoffs between them.
    LineReader reader(in, renderer, options, started && options.header, jobs > 1 ? 4 * options.block : options.block);
    reader.prime();
    if (!started) {
        // The mark of the first input with anything in it, once.
        if (reader.bom() && !bom_written && !write_all(out, "\xEF\xBB\xBF", 3)) {
            std::fprintf(stderr, "calfmt: cannot write the output: %s\n", std::strerror(errno));
            return false;
        }
        bom_written = bom_written || reader.bom();
        if (const std::optional<std::string_view> header = reader.header(); header && options.separator != 0) {
            const std::vector<std::string> names = header_names(*header, options);
            if (!names_resolved) resolve_names(options, names);
            names_resolved = true;
            if (options.append) options.header_suffix = header_suffix(options, names);
        }
    }
    // Fields by name wait for a header: an input without one has no records either.
    if (names_resolved || !by_name(options)) {
        OrderedWriter writer(out, report, where(name), large ? st.st_size : 0, options.progress && large && isatty(2));
        const bool written = jobs == 1 ? run_one_thread(reader, writer, renderer, options)
                                       : run_ring(reader, writer, renderer, options, jobs);
        if (!written) return false;
        if (writer.input_faults()) status = 1;
        started = started || writer.lines() > 0;
    }
    if (!reader.error().empty()) {
        std::fprintf(stderr, "calfmt: cannot read %s: %s\n", display_name(name).c_str(), reader.error().c_str());
        status = 1;
    }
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
    run.names_resolved = !by_name(o);
    if (run.names_resolved && o.append && o.separator != 0) o.header_suffix = header_suffix(o, {});

    bool output_ok = true;
    for (const std::string &name : inputs) {
        const int in = name == "-" ? 0 : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) {
            std::fprintf(stderr, "calfmt: cannot open %s: %s\n", name.c_str(), std::strerror(errno));
            run.status = 1;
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
