// libcalfmt's column calls as a worker of bench/columns.py: it loads a
// column of days (and the texts made from them) once, then runs one case at
// a time when asked and answers how long it took. Only the C API is used,
// as a C program would use it.
//
// Commands, one a line on standard input; one answer a line on standard output:
//   load DIR N                        the N days of DIR/days.N.i32 (int32
//                                     days since 1970) and the texts of
//                                     DIR/dmy.N.txt and DIR/mon.N.txt
//   check CASE THREADS STEP OUT       runs CASE once and writes every STEP-th
//                                     result to OUT, one a line (fields
//                                     without their blanks, days as ISO dates)
//   time CASE THREADS                 runs CASE once: "ns <elapsed>"
//   quit
// Every answer is "ok ...", "ns ..." or "error <message>".
//
// CASE is <how>:<what>. how: "whole" (one call over the column; the library
// spreads it over THREADS threads) or "blocks" (calls of 4,096 values one
// after the other, the column split into THREADS parts on threads of this
// driver). what: dmy, iso, mon, wkd (a render into a buffer written before,
// field i at i * width) or pdmy, pmon (the texts read back into days).
// Three more ways of rendering show where a whole-column call's time goes
// (bench/columns.py does not time them): "fresh" is the whole call into
// memory allocated for it (its pages mapped as the fields are written, as
// a caller that allocates its result meets them), "huge" the same into a
// mapping advised for huge pages, "scratch" the blocks of 4,096 into one
// block's buffer used again and again (the fields stay in the cache and
// never reach memory). "huge" and "scratch" keep nothing, so have no check.
// "time" answers "ns <wall> cpu <this process's CPU time>", both in ns.
#include <calfmt/libcalfmt.h>
#include <sys/mman.h>

#include <ctime>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kBlock = 4096;
constexpr double kDays1960To1970 = 3653;

struct Render {
    const char *what;
    const char *format;
    int32_t width;
};
// The formats at the widths that write dd/mm/yyyy, yyyy-mm-dd, ddMMMyyyy and the weekday date.
constexpr Render kRenders[] = {{"dmy", "3", 10}, {"iso", "42", 10}, {"mon", "1", 9}, {"wkd", "33", 29}};

struct Parse {
    const char *what;
    const char *format;
    int32_t width;
    const char *file;
};
constexpr Parse kParses[] = {{"pdmy", "3", 10, "dmy"}, {"pmon", "1", 9, "mon"}};

struct Column {
    std::vector<double> days;                  // since 1960
    std::vector<std::vector<char>> rendered;   // by kRenders, pages touched before any run
    std::vector<std::vector<char>> texts;      // by kParses: fixed-width records, no line ends
    std::vector<double> parsed;                // days read back
};

std::vector<char> read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

calfmt_formatter *open_formatter() {
    calfmt_formatter *f = nullptr;
    if (calfmt_open(nullptr, &f) != CALFMT_OK) throw std::runtime_error(calfmt_last_error_message());
    return f;
}

int format_id(calfmt_formatter *f, const char *format) {
    int id = 0;
    if (calfmt_find_format(f, format, &id) != CALFMT_OK) throw std::runtime_error(calfmt_last_error_message());
    return id;
}

void load(Column &c, const std::string &dir, std::size_t n) {
    const std::string count = std::to_string(n);
    const std::vector<char> raw = read_file(dir + "/days." + count + ".i32");
    if (raw.size() != n * sizeof(int32_t)) throw std::runtime_error("days file of the wrong size");
    c.days.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        int32_t d;
        std::memcpy(&d, raw.data() + i * sizeof d, sizeof d);
        c.days[i] = d + kDays1960To1970;
    }
    c.rendered.clear();
    for (const Render &r : kRenders) c.rendered.emplace_back(n * static_cast<std::size_t>(r.width), ' ');
    c.texts.clear();
    for (const Parse &p : kParses) {
        // Lines of `width` bytes and a line end each.
        const std::vector<char> lines = read_file(dir + "/" + p.file + "." + count + ".txt");
        const auto w = static_cast<std::size_t>(p.width);
        if (lines.size() != n * (w + 1)) throw std::runtime_error(std::string(p.file) + " texts of the wrong size");
        std::vector<char> records(n * w);
        for (std::size_t i = 0; i < n; ++i) std::memcpy(records.data() + i * w, lines.data() + i * (w + 1), w);
        c.texts.push_back(std::move(records));
    }
    c.parsed.assign(n, 0.0);
}

// Runs part(begin, end) over THREADS contiguous parts of [0, n), each on a thread of its own.
template <class Part>
void on_threads(std::size_t n, int threads, Part part) {
    if (threads <= 1) {
        part(std::size_t{0}, n);
        return;
    }
    const auto parts = static_cast<std::size_t>(threads);
    std::vector<std::thread> workers;
    for (std::size_t k = 1; k < parts; ++k) workers.emplace_back(part, n * k / parts, n * (k + 1) / parts);
    part(std::size_t{0}, n / parts);
    for (std::thread &w : workers) w.join();
}

// Runs block(i, m) over [0, n) in blocks of kBlock values starting at i (m of them, fewer at the end
// of a part), the blocks shared out as on_threads shares out values.
template <class Block>
void in_blocks(std::size_t n, int threads, Block block) {
    on_threads(n, threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; i += kBlock) block(i, std::min(kBlock, end - i));
    });
}

void check_call(calfmt_error e, std::size_t failed) {
    if (e != CALFMT_OK || failed != 0)
        throw std::runtime_error(std::string(calfmt_error_name(e)) + ": " + calfmt_last_error_message());
}

// One run of a case, its results left in the column.
void run(calfmt_formatter *f, Column &c, const std::string &how, const std::string &what, int threads, bool checking) {
    const std::size_t n = c.days.size();
    const bool blocks = how == "blocks";
    if (!blocks && how != "whole" && how != "fresh" && how != "scratch" && how != "huge") throw std::runtime_error("no way " + how);
    for (std::size_t k = 0; k < std::size(kRenders); ++k) {
        const Render &r = kRenders[k];
        if (what != r.what) continue;
        const int id = format_id(f, r.format);
        const auto stride = static_cast<std::size_t>(r.width);
        char *out = c.rendered[k].data();
        if (how == "fresh") {
            const std::unique_ptr<char[]> fresh(new char[n * stride]);
            std::size_t failed = 0;
            check_call(calfmt_render_column(f, id, r.width, c.days.data(), n, fresh.get(), stride, nullptr, threads,
                                            &failed),
                       failed);
            std::memcpy(out, fresh.get(), checking ? n * stride : 1);
            return;
        }
        if (how == "huge") {
            if (checking) throw std::runtime_error("huge keeps no results to check");
            constexpr std::size_t kHuge = std::size_t{2} << 20;
            const std::size_t bytes = (n * stride + kHuge - 1) / kHuge * kHuge;
            void *map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (map == MAP_FAILED) throw std::runtime_error("mmap failed");
            madvise(map, bytes, MADV_HUGEPAGE);
            std::size_t failed = 0;
            const calfmt_error e = calfmt_render_column(f, id, r.width, c.days.data(), n, static_cast<char *>(map),
                                                        stride, nullptr, threads, &failed);
            munmap(map, bytes);
            check_call(e, failed);
            return;
        }
        if (how == "scratch") {
            if (checking) throw std::runtime_error("scratch keeps no results to check");
            on_threads(n, threads, [&](std::size_t begin, std::size_t end) {
                std::vector<char> block(kBlock * stride);
                for (std::size_t i = begin; i < end; i += kBlock) {
                    const std::size_t m = std::min(kBlock, end - i);
                    std::size_t failed = 0;
                    check_call(calfmt_render_column(f, id, r.width, c.days.data() + i, m, block.data(), stride,
                                                    nullptr, 1, &failed),
                               failed);
                }
            });
            return;
        }
        if (!blocks) {
            std::size_t failed = 0;
            check_call(calfmt_render_column(f, id, r.width, c.days.data(), n, out, stride, nullptr, threads, &failed),
                       failed);
            return;
        }
        in_blocks(n, threads, [&](std::size_t i, std::size_t m) {
            std::size_t failed = 0;
            check_call(calfmt_render_column(f, id, r.width, c.days.data() + i, m, out + i * stride, stride, nullptr, 1,
                                            &failed),
                       failed);
        });
        return;
    }
    for (std::size_t k = 0; k < std::size(kParses); ++k) {
        const Parse &p = kParses[k];
        if (what != p.what) continue;
        if (how == "fresh" || how == "huge" || how == "scratch") throw std::runtime_error(how + " renders only");
        const int id = format_id(f, p.format);
        const auto stride = static_cast<std::size_t>(p.width);
        const char *texts = c.texts[k].data();
        if (!blocks) {
            std::size_t failed = 0;
            check_call(calfmt_parse_column(f, id, p.width, texts, stride, n, nullptr, c.parsed.data(), nullptr, nullptr,
                                           threads, &failed),
                       failed);
            return;
        }
        in_blocks(n, threads, [&](std::size_t i, std::size_t m) {
            std::size_t failed = 0;
            check_call(calfmt_parse_column(f, id, p.width, texts + i * stride, stride, m, nullptr, c.parsed.data() + i,
                                           nullptr, nullptr, 1, &failed),
                       failed);
        });
        return;
    }
    throw std::runtime_error("no case " + what);
}

std::string iso_date(double day1960) {
    using namespace std::chrono;
    const year_month_day ymd{sys_days{days{static_cast<int>(day1960 - kDays1960To1970)}}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return text;
}

void write_results(const Column &c, const std::string &what, std::size_t step, const std::string &path) {
    std::ofstream out(path, std::ios::binary);
    const std::size_t n = c.days.size();
    for (std::size_t k = 0; k < std::size(kRenders); ++k) {
        if (what != kRenders[k].what) continue;
        const auto w = static_cast<std::size_t>(kRenders[k].width);
        for (std::size_t i = 0; i < n; i += step) {
            std::string field(c.rendered[k].data() + i * w, w);
            field.erase(0, field.find_first_not_of(' '));
            field.erase(field.find_last_not_of(' ') + 1);
            out << field << '\n';
        }
    }
    if (what[0] == 'p')
        for (std::size_t i = 0; i < n; i += step) out << iso_date(c.parsed[i]) << '\n';
    if (!out) throw std::runtime_error("cannot write " + path);
}

void answer(const std::string &line) {
    std::cout << line << '\n' << std::flush;
}

}  // namespace

int main() {
    calfmt_formatter *f = nullptr;
    Column column;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        try {
            if (f == nullptr) f = open_formatter();
            if (command == "quit") break;
            if (command == "load") {
                std::string dir;
                std::size_t n = 0;
                words >> dir >> n;
                load(column, dir, n);
                answer("ok");
                continue;
            }
            std::string name;
            int threads = 1;
            words >> name >> threads;
            const std::size_t colon = name.find(':');
            if (colon == std::string::npos) throw std::runtime_error("no case " + name);
            const std::string how = name.substr(0, colon), what = name.substr(colon + 1);
            if (command == "check") {
                std::size_t step = 1;
                std::string path;
                words >> step >> path;
                // Nothing left from an earlier run can pass for this one's results.
                std::fill(column.parsed.begin(), column.parsed.end(), 0.0);
                for (std::vector<char> &r : column.rendered) std::fill(r.begin(), r.end(), '\0');
                run(f, column, how, what, threads, true);
                write_results(column, what, std::max<std::size_t>(step, 1), path);
                answer("ok");
            } else if (command == "time") {
                timespec cpu_start{}, cpu_end{};
                clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu_start);
                const auto start = std::chrono::steady_clock::now();
                run(f, column, how, what, threads, false);
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
                clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu_end);
                const long long cpu = (cpu_end.tv_sec - cpu_start.tv_sec) * 1000000000LL + (cpu_end.tv_nsec - cpu_start.tv_nsec);
                answer("ns " + std::to_string(ns.count()) + " cpu " + std::to_string(cpu));
            } else {
                throw std::runtime_error("no command " + command);
            }
        } catch (const std::exception &e) {
            answer(std::string("error ") + e.what());
        }
    }
    calfmt_close(f);
    return 0;
}
