// Cost per text of reading every format back, next to rendering the same
// value, in the same run:
//
//   render/<slot or format>/w<width>   libcalfmt's formatter rendering the value
//   parse/<slot or format>/w<width>    its parser reading that text back
//   capi/<slot or format>/w<width>     calfmt_parse, one text per call (the
//                                      prepared parser looked up each time)
//   peer/<peer>/<text>                 another library reading the same text
//
// Every format is measured at its default width, dd/mm/yyyy (slot 3) and
// ddMMMyyyy (slot 1) also at the widths those texts have. The peers are
// glibc's strptime + timegm, and date::parse (Howard Hinnant's date, the
// library std::chrono::parse was made from; GCC 12's libstdc++ has no
// std::chrono::parse yet). Before timing, each text is read back and
// rendered again, and each peer's day compared with calfmt's: a format or a
// peer that fails is reported as an error, not timed.
#include <benchmark/benchmark.h>
#include <calfmt/libcalfmt.h>

#include <date/date.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "lib/field.h"
#include "lib/renderer.h"  // kMaxWidth
#include "lib/formatter.h"
#include "parse/parser.h"
#include "lib/parsing.h"

namespace calfmt::bench {
namespace {

using lib::FieldWriter;
using lib::FormatInfo;
using lib::Formatter;

constexpr std::size_t kValues = 4096;  // a power of two: the loops index with a mask
constexpr double kSecondsPerDay = 86400;
constexpr int kDaysFrom1960To1970 = 3653;

// Days spread over 1900..2099 from a fixed seed, as format_bench renders them.
const std::vector<double> &days() {
    static const std::vector<double> v = [] {
        std::vector<double> out;
        uint64_t x = 0x9E3779B97F4A7C15u;
        for (std::size_t i = 0; i < kValues; ++i) {
            x = x * 6364136223846793005u + 1442695040888963407u;
            out.push_back(-21914 + double((x >> 33) % 73049));  // 1900-01-01 .. 2099-12-31
        }
        return out;
    }();
    return v;
}

double in_unit(const FormatInfo &format, double day) {
    return format.unit == host::ValueUnit::seconds ? day * kSecondsPerDay : day;
}

std::string label(const FormatInfo &format, int32_t width) {
    const std::string name = format.slot > 0 ? std::to_string(format.slot) : std::string(format.name);
    return name + "/w" + std::to_string(width);
}

// A format at a width: its writer, its parser and the texts of days().
struct Subject {
    const FormatInfo *format;
    int32_t width;
    FieldWriter writer;
    parse::Parser parser;
    std::vector<std::string> texts;
    std::string error;  // why it is not timed
};

Subject prepare(Formatter &formatter, const FormatInfo &format, int32_t width) {
    std::string why;
    const calfmt_routine routine = formatter.routine(format, why);
    parse::Settings settings;
    settings.width = width;
    Subject s{&format, width, FieldWriter(routine, width, nullptr), lib::make_parser(formatter, format, settings), {}, {}};
    std::vector<char> field(static_cast<std::size_t>(width));
    int unread = 0;
    for (double day : days()) {
        calfmt_status status;
        s.writer.write(in_unit(format, day), field.data(), status);
        s.texts.emplace_back(field.data(), field.size());
        const parse::Result r = s.parser.parse(s.texts.back());
        std::string again(field.size(), ' ');
        if (r.status == parse::Status::ok) s.writer.write(in_unit(format, r.day), again.data(), status);
        if (again != s.texts.back() && unread++ == 0)
            s.error = "\"" + s.texts.back() + "\" reads back as " + parse::status_text(r.status);
    }
    if (unread > 0) s.error += " (" + std::to_string(unread) + " of " + std::to_string(kValues) + " texts)";
    return s;
}

void run_render(benchmark::State &state, const Subject &s) {
    char field[lib::kMaxWidth];
    const std::vector<double> &values = days();
    std::size_t i = 0;
    for (auto _ : state) {
        calfmt_status status;
        s.writer.write(in_unit(*s.format, values[i++ & (kValues - 1)]), field, status);
        benchmark::DoNotOptimize(field);
        benchmark::DoNotOptimize(status);
    }
}

void run_parse(benchmark::State &state, const Subject &s) {
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s.parser.parse(s.texts[i++ & (kValues - 1)]));
}

void run_capi(benchmark::State &state, const Subject &s, const calfmt_formatter *f) {
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const int id = static_cast<int>(s.format - host::kFormats);
    std::size_t i = 0;
    calfmt_parsed parsed;
    for (auto _ : state) {
        const std::string &text = s.texts[i++ & (kValues - 1)];
        benchmark::DoNotOptimize(calfmt_parse(f, id, s.width, text.data(), text.size(), nullptr, &parsed));
        benchmark::DoNotOptimize(parsed);
    }
}

// The peers: a text in, days since 1960 out (NaN when refused). The texts are
// terminated (std::string), as strptime needs.
struct Peer {
    const char *name;
    double (*read)(const char *pattern, const std::string &text);
};

double by_strptime(const char *pattern, const std::string &text) {
    std::tm tm{};
    const char *end = strptime(text.c_str(), pattern, &tm);
    if (end == nullptr || *end != '\0') return NAN;
    return double(timegm(&tm) / 86400 + kDaysFrom1960To1970);
}

double by_date_parse(const char *pattern, const std::string &text) {
    thread_local std::istringstream in;
    in.clear();
    in.str(text);
    date::sys_days day;
    in >> date::parse(pattern, day);
    if (!in) return NAN;
    return double(day.time_since_epoch().count() + kDaysFrom1960To1970);
}

constexpr Peer kPeers[] = {{"strptime+timegm", by_strptime}, {"date::parse", by_date_parse}};

// The texts the peers read, by the slot and width that show them.
struct PeerText {
    const char *name;
    int slot;
    int32_t width;
    const char *pattern;
};
constexpr PeerText kPeerTexts[] = {
    {"dd/mm/yyyy", 3, 10, "%d/%m/%Y"},
    {"yyyy-mm-dd", 42, 10, "%Y-%m-%d"},
    {"ddMMMyyyy", 1, 9, "%d%b%Y"},
};

std::string compare_peer(const Peer &peer, const PeerText &t, const Subject &s) {
    for (std::size_t i = 0; i < kValues; ++i) {
        const double day = peer.read(t.pattern, s.texts[i]);
        if (day != days()[i])
            return std::string(peer.name) + " reads \"" + s.texts[i] + "\" as day " + std::to_string(day) +
                   ", calfmt as " + std::to_string(days()[i]);
    }
    return {};
}

void run_peer(benchmark::State &state, const Peer &peer, const PeerText &t, const Subject &s, const std::string &error) {
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(peer.read(t.pattern, s.texts[i++ & (kValues - 1)]));
}

}  // namespace
}  // namespace calfmt::bench

int main(int argc, char **argv) {
    using namespace calfmt::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    calfmt::lib::FormatterSettings settings;  // the modules as calfmt finds them ($CALFMT_MODULES, the build tree)
    static Formatter formatter(settings);
    formatter.prepare_all();
    calfmt_formatter *api = nullptr;
    if (calfmt_open(nullptr, &api) != CALFMT_OK) {
        std::fprintf(stderr, "parse_bench: %s\n", calfmt_last_error_message());
        return 1;
    }

    static std::vector<std::unique_ptr<Subject>> subjects;
    auto add = [&](const FormatInfo &format, int32_t width) -> const Subject & {
        subjects.push_back(std::make_unique<Subject>(prepare(formatter, format, width)));
        const Subject &s = *subjects.back();
        const std::string name = label(format, width);
        benchmark::RegisterBenchmark(("render/" + name).c_str(), [&s](benchmark::State &st) { run_render(st, s); });
        benchmark::RegisterBenchmark(("parse/" + name).c_str(), [&s](benchmark::State &st) { run_parse(st, s); });
        return s;
    };
    for (const FormatInfo &format : calfmt::host::kFormats) add(format, formatter.default_width(format));
    for (const PeerText &t : kPeerTexts) {
        const FormatInfo &format = calfmt::host::kFormats[t.slot - 1];
        const Subject *found = nullptr;
        for (const auto &p : subjects)
            if (p->format == &format && p->width == t.width) found = p.get();
        const Subject &s = found != nullptr ? *found : add(format, t.width);
        benchmark::RegisterBenchmark(("capi/" + label(format, t.width)).c_str(),
                                     [&s, api](benchmark::State &st) { run_capi(st, s, api); });
        for (const Peer &peer : kPeers) {
            const std::string error = compare_peer(peer, t, s);
            benchmark::RegisterBenchmark(("peer/" + std::string(peer.name) + "/" + t.name).c_str(),
                                         [&peer, &t, &s, error](benchmark::State &st) { run_peer(st, peer, t, s, error); });
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    calfmt_close(api);
    return 0;
}
