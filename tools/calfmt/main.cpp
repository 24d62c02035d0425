// calfmt: loads the calfmt modules through the reference host, as a host
// kernel does, and renders values given on the command line or read from
// standard input, one field per value.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "batch.h"
#include "formats.h"
#include "host.h"
#include "names.h"
#include "options.h"
#include "renderer.h"
#include "tables.h"
#include "values.h"

namespace calfmt::cli {
namespace {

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

bool batch_options(const Options &o) {
    return !o.separator.empty() || o.csv || !o.field.empty() || o.append || o.header || o.jobs.has_value();
}

void check_usage(const Options &o) {
    if (o.json && !o.list) usage_error("--json goes with --list");
    if (o.list && (o.all || o.widths || !o.operands.empty())) usage_error("--list takes no values");
    if (o.all && o.operands.size() != 1) usage_error("--all shows one VALUE");
    if (o.widths && o.operands.size() != 1) usage_error("--widths shows one VALUE");
    if (o.widths && !o.all && o.format.empty()) usage_error("--widths needs -f FORMAT or --all");
    if (!o.list && !o.all && o.format.empty()) usage_error("no format: give -f FORMAT (calfmt --list shows them)");
    if (batch_options(o) && (o.list || o.all || o.widths))
        usage_error("-t, --csv, --field, --append, --header and --jobs are for batch mode");
    if (o.separator.size() > 1 && o.separator != "\\t") usage_error("the separator is one character");
    if ((!o.field.empty() || o.append) && o.separator.empty() && !o.csv) usage_error("--field and --append need -t SEP or --csv");
    if (o.jobs && *o.jobs < 1) usage_error("--jobs takes a number from 1");
    if (o.max_errors < 0) usage_error("--max-errors takes a number from 0");
}

// --field: numbers from 1 and header names, comma-separated.
std::vector<FieldSpec> field_list(const std::string &text) {
    std::vector<FieldSpec> fields;
    if (text.empty()) return fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma - start);
        if (item.empty()) usage_error("--field: an empty name in \"" + text + "\"");
        FieldSpec f;
        if (item.find_first_not_of("0123456789") == std::string::npos) {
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
    if (width < 0 || width > kMaxWidth) usage_error("width " + std::to_string(width) + " is not in 0.." + std::to_string(kMaxWidth));
    if (o.no_validate) return;
    const std::string name(format.name);
    if (width < format.min_width || width > format.max_width)
        usage_error("width " + std::to_string(width) + " is outside " + std::to_string(format.min_width) + ".." +
                    std::to_string(format.max_width) + " for " + name + " (--no-validate renders it anyway)");
    if (o.decimals < 0 || o.decimals > format.max_decimals)
        usage_error("decimals " + std::to_string(o.decimals) + " is outside 0.." + std::to_string(format.max_decimals) +
                    " for " + name + " (--no-validate renders it anyway)");
}

int render_values(const Options &o, const Renderer &renderer, const FormatInfo &format, InputKind kind) {
    Buffer out(4096);
    int status = 0;
    for (std::size_t i = 0; i < o.operands.size(); ++i) {
        const std::string &text = o.operands[i];
        double value;
        if (!parse_value(text, kind, format.unit, value)) {
            std::fprintf(stderr, "calfmt: value %zu: \"%s\": %s\n", i + 1, text.c_str(), expected_value(kind));
            const auto width = static_cast<std::size_t>(renderer.width());
            out.append(std::string(width, '*'));
            status = 1;
        } else if (const calfmt_status s = renderer.render(value, out); s != ST_OK) {
            std::fprintf(stderr, "calfmt: value %zu: \"%s\": %s\n", i + 1, text.c_str(),
                         outcome_text(s, renderer.width()).c_str());
            status = 1;
        }
        out.push('\n');
    }
    std::fflush(stderr);
    if (!write_all(1, out.data(), out.size())) return 1;
    return status;
}

int run(const Options &o) {
    check_usage(o);
    const InputKind kind = input_kind(o.input);

    const std::string dir = find_module_dir(o.modules);
    if (dir.empty()) {
        std::fprintf(stderr, "calfmt: %s\n",
                     o.modules.empty() ? "cannot find the modules (calbasic.so); give --modules DIR or set CALFMT_MODULES"
                                       : ("no calbasic.so in " + o.modules).c_str());
        return 1;
    }
    host::Host kernel;  // the production host: its services answer straight away
    if (o.missing) kernel.set_missing_text(*o.missing);
    LocaleNames names(kernel);
    if (!o.locale.empty()) {
        std::string message;
        switch (names.load(o.locale, message)) {
        case LocaleNames::Load::ok: break;
        case LocaleNames::Load::unknown: usage_error(message);
        case LocaleNames::Load::unavailable:
            std::fprintf(stderr, "calfmt: %s\n", message.c_str());
            return 1;
        }
    }
    Modules modules(kernel, dir);
    const View view{modules, names};

    if (o.list) {
        show_list(view, o.json);
        return 0;
    }
    const InputKind all_kind = kind == InputKind::automatic ? InputKind::day_numbers : kind;
    if (o.widths) {
        std::vector<const FormatInfo *> formats;
        if (o.all) {
            for (const FormatInfo &format : host::kFormats) formats.push_back(&format);
        } else {
            formats = format_list(o.format);
        }
        show_widths(view, formats, o.operands[0], formats.size() > 1 ? all_kind : kind);
        return 0;
    }
    if (o.all) {
        show_all(view, o.operands[0], all_kind);
        return 0;
    }

    const FormatInfo &format = format_named(o.format);
    names.use_for(format);
    const int32_t width = o.width ? *o.width : names.default_width(format, modules);
    check_bounds(o, format, width);
    if (o.width) names.warn_collisions(format, modules, width);
    std::string why;
    const calfmt_routine routine = modules.routine(format, why);
    if (routine == nullptr) {
        std::fprintf(stderr, "calfmt: %s: %s\n", std::string(format.name).c_str(), why.c_str());
        return 1;
    }
    Renderer renderer(routine, width, o.decimals, !o.no_validate, names.utf8());
    renderer.set_trim(o.trim);
    if (!o.operands.empty() && !batch_options(o)) return render_values(o, renderer, format, kind);

    BatchOptions batch;
    batch.input = kind;
    batch.unit = format.unit;
    batch.separator = o.separator == "\\t" ? '\t' : (o.separator.empty() ? (o.csv ? ',' : '\0') : o.separator[0]);
    batch.fields = field_list(o.field);
    batch.field = batch.fields.empty() || batch.fields[0].number == 0 ? 1 : batch.fields[0].number;
    batch.quoting = o.csv || batch.separator == ',';
    batch.append = o.append;
    batch.header = o.header;
    batch.header_name = std::string(format.name);
    batch.jobs = o.jobs.value_or(0);
    batch.progress = !o.no_progress;
    batch.max_errors = static_cast<uint64_t>(o.max_errors);
    const std::vector<std::string> inputs = o.operands.empty() ? std::vector<std::string>{"-"} : o.operands;
    return run_batch(inputs, 1, renderer, batch);
}

}  // namespace
}  // namespace calfmt::cli

int main(int argc, char **argv) {
    try {
        return calfmt::cli::run(calfmt::cli::parse_options(argc, argv));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "calfmt: %s\n", e.what());
        return 1;
    }
}
