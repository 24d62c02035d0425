// Cost per value of every format routine, called through its routine pointer
// as a host calls it, with the production host's services; next to it, in the
// same run, the routine's floor and the peers.
//
//   module/<module>/<slot or format>/w<width>  the routine at that width
//   floor/<module>/<slot or format>/w<width>   the host calls that routine makes for
//                                              one value, made as a module makes them,
//                                              and the walk to the locale table where
//                                              the routine shows names
//   peer/<peer>/<text>                         another library writing the same text
//   column/<module>/<slot or format>/w<width>  libcalfmt's column API (column_api.h)
//
// Every calbasic slot and both timestamp formats are measured at their default
// and maximum widths (core/format_catalog.h). A module that does not load or
// hands over no routine, or a routine that answers out-of-range for a date in
// range, stops the run with an error before anything is measured. The
// floor's host calls are the ones the kernel records for one call of the
// routine. bench/report.py turns a JSON run into the tables and plot of docs/performance.md.
#include <benchmark/benchmark.h>
#include <calfmt/calfmt.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/column_api.h"
#include "core/format_catalog.h"
#include "core/prepared_field.h"
#include "testing/host_kernel.h"
#include "testing/module_path.h"
#include "frame/host_services.h"  // the frame's host calls, compiled in: the floor calls the host as a module does
#include "host/loader.h"
#include "bench/peers.h"

namespace calfmt::bench {
namespace {

using host::FormatInfo;
using testing::HostKernel;
using host::Module;
using host::ValueUnit;

constexpr std::size_t kValues = 4096;  // a power of two: the loops index with a mask
constexpr double kSecondsPerDay = 86400;
constexpr std::size_t kField = 64;     // wider than any format's maximum width

// Dates spread over 1900..2099 and a time of day for the seconds, from a
// fixed seed: every run formats the same values, in an order no branch
// predictor learns.
struct Values {
    std::vector<double> days, seconds;
};

const Values &values() {
    static const Values v = [] {
        Values out;
        uint64_t x = 0x9E3779B97F4A7C15u;
        for (std::size_t i = 0; i < kValues; ++i) {
            x = x * 6364136223846793005u + 1442695040888963407u;
            const double day = -21914 + double((x >> 33) % 73049);  // 1900-01-01 .. 2099-12-31
            out.days.push_back(day);
            out.seconds.push_back(day * kSecondsPerDay + double((x >> 13) % 86400));
        }
        return out;
    }();
    return v;
}

const std::vector<double> &values_for(ValueUnit unit) {
    return unit == ValueUnit::days ? values().days : values().seconds;
}

// A request as a host lends it for one call (validated, field of `width`),
// prepared as every caller prepares it (core/prepared_field.h). The routine
// is called bare: no blanking and no checks of the field, which the column
// benchmarks pay and these measure against.
struct Call {
    double value = 0;
    char field[kField];
    calfmt_request request;

    explicit Call(int32_t width) : request(PreparedField(nullptr, width).request()) {
        request.value = &value;
        request.field = field;
    }
    // Not inlined, like replay() and render_peer(): every kind of benchmark
    // pays the same one call per value, and callgrind can count one value.
    [[gnu::noinline]] calfmt_status run(calfmt_routine routine, double v) {
        value = v;
        return routine(&request);
    }
    std::string text() const { return std::string(field, static_cast<std::size_t>(request.width)); }
};

void run_routine(benchmark::State &state, calfmt_routine routine, int32_t width, const std::vector<double> &vs,
                 std::string_view name) {
    state.SetLabel(std::string(name));
    Call call(width);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(call.run(routine, vs[i++ & (kValues - 1)]));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// ---- Floor ----

struct HostCall {
    int group, routine;
};

// The host calls of one value and whether the routine walks the locale chain
// to the host's text table, which every call of a routine that shows names
// must do: the walk is part of such a routine's floor.
struct Floor {
    std::vector<HostCall> calls;
    bool walks_locale = false;
};

// The host calls one call of the routine makes, in order.
std::vector<HostCall> host_calls(HostKernel &kernel, calfmt_routine routine, int32_t width, double value) {
    Call call(width);
    kernel.reset_records();
    (void)call.run(routine, value);
    std::vector<HostCall> calls;
    for (const auto &[group, number] : kernel.call_log()) calls.push_back({group, number});
    return calls;
}

// A routine shows names from the locale table when its text changes once the
// host's chain holds no table.
bool walks_locale(HostKernel &kernel, calfmt_routine routine, int32_t width, const std::vector<double> &vs) {
    Call with_table(width), without_table(width);
    bool differs = false;
    for (std::size_t i = 0; i < 16 && !differs; ++i) {
        (void)with_table.run(routine, vs[i]);
        kernel.set_locale_table_present(false);
        (void)without_table.run(routine, vs[i]);
        kernel.set_locale_table_present(true);
        differs = with_table.text() != without_table.text();
    }
    return differs;
}

// Makes the calls through the frame's host calls, each answer fed where a
// module feeds it: the ordinal date to the split, the split's parts to the
// date texts; first the walk to the locale table where the routine needs it.
[[gnu::noinline]] void replay(const Floor &floor, double value) {
    if (floor.walks_locale) benchmark::DoNotOptimize(host_locale_table());
    double ordinal = NAN, year = NAN, month = NAN, day = NAN;
    char month_name[32], day_text[16], year_text[8];
    for (const HostCall &c : floor.calls) {
        if (c.group != CALFMT_GROUP_CALENDAR) continue;  // no other group serves a value in range
        switch (c.routine) {
        case CALFMT_CAL_SPLIT:
            host_split(&year, &month, &day, ordinal);
            break;
        case CALFMT_CAL_DATE_TEXTS:
            host_date_texts(month, day, year, month_name, day_text, year_text);
            benchmark::DoNotOptimize(month_name);
            break;
        default: {
            const double answer = host_calendar(c.routine, value);
            if (c.routine == CALFMT_CAL_ORDINAL) ordinal = answer;
            benchmark::DoNotOptimize(answer);
        }
        }
    }
    benchmark::DoNotOptimize(year);
    benchmark::DoNotOptimize(month);
    benchmark::DoNotOptimize(day);
}

// A timestamp routine asks the host about the day its seconds fall in.
void run_floor(benchmark::State &state, const Floor &floor, const std::vector<double> &vs, ValueUnit unit) {
    std::size_t i = 0;
    for (auto _ : state) {
        const double v = vs[i++ & (kValues - 1)];
        replay(floor, unit == ValueUnit::days ? v : std::floor(v / kSecondsPerDay));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// ---- Peers ----

[[gnu::noinline]] std::size_t render_peer(const Peer &peer, PeerFormat format, double day, char *out) {
    return peer.render(format, day, out);
}

void run_peer(benchmark::State &state, const Peer &peer, PeerFormat format, const std::string &error) {
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    char out[kPeerBuffer];
    const std::vector<double> &days = values().days;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(render_peer(peer, format, days[i++ & (kValues - 1)], out));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

std::string trim_left(const std::string &s) {
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

// Empty when the peer writes the module's text (blanks in front aside) for
// the first values; otherwise what differs.
std::string compare_with_module(const Peer &peer, const PeerFormatInfo &f, calfmt_routine routine) {
    Call call(f.width);
    char out[kPeerBuffer];
    for (std::size_t i = 0; i < 512; ++i) {
        const double day = values().days[i];
        (void)call.run(routine, day);
        const std::string module_text = trim_left(call.text());
        const std::string peer_text(out, peer.render(f.format, day, out));
        if (module_text != peer_text)
            return std::string(peer.name) + " wrote \"" + peer_text + "\", the module \"" + module_text + "\"";
    }
    return {};
}

// ---- Registration ----

struct Bound {
    const FormatInfo *format;
    calfmt_routine routine;
};

std::string format_key(const FormatInfo &f) {
    return std::string(f.module) + "/" + (f.slot != 0 ? std::to_string(f.slot) : std::string(f.name));
}

// A date well inside the range, which every routine renders.
bool renders(const Bound &b) {
    Call call(b.format->default_width);
    const double v = b.format->unit == ValueUnit::days ? 23442 : 23442 * kSecondsPerDay;
    return call.run(b.routine, v) != ST_VALUE_OUT_OF_RANGE;
}

void register_routine(HostKernel &kernel, const Bound &b) {
    const FormatInfo &f = *b.format;
    const std::vector<double> &vs = values_for(f.unit);
    std::vector<int32_t> widths = {f.default_width};
    if (f.max_width != f.default_width) widths.push_back(f.max_width);
    for (const int32_t width : widths) {
        if (width > static_cast<int32_t>(kField)) continue;
        const std::string suffix = format_key(f) + "/w" + std::to_string(width);
        const calfmt_routine routine = b.routine;
        const std::string_view name = f.name;
        benchmark::RegisterBenchmark(("module/" + suffix).c_str(), [routine, width, &vs, name](benchmark::State &s) {
            run_routine(s, routine, width, vs, name);
        });
        const Floor floor{host_calls(kernel, routine, width, vs[0]), walks_locale(kernel, routine, width, vs)};
        const ValueUnit unit = f.unit;
        benchmark::RegisterBenchmark(("floor/" + suffix).c_str(),
                                     [floor, &vs, unit](benchmark::State &s) { run_floor(s, floor, vs, unit); });
    }
}

struct Modules {
    std::vector<Module> loaded;
    std::vector<Bound> bound;
};

std::optional<Module> load(HostKernel &kernel, const std::string &name) {
    try {
        Module m(testing::module_path(name));
        m.bind(kernel);
        return m;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "format_bench: %s not loaded: %s\n", name.c_str(), e.what());
        return std::nullopt;
    }
}

// Every format's routine; false (with the reason on stderr) when a module
// does not load or hands over no routine for one.
bool bind_all(HostKernel &kernel, Modules &out) {
    out.loaded.reserve(3);
    bool complete = true;
    if (auto basic = load(kernel, "calbasic")) {
        out.loaded.push_back(std::move(*basic));
        if (const calfmt_routine_table *table = out.loaded.back().routine_table()) {
            for (const FormatInfo &f : host::basic_formats()) out.bound.push_back({&f, table->slot[f.slot - 1]});
        } else {
            std::fprintf(stderr, "format_bench: calbasic hands over no routine table\n");
            complete = false;
        }
    } else {
        complete = false;
    }
    for (const FormatInfo *f : {&host::dtwkdatx_format(), &host::dtdate_format()}) {
        auto m = load(kernel, std::string(f->module));
        if (!m) {
            complete = false;
            continue;
        }
        out.loaded.push_back(std::move(*m));
        const auto *list = static_cast<const calfmt_routine_list *>(out.loaded.back().call_entry(2));
        if (list != nullptr && list->routine[0] != nullptr) {
            out.bound.push_back({f, list->routine[0]});
        } else {
            std::fprintf(stderr, "format_bench: %s hands over no routine\n", std::string(f->module).c_str());
            complete = false;
        }
    }
    for (const Bound &b : out.bound) {
        if (b.routine == nullptr || !renders(b)) {
            std::fprintf(stderr, "format_bench: %s does not render 7 March 2024\n", format_key(*b.format).c_str());
            complete = false;
        }
    }
    return complete;
}

calfmt_routine routine_of_slot(const Modules &m, int slot) {
    for (const Bound &b : m.bound) {
        if (b.format->module == "calbasic" && b.format->slot == slot) return b.routine;
    }
    return nullptr;
}

}  // namespace
}  // namespace calfmt::bench

int main(int argc, char **argv) {
    using namespace calfmt::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    HostKernel kernel;
    // The peers' month abbreviations are mixed case; the host hands the same.
    static constexpr const char *kAbbrevs[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 1; m <= 12; ++m) kernel.set_locale_item(CALFMT_ITEM_MONTH_ABBREV + m, kAbbrevs[m - 1]);
    calfmt::set_host_vector(kernel.vector());

    Modules modules;
    if (!bind_all(kernel, modules)) return 1;
    for (const Bound &b : modules.bound) register_routine(kernel, b);

    for (const PeerFormatInfo &f : kPeerFormats) {
        const calfmt_routine routine = routine_of_slot(modules, f.slot);
        for (const Peer &peer : kPeers) {
            const std::string error = compare_with_module(peer, f, routine);
            const std::string name = "peer/" + std::string(peer.name) + "/" + std::string(f.name);
            benchmark::RegisterBenchmark(name.c_str(), [&peer, f, error](benchmark::State &s) {
                run_peer(s, peer, f.format, error);
            });
        }
    }

    if (!register_column_api(std::filesystem::path(calfmt::testing::module_path("calbasic")).parent_path().c_str())) return 1;

    kernel.set_recording(false);  // a host in production keeps no record of its calls
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
