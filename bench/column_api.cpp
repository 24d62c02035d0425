#include "bench/column_api.h"

#include <benchmark/benchmark.h>
#include <calfmt/calfmt.h>
#include <calfmt/libcalfmt.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/char_code.h"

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

// The turn of fields in a locale's code into UTF-8 alone, as the column
// call makes it after each render: kColumnValues fields of the locale's
// names (a Russian or Japanese weekday date) per iteration.
void run_utf8(benchmark::State &state, const host::CharCode &code, const std::vector<std::string> &fields) {
    const std::size_t width = fields[0].size();
    std::vector<char> out(code.max_char_bytes() * width);
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kColumnValues; ++i) {
            const std::string &field = fields[i % fields.size()];
            bytes += code.to_utf8(field.data(), field.size(), out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kColumnValues));
}

// Russian and Japanese weekday dates as the modules see them: the code made
// from the texts, each field in it.
void register_utf8(const char *locale, const std::vector<std::string> &texts) {
    std::vector<std::string_view> views(texts.begin(), texts.end());
    static std::vector<std::unique_ptr<host::CharCode>> codes;
    codes.push_back(std::make_unique<host::CharCode>(host::CharCode::for_texts(views, {})));
    const host::CharCode &code = *codes.back();
    std::vector<std::string> fields;
    for (const std::string &text : texts) fields.push_back(code.from_utf8(text));
    const std::string name = std::string("utf8/") + locale + "/w" + std::to_string(fields[0].size());
    benchmark::RegisterBenchmark(name.c_str(), [&code, fields](benchmark::State &s) { run_utf8(s, code, fields); });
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
    // The same column calls in locales beside English: Latin-1 (German) and
    // beyond (Russian, Japanese), each field turned into UTF-8.
    for (const char *locale : {"de_DE", "ru_RU", "ja_JP"}) {
        const calfmt_options in_locale{sizeof(calfmt_options), module_dir, locale, nullptr, nullptr};
        calfmt_formatter *lf = nullptr;
        if (calfmt_open(&in_locale, &lf) != CALFMT_OK) {
            std::fprintf(stderr, "format_bench: libcalfmt %s: %s\n", locale, calfmt_last_error_message());
            return false;
        }
        for (const char *format : {"3", "33", "DTWKDATX"}) {
            int id = 0;
            calfmt_format_info info{};
            if (calfmt_find_format(lf, format, &id) != CALFMT_OK || calfmt_format_info_of(lf, id, &info) != CALFMT_OK)
                return false;
            const std::string name = std::string("locale/") + locale + "/" + info.module + "/" +
                                     (info.slot != 0 ? std::to_string(info.slot) : std::string(info.name)) + "/w" +
                                     std::to_string(info.default_width);
            benchmark::RegisterBenchmark(name.c_str(), [lf, info](benchmark::State &s) { run_column(s, lf, info); });
        }
    }
    register_utf8("ru_RU", {"           четверг, 7 марта 2024", "    воскресенье, 22 декабря 1999",
                            "           пятница, 13 июня 2031", "            среда, 1 января 1900"});
    register_utf8("ja_JP", {"              木曜日, 7 3月 2024", "             日曜日, 22 12月 1999",
                            "              金曜日, 13 6月 2031", "               水曜日, 1 1月 1900"});
    return true;
}

}  // namespace calfmt::bench
