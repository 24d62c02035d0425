#include "column_api.h"

#include <benchmark/benchmark.h>
#include <calfmt/calfmt.h>
#include <calfmt/libcalfmt.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace calfmt::bench {
namespace {

// The routine benchmarks' values: 1900..2099 from the same seed, in an order no predictor learns.
std::vector<double> column_values(calfmt_unit unit) {
    std::vector<double> out;
    uint64_t x = 0x9E3779B97F4A7C15u;
    for (std::size_t i = 0; i < kColumnValues; ++i) {
        x = x * 6364136223846793005u + 1442695040888963407u;
        const double day = -21914 + double((x >> 33) % 73049);
        out.push_back(unit == CALFMT_SECONDS ? day * 86400 + double((x >> 13) % 86400) : day);
    }
    return out;
}

void run_column(benchmark::State &state, calfmt_formatter *f, const calfmt_format_info &info) {
    const std::vector<double> values = column_values(info.unit);
    const size_t stride = calfmt_field_bytes(f, info.default_width);
    std::vector<char> out(values.size() * stride);
    std::vector<uint32_t> statuses(values.size());
    for (auto _ : state) {
        size_t failed = 0;
        const calfmt_error e = calfmt_render_column(f, info.id, info.default_width, values.data(), values.size(),
                                                    out.data(), stride, statuses.data(), 1, &failed);
        if (e != CALFMT_OK) {
            state.SkipWithError(calfmt_last_error_message());
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
    state.SetLabel(info.name);
}

}  // namespace

bool register_column_api(const char *module_dir) {
    const calfmt_options options{sizeof(calfmt_options), module_dir, nullptr, nullptr, nullptr};
    calfmt_formatter *f = nullptr;  // kept for the whole run
    if (calfmt_open(&options, &f) != CALFMT_OK) {
        std::fprintf(stderr, "format_bench: libcalfmt: %s\n", calfmt_last_error_message());
        return false;
    }
    for (const char *format : {"3", "42", "33", "DTWKDATX"}) {
        int id = 0;
        calfmt_format_info info{};
        if (calfmt_find_format(f, format, &id) != CALFMT_OK || calfmt_format_info_of(f, id, &info) != CALFMT_OK) {
            std::fprintf(stderr, "format_bench: libcalfmt: %s\n", calfmt_last_error_message());
            return false;
        }
        const std::string name = std::string("column/") + info.module + "/" +
                                 (info.slot != 0 ? std::to_string(info.slot) : std::string(info.name)) + "/w" +
                                 std::to_string(info.default_width);
        benchmark::RegisterBenchmark(name.c_str(), [f, info](benchmark::State &s) { run_column(s, f, info); });
    }
    return true;
}

}  // namespace calfmt::bench
