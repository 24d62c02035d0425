// Fuzzes what calfmt reads from outside: the value parser on any text, and
// batch mode on any inputs with any separator, CSV quoting or not, fields by
// number or by name, header, append flag, block size and format. Besides the
// sanitizers' watch:
// - a value reads the same with blanks around it, so the fast path for a bare
//   date and the general one agree; a text that is not missing never reads as
//   NaN (a missing value), and only a number beyond a double (or beyond
//   one as seconds) or the word for one reads as an infinity;
// - batch mode writes one output record per input record (a later input's
//   header apart), every field not asked for byte for byte as it came, the
//   rendering (or asterisks for a value it cannot read) in its place or
//   appended, a byte-order mark once, and fails exactly when a value could
//   not be shown. The expected output comes from a plain model that splits
//   each whole input at once, so the streaming, the line pieces, records
//   across blocks and the chunk seams are checked against it.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/format_catalog.h"
#include "host/char_code.h"  // a locale code of the harness's own, for lib/renderer.h
#include "lib/formatter.h"
#include "lib/renderer.h"
#include "lib/values.h"
#include "tools/calfmt/batch.h"

namespace {

using calfmt::cli::BatchOptions;
using calfmt::cli::Buffer;
using calfmt::cli::InputKind;
using calfmt::cli::Renderer;
using calfmt::host::ValueUnit;

// A broken property names itself (shown when an input is replayed without
// -close_fd_mask) and stops the run.
void check(bool ok, const char *property) {
    if (ok) return;
    std::fprintf(stderr, "cli_fuzz: %s\n", property);
    __builtin_trap();
}

// Batch mode's longest value text: a longer one is an error, shown as asterisks.
constexpr std::size_t kMaxValueText = 64;

calfmt::lib::FormatterSettings formatter_settings() {
    calfmt::lib::FormatterSettings s;
    if (const char *dir = std::getenv("CALFMT_MODULES")) s.module_dir = dir;
    return s;
}

// The modules bound as calfmt binds them, with the built-in English names.
struct Bound {
    calfmt::lib::Formatter formatter{formatter_settings()};
    std::vector<calfmt_routine> routines;  // one per format, in catalog order
    int inputs[3] = {memfd_create("cli_fuzz_in1", 0), memfd_create("cli_fuzz_in2", 0), memfd_create("cli_fuzz_in3", 0)};
    int out = memfd_create("cli_fuzz_out", 0);

    Bound() {
        for (const calfmt::host::FormatInfo &format : calfmt::host::kFormats) {
            std::string why;
            routines.push_back(formatter.routine(format, why));
            check(routines.back() != nullptr, "every format has its routine");
        }
        check(inputs[0] >= 0 && inputs[1] >= 0 && inputs[2] >= 0 && out >= 0, "memfd_create");
    }
};

Bound &bound() {
    static Bound instance;
    return instance;
}

constexpr InputKind kKinds[] = {InputKind::automatic, InputKind::days, InputKind::seconds, InputKind::iso,
                                InputKind::day_numbers};

bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0; }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Whether `text` stands for a missing value: blanks, ".", or either quoted.
bool is_missing_text(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text.empty() || text == ".";
}

void fuzz_value(FuzzedDataProvider &in) {
    const InputKind kind = in.PickValueInArray(kKinds);
    const ValueUnit unit = in.ConsumeBool() ? ValueUnit::seconds : ValueUnit::days;
    const std::string blanks_before = in.PickValueInArray({"", " ", "\t", " \r"});
    const std::string blanks_after = in.PickValueInArray({"", " ", "\t", "\r"});
    const std::string text = in.ConsumeRemainingBytesAsString();

    double value = 0;
    const bool ok = calfmt::cli::parse_value(text, kind, unit, value);
    double padded_value = 0;
    const bool padded_ok = calfmt::cli::parse_value(blanks_before + text + blanks_after, kind, unit, padded_value);
    check(ok == padded_ok, "blanks around a value change whether it reads");
    if (!ok) return;
    check(same(value, padded_value), "blanks around a value change what it reads as");
    if (std::isinf(value)) {
        std::string core = text;
        while (!core.empty() && std::strchr(" \t\r", core.back()) != nullptr) core.pop_back();
        core.erase(0, core.find_first_not_of(" \t\r"));
        if (core.size() >= 2 && core.front() == '"' && core.back() == '"') core = core.substr(1, core.size() - 2);
        const double number = std::strtod(core.c_str(), nullptr);
        check(std::fabs(number) >= std::numeric_limits<double>::max() / 86400, "a value reads as an infinity");
    }
    check(std::isnan(value) == is_missing_text(text), "missing value and NaN disagree");
}

// The model's CSV: a record ends at a line feed outside quotes; a field
// that starts with a quote is quoted up to a single (not doubled) quote.
struct ModelRecord {
    std::string text;  // without the line end
    bool crlf = false, unclosed = false;
    bool ended = false;     // by a line feed
    std::size_t begin = 0;  // in the input
};

std::vector<ModelRecord> model_records(std::string_view input, char sep, bool quoting) {
    std::vector<ModelRecord> records;
    std::size_t begin = 0;
    while (begin < input.size()) {
        bool quoted = false, at_start = true, ended = false;
        std::size_t i = begin;
        for (; i < input.size(); ++i) {
            const char c = input[i];
            if (quoted) {
                if (c == '"') {
                    if (i + 1 < input.size() && input[i + 1] == '"') {
                        ++i;
                    } else {
                        quoted = false;
                    }
                }
                at_start = false;
                continue;
            }
            if (c == '\n') {
                ended = true;
                break;
            }
            if (quoting && at_start && c == '"') {
                quoted = true;
                at_start = false;
            } else {
                at_start = sep != 0 && c == sep;
            }
        }
        ModelRecord r;
        r.begin = begin;
        r.ended = ended;
        r.text = std::string(input.substr(begin, i - begin));
        r.unclosed = !ended && quoted;
        // A quote left open to the end: the input's last line feed still ends the line.
        if (r.unclosed && !r.text.empty() && r.text.back() == '\n') r.text.pop_back();
        r.crlf = !r.text.empty() && r.text.back() == '\r';
        if (r.crlf) r.text.pop_back();
        records.push_back(std::move(r));
        begin = ended ? i + 1 : input.size();
    }
    return records;
}

std::vector<std::string> model_fields(const std::string &text, char sep, bool quoting) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
            fields.back() += "\"\"";
            ++i;
            continue;
        }
        if (quoted && c == '"') quoted = false;
        else if (!quoted && c == sep) {
            fields.emplace_back();
            continue;
        } else if (!quoted && quoting && c == '"' && fields.back().empty()) quoted = true;
        fields.back() += c;
    }
    return fields;
}

// The text a field stands for.
std::string model_unquote(const std::string &field, bool quoting) {
    if (!quoting || field.empty() || field[0] != '"') return field;
    std::string text;
    bool quoted = true;
    for (std::size_t i = 1; i < field.size(); ++i) {
        if (quoted && field[i] == '"') {
            if (i + 1 < field.size() && field[i + 1] == '"') {
                text += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else {
            text += field[i];
        }
    }
    return text;
}

std::string model_quote(const std::string &text, char sep, bool quoting) {
    if (!quoting || text.find_first_of(std::string{sep, '"', '\r', '\n'}) == std::string::npos) return text;
    std::string out = "\"";
    for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Whether the reader takes the first line of `raw` (an input with its
// byte-order mark) as a long line, streamed in pieces: the first block
// read holds no line feed and the input goes on past it.
bool model_long_first_line(std::string_view raw, const BatchOptions &o, bool quoting, std::size_t columns) {
    const bool streams = o.separator == 0 ||
                         (!quoting && columns <= 1 &&
                          std::all_of(o.fields.begin(), o.fields.end(), [](const auto &f) { return f.number > 0; }));
    if (!streams) return false;
    std::size_t want = std::max<std::size_t>(o.block, 3);
    if (raw.size() < want) return false;
    std::string_view first = raw.substr(0, want);
    if (first.substr(0, 3) == "\xEF\xBB\xBF") {
        first.remove_prefix(3);
        raw.remove_prefix(3);
        if (first.empty()) {
            // Only the mark in the first read: the next block is the first.
            want = o.block;
            if (raw.size() < want) return false;
            first = raw.substr(0, want);
        }
    }
    return first.find('\n') == std::string_view::npos;
}

// What batch mode should write for `inputs` read in turn; returns whether
// every value could be shown and every input was well formed.
bool model_batch(const std::vector<std::string> &inputs, const Renderer &renderer, const BatchOptions &given,
                 std::string &expected) {
    BatchOptions o = given;
    const char sep = o.separator;
    const bool quoting = o.quoting && sep != 0 && sep != '"';
    const bool by_name = std::any_of(o.fields.begin(), o.fields.end(), [](const auto &f) { return f.number == 0; });
    const bool header = o.header || by_name;
    const std::size_t width = static_cast<std::size_t>(std::clamp(renderer.width(), 0, calfmt::cli::kMaxWidth));
    bool clean = true;
    Buffer field;
    auto render = [&](const std::string &raw) {
        const std::string text = model_unquote(raw, quoting);
        field.clear();
        double value;
        if (text.size() > kMaxValueText || !calfmt::cli::parse_value(text, o.input, o.unit, value)) {
            clean = false;
            return std::string(width, '*');
        }
        if (renderer.render(value, field) != ST_OK) clean = false;
        return model_quote(std::string(field.data(), field.size()), sep, quoting);
    };

    bool started = false, bom_written = false;
    std::optional<std::string> last_header;
    for (std::string_view raw_input : inputs) {
        std::string_view input = raw_input;
        const bool bom = input.substr(0, 3) == "\xEF\xBB\xBF";
        if (bom) input.remove_prefix(3);
        if (!started && bom && !bom_written) expected += "\xEF\xBB\xBF";
        bom_written = bom_written || (!started && bom);
        const std::vector<ModelRecord> records = model_records(input, sep, quoting);
        if (!records.empty()) started = true;
        // This input's fields: by number, or looked up in its own header.
        std::vector<int> columns;
        if (o.fields.empty()) columns.push_back(o.field);
        for (const auto &f : o.fields) columns.push_back(f.number);
        std::size_t first = 0;
        bool passed = false;  // written as it came: a name not found once
        bool prev_crlf = false;
        if (header && !records.empty()) {
            first = 1;
            const ModelRecord &h = records[0];
            std::vector<std::string> names;
            if (sep != 0)
                for (const std::string &f : model_fields(h.text, sep, quoting)) names.push_back(model_unquote(f, quoting));
            for (std::size_t i = 0; i < o.fields.size(); ++i) {
                if (o.fields[i].number > 0) continue;
                const auto at = std::find(names.begin(), names.end(), o.fields[i].name);
                if (at == names.end() || std::find(at + 1, names.end(), o.fields[i].name) != names.end()) {
                    passed = true;
                    break;
                }
                columns[i] = static_cast<int>(at - names.begin()) + 1;
            }
            if (passed) {
                expected += input;
                clean = false;
                last_header = h.text;
                continue;
            }
            const bool long_line = model_long_first_line(raw_input, o, quoting, columns.size());
            if (h.unclosed) {
                expected += input.substr(h.begin);
                clean = false;
                last_header = h.text;
                continue;
            }
            const bool dropped = !long_line && last_header && *last_header == h.text;
            if (!long_line) last_header = h.text;
            if (!dropped) {
                expected += h.text;
                if (sep != 0 && o.append) {
                    std::vector<std::string> taken = long_line ? std::vector<std::string>{} : names;
                    for (const int column : columns) {
                        const auto at = static_cast<std::size_t>(column - 1);
                        const std::string base =
                            columns.size() == 1 ? o.header_name
                                                : (!long_line && at < names.size() ? names[at] : "field" + std::to_string(column)) +
                                                      "_" + o.header_name;
                        std::string title = base;
                        for (int n = 2; std::find(taken.begin(), taken.end(), title) != taken.end(); ++n)
                            title = base + "_" + std::to_string(n);
                        taken.push_back(title);
                        expected += sep;
                        expected += model_quote(title, sep, quoting);
                    }
                }
                expected += h.crlf || (!h.ended && prev_crlf) ? "\r\n" : "\n";
            }
            prev_crlf = h.crlf;
        }
        for (std::size_t n = first; n < records.size(); ++n) {
            const ModelRecord &r = records[n];
            if (r.unclosed) {
                // The rest of the input, as it came.
                expected += input.substr(r.begin);
                clean = false;
                break;
            }
            if (sep == 0) {
                expected += render(r.text);
            } else {
                const std::vector<std::string> fields = model_fields(r.text, sep, quoting);
                if (o.append) {
                    expected += r.text;
                } else {
                    for (std::size_t i = 0; i < fields.size(); ++i) {
                        if (i > 0) expected += sep;
                        const bool asked = std::find(columns.begin(), columns.end(), static_cast<int>(i) + 1) !=
                                           columns.end();
                        expected += asked ? render(fields[i]) : fields[i];
                    }
                }
                for (const int column : columns) {
                    const auto at = static_cast<std::size_t>(column - 1);
                    if (at >= fields.size()) {
                        clean = false;
                    } else if (o.append) {
                        expected += sep;
                        expected += render(fields[at]);
                    }
                }
            }
            // A last line without a line end takes the one before it.
            expected += r.crlf || (!r.ended && prev_crlf) ? "\r\n" : "\n";
            prev_crlf = r.crlf;
        }
    }
    return clean;
}

void fuzz_batch(FuzzedDataProvider &in) {
    Bound &b = bound();
    const std::size_t format = in.ConsumeIntegralInRange<std::size_t>(0, b.routines.size() - 1);
    const int32_t width = in.ConsumeIntegralInRange<int32_t>(0, 40);
    const bool validate = in.ConsumeBool();
    // Fields in a code of three-byte characters, or bytes as they are.
    static const calfmt::host::CharCode wide = calfmt::host::CharCode::for_texts({"\u65e5\u6708\u706b"}, {});
    const calfmt::host::CharCode *code = in.ConsumeBool() ? &wide : nullptr;
    Renderer renderer(b.routines[format], width, in.ConsumeIntegralInRange<int32_t>(0, 9), validate, code);
    renderer.set_trim(in.ConsumeBool());

    BatchOptions o;
    o.input = in.PickValueInArray(kKinds);
    o.unit = calfmt::host::kFormats[format].unit;
    const char separator = static_cast<char>(in.ConsumeIntegral<uint8_t>());
    const int mode = in.ConsumeIntegralInRange(0, 3);  // whole lines, CSV, CSV with any separator, no quoting
    o.separator = mode == 0 ? 0 : mode == 1 ? ',' : (separator == '\n' ? ',' : separator);
    o.quoting = mode == 1 || mode == 2;
    o.field = in.ConsumeIntegralInRange(1, 5);
    const int listed = in.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < listed; ++i) o.fields.push_back({in.ConsumeIntegralInRange(1, 5), ""});
    if (!o.fields.empty()) o.field = o.fields[0].number;
    // A name: the text of one field of the first input's header, taken
    // after the inputs are known, so the lookup always finds it.
    const bool by_name = o.separator != 0 && in.ConsumeBool();
    const int named = in.ConsumeIntegralInRange(1, 5);
    o.append = in.ConsumeBool();
    o.header = in.ConsumeBool();
    o.header_name = std::string(calfmt::host::kFormats[format].name);
    o.max_errors = in.ConsumeIntegralInRange<uint64_t>(0, 3);
    // One thread: the workers cut and format chunks with the same code, and a
    // thread start costs milliseconds under the sanitizers (the thread tests
    // cover the ordering).
    o.jobs = 1;
    o.progress = false;
    // Tiny blocks cut lines into pieces and chunks at every seam; a block of
    // a page holds a whole input, as the default block holds a short one, and
    // costs the sanitizer's allocator far less.
    o.block = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::size_t>(1, 80) : 4096;
    const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(1, 3);
    std::vector<std::string> inputs;
    for (std::size_t i = 0; i + 1 < count; ++i)
        inputs.push_back(in.ConsumeRandomLengthString(in.remaining_bytes()));
    inputs.push_back(in.ConsumeRemainingBytesAsString());

    if (by_name) {
        // The header is the first record of the first input with one.
        const bool quoting = o.quoting && o.separator != '"';
        for (std::string_view input : inputs) {
            if (input.substr(0, 3) == "\xEF\xBB\xBF") input.remove_prefix(3);
            const std::vector<ModelRecord> records = model_records(input, o.separator, quoting);
            if (records.empty()) continue;
            const std::vector<std::string> fields = model_fields(records[0].text, o.separator, quoting);
            const std::size_t at = static_cast<std::size_t>(named - 1) % fields.size();
            o.fields.push_back({0, model_unquote(fields[at], quoting)});
            break;
        }
        if (o.fields.empty() || o.fields.back().number != 0) o.fields.push_back({0, "x"});  // no header: no records
    }

    check(ftruncate(b.out, 0) == 0 && lseek(b.out, 0, SEEK_SET) == 0, "ftruncate");
    std::vector<std::string> names;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const int fd = b.inputs[i];
        check(ftruncate(fd, 0) == 0, "ftruncate");
        check(pwrite(fd, inputs[i].data(), inputs[i].size(), 0) == static_cast<ssize_t>(inputs[i].size()), "pwrite");
        names.push_back("/proc/self/fd/" + std::to_string(fd));
    }
    const int status = calfmt::cli::run_batch(names, b.out, renderer, o);

    std::string expected;
    const bool clean = model_batch(inputs, renderer, o, expected);
    std::string got(static_cast<std::size_t>(lseek(b.out, 0, SEEK_END)), '\0');
    check(pread(b.out, got.data(), got.size(), 0) == static_cast<ssize_t>(got.size()), "pread");
    if ((got != expected || status != (clean ? 0 : 1)) && std::getenv("CLI_FUZZ_SHOW") != nullptr) {
        // Replaying a failure: what was asked and what came out.
        auto show = [](const char *what, const std::string &text) {
            std::fprintf(stderr, "%s [", what);
            std::fwrite(text.data(), 1, text.size(), stderr);
            std::fprintf(stderr, "]\n");
        };
        std::fprintf(stderr, "status %d clean %d separator %d quoting %d field %d append %d header %d block %zu fields:", status, clean,
                     o.separator, o.quoting, o.field, o.append, o.header, o.block);
        for (const auto &f : o.fields) std::fprintf(stderr, " %d/'%s'", f.number, f.name.c_str());
        std::fprintf(stderr, "\n");
        for (const std::string &input : inputs) show("input   ", input);
        show("got     ", got);
        show("expected", expected);
    }
    check(got == expected, "batch output differs from the model");
    check(status == (clean ? 0 : 1), "batch exit status differs from the model");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    if (in.ConsumeBool()) {
        fuzz_value(in);
    } else {
        fuzz_batch(in);
    }
    return 0;
}
