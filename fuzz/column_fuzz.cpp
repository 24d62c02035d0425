// Fuzzes libcalfmt's column API with any values, format, width (in bounds or
// not), stride (enough or not), thread count and column length. The column
// lies in a buffer of exactly n * stride bytes, so a field written past its
// slot is a heap overflow under ASan. Besides the sanitizers' watch:
// - a call is refused exactly when the width is outside the format's bounds
//   (CALFMT_E_WIDTH) or the stride is below the field's bytes
//   (CALFMT_E_ARGUMENT), and then writes nothing;
// - otherwise every field equals calfmt_render's for its value, blank to the
//   stride, with the same status, and the failed count is the number of
//   statuses other than ST_OK; threads change nothing.
#include <calfmt/calfmt.h>
#include <calfmt/libcalfmt.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void check(bool ok, const char *property) {
    if (ok) return;
    std::fprintf(stderr, "column_fuzz: %s (%s)\n", property, calfmt_last_error_message());
    __builtin_trap();
}

calfmt_formatter *formatter() {
    static calfmt_formatter *f = [] {
        const calfmt_options options{sizeof(calfmt_options), std::getenv("CALFMT_MODULES"), nullptr, "?", nullptr};
        calfmt_formatter *opened = nullptr;
        check(calfmt_open(&options, &opened) == CALFMT_OK, "the formatter opens");
        return opened;
    }();
    return f;
}

// FNV-1a of the input's bytes.
uint32_t input_hash(const uint8_t *data, size_t size) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

// Long enough to be split among threads (16384 values a thread at least).
constexpr size_t kLongColumn = 33000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    calfmt_formatter *f = formatter();
    FuzzedDataProvider in(data, size);
    const int id = in.ConsumeIntegralInRange<int>(0, calfmt_format_count() - 1);
    calfmt_format_info info{};
    check(calfmt_format_info_of(f, id, &info) == CALFMT_OK, "every id has its info");
    const auto width = in.ConsumeIntegralInRange<int32_t>(-2, info.max_width + 2);
    const int threads = in.ConsumeIntegralInRange<int>(0, 6);
    // Rare: a long column costs as much as a thousand short ones. Chosen by
    // a hash of the whole input, not by a byte of it: a byte read past the
    // input's end is 0, and a byte compared with a constant is one the
    // fuzzer learns to set, so either way most inputs came out long (44% in
    // a run, at some 55 ms each: 30 inputs a second). A hash no mutation
    // steers keeps them near one in 256, and an input still replays alike.
    const bool long_column = input_hash(data, size) % 256 == 0;
    const auto stride_delta = in.ConsumeIntegralInRange<int>(-2, 5);
    std::vector<double> values;
    while (in.remaining_bytes() >= sizeof(double) && values.size() < 256) {
        const bool day_like = in.ConsumeBool();
        values.push_back(day_like ? static_cast<double>(in.ConsumeIntegralInRange<int32_t>(-200000, 7000000)) *
                                        (info.unit == CALFMT_SECONDS ? 86400.0 : 1.0)
                                  : in.ConsumeFloatingPoint<double>());
    }
    if (long_column && !values.empty()) {
        const size_t seed = values.size();
        while (values.size() < kLongColumn) values.push_back(values[values.size() % seed]);
    }

    const int32_t effective = width == 0 ? info.default_width : width;
    const bool width_ok = effective >= info.min_width && effective <= info.max_width;
    const size_t bytes = calfmt_field_bytes(f, effective);
    const long stride_long = static_cast<long>(bytes) + stride_delta;
    const size_t stride = stride_long < 0 ? 0 : static_cast<size_t>(stride_long);
    const size_t n = values.size();
    auto out = std::make_unique<char[]>(n * stride + 1);  // + 1: a column of no bytes still has an address
    std::memset(out.get(), 0x01, n * stride);
    std::vector<uint32_t> statuses(n, 0xFFFFFFFFu);
    size_t failed = 12345;
    const calfmt_error e =
        calfmt_render_column(f, id, width, values.data(), n, out.get(), stride, statuses.data(), threads, &failed);

    if (!width_ok) {
        check(e == CALFMT_E_WIDTH, "a width out of bounds is refused");
    } else if (stride < bytes) {
        check(e == CALFMT_E_ARGUMENT, "a stride below the field's bytes is refused");
    } else {
        check(e == CALFMT_OK || e == CALFMT_E_VALUES, "a column in bounds renders");
    }
    if (e != CALFMT_OK && e != CALFMT_E_VALUES) {
        for (size_t i = 0; i < n * stride; ++i) check(out[i] == 0x01, "a refused call writes nothing");
        return 0;
    }
    size_t not_ok = 0;
    char one[128];
    // Every field of a short column; a long one's first and last stretch.
    for (size_t i = 0; i < n; i = (n > 1024 && i == 511) ? n - 512 : i + 1) {
        size_t length = 0;
        uint32_t status = 0;
        const calfmt_error single = calfmt_render(f, id, width, values[i], one, sizeof one, &length, &status);
        check(single == (status == ST_OK ? CALFMT_OK : CALFMT_E_VALUES), "one value renders");
        check(statuses[i] == status, "the column's status is the single value's");
        check(length <= stride && std::memcmp(out.get() + i * stride, one, length) == 0, "the field is the single value's");
        for (size_t k = length; k < stride; ++k) check(out[i * stride + k] == ' ', "blanks to the stride");
    }
    for (uint32_t s : statuses) not_ok += s != ST_OK;
    check(failed == not_ok, "the failed count counts the statuses other than ST_OK");
    check((e == CALFMT_E_VALUES) == (not_ok > 0), "CALFMT_E_VALUES exactly when a value failed");
    return 0;
}
