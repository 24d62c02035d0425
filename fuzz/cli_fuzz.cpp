// Fuzzes what calfmt reads from outside: the value parser on any text, and
// batch mode on any input with any separator, field, header, append flag,
// block size and format. Besides the sanitizers' watch:
// - a value reads the same with blanks around it, so the fast path for a bare
//   date and the general one agree; a text that is not missing never reads as
//   NaN (a missing value) and no text reads as an infinity;
// - batch mode writes one output line per input line, every field but the
//   asked-for one byte for byte as it came, the rendering (or asterisks for a
//   value it cannot read) in its place, and fails exactly when a line had an
//   error. The expected output comes from a plain model that splits the whole
//   input at once, so the streaming, the line pieces and the chunk seams are
//   checked against it.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "calfmt/batch.h"
#include "formats.h"  // libcalfmt's core (lib/)
#include "renderer.h"
#include "values.h"
#include "format_catalog.h"
#include "host_kernel.h"
#include "loader.h"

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

struct Bound {
    calfmt::host::HostKernel kernel;
    calfmt::cli::Modules modules;
    std::vector<calfmt_routine> routines;  // one per format, in catalog order
    int in = memfd_create("cli_fuzz_in", 0);
    int out = memfd_create("cli_fuzz_out", 0);

    Bound()
        : modules(kernel, std::filesystem::path(calfmt::host::module_path("calbasic")).parent_path().string()) {
        kernel.set_recording(false);
        for (const calfmt::host::FormatInfo &format : calfmt::host::kFormats) {
            std::string why;
            routines.push_back(modules.routine(format, why));
            check(routines.back() != nullptr, "every format has its routine");
        }
        check(in >= 0 && out >= 0, "memfd_create");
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
    check(!std::isinf(value), "a value reads as an infinity");
    check(std::isnan(value) == is_missing_text(text), "missing value and NaN disagree");
}

// What batch mode should write, from the whole input at once; returns
// whether every line is free of errors.
bool model_batch(std::string_view input, const Renderer &renderer, const BatchOptions &o, std::string &expected) {
    const std::size_t width = static_cast<std::size_t>(std::clamp(renderer.width(), 0, calfmt::cli::kMaxWidth));
    const std::size_t target = static_cast<std::size_t>(o.field - 1);
    bool clean = true;
    Buffer field;
    auto render = [&](std::string_view text) {
        field.clear();
        double value;
        if (text.size() > kMaxValueText || !calfmt::cli::parse_value(text, o.input, o.unit, value)) {
            clean = false;
            return std::string(width, '*');
        }
        if (renderer.render(value, field) != ST_OK) clean = false;
        return std::string(field.data(), field.size());
    };

    for (std::size_t begin = 0, number = 0; begin < input.size(); ++number) {
        const std::size_t newline = input.find('\n', begin);
        const std::size_t stop = newline == std::string_view::npos ? input.size() : newline;
        std::string_view line = input.substr(begin, stop - begin);
        begin = stop + 1;
        const bool crlf = !line.empty() && line.back() == '\r';
        if (crlf) line.remove_suffix(1);

        if (o.header && number == 0) {
            expected += line;
            if (o.separator != 0 && o.append) expected += o.separator + o.header_name;
        } else if (o.separator == 0) {
            expected += render(line);
        } else {
            std::vector<std::string_view> fields;
            for (std::size_t at = 0;;) {
                const std::size_t sep = line.find(o.separator, at);
                fields.push_back(line.substr(at, sep == std::string_view::npos ? sep : sep - at));
                if (sep == std::string_view::npos) break;
                at = sep + 1;
            }
            if (fields.size() <= target) {
                clean = false;  // too few fields: the line as it came
                expected += line;
            } else {
                const std::string_view value = fields[target];
                for (std::size_t i = 0; i < fields.size(); ++i) {
                    if (i > 0) expected += o.separator;
                    expected += i == target && !o.append ? render(value) : std::string(fields[i]);
                }
                if (o.append) expected += o.separator + render(value);
            }
        }
        if (crlf) expected += '\r';
        expected += '\n';
    }
    return clean;
}

void fuzz_batch(FuzzedDataProvider &in) {
    Bound &b = bound();
    const std::size_t format = in.ConsumeIntegralInRange<std::size_t>(0, b.routines.size() - 1);
    const int32_t width = in.ConsumeIntegralInRange<int32_t>(0, 40);
    const bool validate = in.ConsumeBool();
    const bool utf8 = in.ConsumeBool();
    const Renderer renderer(b.routines[format], width, in.ConsumeIntegralInRange<int32_t>(0, 9), validate, utf8);

    BatchOptions o;
    o.input = in.PickValueInArray(kKinds);
    o.unit = calfmt::host::kFormats[format].unit;
    const char separator = static_cast<char>(in.ConsumeIntegral<uint8_t>());
    o.separator = in.ConsumeBool() ? 0 : (separator == '\n' ? ',' : separator);
    o.field = in.ConsumeIntegralInRange(1, 5);
    o.append = in.ConsumeBool();
    o.header = in.ConsumeBool();
    o.header_name = std::string(calfmt::host::kFormats[format].name);
    // One thread: the workers cut and format chunks with the same code, and a
    // thread start costs milliseconds under the sanitizers (the thread tests
    // cover the ordering).
    o.jobs = 1;
    o.progress = false;
    // Tiny blocks cut lines into pieces and chunks at every seam; a block of
    // a page holds a whole input, as the default block holds a short one, and
    // costs the sanitizer's allocator far less.
    o.block = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::size_t>(1, 80) : 4096;
    const std::string input = in.ConsumeRemainingBytesAsString();

    check(ftruncate(b.in, 0) == 0 && ftruncate(b.out, 0) == 0, "ftruncate");
    check(pwrite(b.in, input.data(), input.size(), 0) == static_cast<ssize_t>(input.size()), "pwrite");
    check(lseek(b.in, 0, SEEK_SET) == 0 && lseek(b.out, 0, SEEK_SET) == 0, "lseek");
    const int status = calfmt::cli::run_batch(b.in, b.out, renderer, o);

    std::string expected;
    const bool clean = model_batch(input, renderer, o, expected);
    std::string got(static_cast<std::size_t>(lseek(b.out, 0, SEEK_END)), '\0');
    check(pread(b.out, got.data(), got.size(), 0) == static_cast<ssize_t>(got.size()), "pread");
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
