// What the C API's files share: the formatter behind the handle, the
// thread's error message, the guard that turns exceptions into codes, and
// the split of a column over threads.
#pragma once

#include <calfmt/libcalfmt.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "lib/field.h"
#include "lib/formatter.h"

#define CALFMT_EXPORT extern "C" __attribute__((visibility("default")))

namespace calfmt::capi {

using lib::FieldWriter;
using lib::FormatInfo;
using lib::Formatter;
using lib::FormatterError;

inline constexpr int kFormatCount = static_cast<int>(std::size(host::kFormats));

// Sets this thread's message; returns `code`.
calfmt_error fail(calfmt_error code, std::string message);

template <class Fn>
calfmt_error guarded(Fn &&fn) {
    try {
        return fn();
    } catch (const FormatterError &e) {
        return fail(e.code, e.what());
    } catch (const std::bad_alloc &) {
        return fail(CALFMT_E_MEMORY, "out of memory");
    } catch (const std::exception &e) {
        return fail(CALFMT_E_MODULE, e.what());
    }
}

// What a formatter knows of each format, found at open: afterwards read only.
struct Entry {
    calfmt_routine routine = nullptr;
    std::string why;  // why there is no routine
    int32_t default_width = 0;
    std::vector<FieldChecks> checks;  // by width 0 .. the format's widest
};

class ParserCache;  // c_api_parse.cpp

// One value's field through `writer` into out[0 .. out_size): the body of
// calfmt_render and calfmt_render_prepared (`caller` names it in messages).
calfmt_error write_field(const FieldWriter &writer, const char *caller, double value, char *out, size_t out_size,
                         size_t *length, uint32_t *status);

// What a column call answers once its parts have run: their error, else the
// count of items that failed in *failed (when given) and, when there are
// any, CALFMT_E_VALUES saying "<total> of <n> <failures> (see the statuses)".
calfmt_error column_outcome(calfmt_error parts, std::size_t total, std::size_t n, std::size_t *failed,
                            const char *failures);

// CALFMT_E_FORMAT for an id outside the catalogue, else CALFMT_OK.
calfmt_error check_format_id(int format);
// CALFMT_E_WIDTH unless `width` is within the format's bounds.
calfmt_error check_width(const FormatInfo &format, int32_t width);

// Below this many values per thread, starting a thread costs more than it saves.
inline constexpr std::size_t kValuesPerThread = 16384;
inline constexpr int kMaxThreads = 256;

// Runs part(begin, end) over contiguous parts of [0, n) on up to `threads`
// threads, the calling one taking the first; returns the sum of what the
// parts return, or fails with CALFMT_E_THREADS / CALFMT_E_MEMORY (`what` names
// the caller in the message).
template <class Part>
calfmt_error run_parts(const char *what, std::size_t n, int threads, Part &&part, std::size_t &total) {
    total = 0;
    const std::size_t parts = std::clamp<std::size_t>(
        std::min<std::size_t>(static_cast<std::size_t>(std::min(threads, kMaxThreads)), n / kValuesPerThread), 1,
        kMaxThreads);
    if (parts == 1) {
        total = part(std::size_t{0}, n);
        return CALFMT_OK;
    }
    std::vector<std::size_t> part_total(parts, 0);
    std::vector<std::thread> workers;
    try {
        workers.reserve(parts - 1);
    } catch (const std::bad_alloc &) {
        return fail(CALFMT_E_MEMORY, "out of memory");
    }
    auto bound = [&](std::size_t k) { return n / parts * k + std::min(k, n % parts); };
    calfmt_error error = CALFMT_OK;
    for (std::size_t k = 1; k < parts; ++k) {
        try {
            workers.emplace_back([&, k] { part_total[k] = part(bound(k), bound(k + 1)); });
        } catch (const std::system_error &e) {
            error = fail(CALFMT_E_THREADS, std::string(what) + ": a worker thread did not start: " + e.what());
            break;
        }
    }
    if (error == CALFMT_OK) part_total[0] = part(std::size_t{0}, bound(1));
    for (std::thread &w : workers) w.join();
    if (error != CALFMT_OK) return error;
    for (std::size_t t : part_total) total += t;
    return CALFMT_OK;
}

}  // namespace calfmt::capi

// A format at a width of one formatter, checked once (calfmt_prepare_render).
struct calfmt_prepared_render {
    calfmt::capi::FieldWriter writer;
};

struct calfmt_formatter {
    calfmt_formatter();
    ~calfmt_formatter();

    std::unique_ptr<calfmt::lib::Formatter> formatter;
    std::array<calfmt::capi::Entry, calfmt::capi::kFormatCount> entries;
    std::string missing = ".";  // what a missing value shows, and so the text read back as one
    std::unique_ptr<calfmt::capi::ParserCache> parsers;
    // The renders prepared so far, by format and width; kept until close, so a
    // handle given out stays valid as long as the formatter. At most one per
    // format and width: a few thousand at the very most.
    std::mutex prepared_mutex;
    std::array<std::vector<std::unique_ptr<calfmt_prepared_render>>, calfmt::capi::kFormatCount> prepared;

    // The format's writer at `width` (0: its default), or an error.
    calfmt_error writer(int format, int32_t width, calfmt::capi::FieldWriter &out) const;
};
