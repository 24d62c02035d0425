#include "python/src/render_column.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace calfmt::python {
namespace {

// Values per stretch: their doubles, statuses and a stretch of 'U' output's
// bytes stay in the core's caches between reading, rendering and widening.
constexpr size_t kStretch = 4096;
constexpr size_t kStreamBytes = size_t{4} << 20;

struct Failure {
    std::mutex mutex;
    calfmt_error code = CALFMT_OK;
    std::string message;

    void set(calfmt_error error, const char *text) {
        std::lock_guard lock(mutex);
        if (code == CALFMT_OK) {
            code = error;
            message = text;
        }
    }
};

bool all_ascii(const unsigned char *p, size_t total) {
    size_t k = 0;
    unsigned high = 0;
#if defined(__SSE2__)
    __m128i any = _mm_setzero_si128();
    for (; k + 16 <= total; k += 16) any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k)));
    high = static_cast<unsigned>(_mm_movemask_epi8(any));
#endif
    for (; k < total; ++k) high |= p[k] & 0x80u;
    return high == 0;
}

// ASCII bytes as code points, 16 at a time. With `stream`, the code points
// go around the caches to memory (non-temporal stores): a large output is
// not read again by this core soon, and a store that misses the cache would
// first read its line in.
void widen_ascii(const unsigned char *p, size_t total, uint32_t *out, bool stream) {
    size_t k = 0;
#if defined(__SSE2__)
    if (stream)
        for (; k < total && reinterpret_cast<uintptr_t>(out + k) % 16 != 0; ++k) out[k] = p[k];
    const __m128i zero = _mm_setzero_si128();
    // The 16 code points of 16 bytes, in four stores of four.
    auto widen16 = [&](size_t at, auto store) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at));
        const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
        auto *to = reinterpret_cast<__m128i *>(out + at);
        store(to, _mm_unpacklo_epi16(low, zero));
        store(to + 1, _mm_unpackhi_epi16(low, zero));
        store(to + 2, _mm_unpacklo_epi16(high, zero));
        store(to + 3, _mm_unpackhi_epi16(high, zero));
    };
    if (stream) {
        for (; k + 16 <= total; k += 16) widen16(k, [](__m128i *to, __m128i v) { _mm_stream_si128(to, v); });
    } else {
        for (; k + 16 <= total; k += 16) widen16(k, [](__m128i *to, __m128i v) { _mm_storeu_si128(to, v); });
    }
    if (stream) _mm_sfence();  // the streamed stores are seen before the array is handed over
#else
    (void)stream;
#endif
    for (; k < total; ++k) out[k] = p[k];
}

// The stretch's `n` fields as code points. Fields of one byte per character
// (names within ASCII) that are all ASCII lie end to end exactly as their
// characters do, so the whole stretch widens in one loop; otherwise field
// by field.
void widen_fields(const char *fields, size_t n, size_t stride, uint32_t *out, size_t chars, bool stream) {
    const auto *p = reinterpret_cast<const unsigned char *>(fields);
    if (stride == chars && all_ascii(p, n * chars)) return widen_ascii(p, n * chars, out, stream);
    for (size_t i = 0; i < n; ++i) widen_field(fields + i * stride, stride, out + i * chars, chars);
}

RenderOutcome render_range(const RenderJob &job, size_t begin, size_t end, Failure &failure) {
    RenderOutcome outcome;
    std::vector<double> values(kStretch);
    std::vector<unsigned char> unreadable(kStretch);
    std::vector<uint32_t> statuses(kStretch);
    std::vector<char> scratch(job.output == RenderJob::Output::ucs4 ? kStretch * job.stride : 0);
    const bool reads = job.source.kind != Source::Kind::doubles;
    // Past a few MB the output outgrows the caches before anyone reads it.
    const bool stream = job.source.size * static_cast<size_t>(job.width) * 4 >= kStreamBytes;

    for (size_t at = begin; at < end; at += kStretch) {
        const size_t n = std::min(kStretch, end - at);
        const double *v = doubles_of(job.source, at);
        bool any_unreadable = false;
        if (reads) {
            any_unreadable = read_values(job.source, at, n, values.data(), unreadable.data());
            v = values.data();
        }
        char *fields = job.output == RenderJob::Output::bytes ? static_cast<char *>(job.out) + at * job.stride
                                                              : scratch.data();
        const unsigned char *marks = any_unreadable             ? unreadable.data()
                                     : reads                    ? nullptr
                                     : job.source.unreadable ? job.source.unreadable + at
                                                             : nullptr;
        size_t failed = 0;
        const calfmt_error error = calfmt_render_column(job.formatter->get(), job.format, job.width, v, n, fields,
                                                        job.stride, statuses.data(), 1, &failed);
        if (error != CALFMT_OK && error != CALFMT_E_VALUES) {
            failure.set(error, calfmt_last_error_message());
            return outcome;
        }
        if (error == CALFMT_E_VALUES || marks) {
            for (size_t i = 0; i < n; ++i) {
                if (marks && marks[i]) statuses[i] = kUnreadable;
                if (statuses[i] == 0) continue;  // ST_OK
                if (outcome.failed++ == 0) {
                    outcome.first_index = at + i;
                    outcome.first_status = statuses[i];
                }
                if (job.failed) job.failed[at + i] = 1;
            }
        }
        if (job.output == RenderJob::Output::ucs4) {
            const size_t chars = static_cast<size_t>(job.width);
            widen_fields(fields, n, job.stride, static_cast<uint32_t *>(job.out) + at * chars, chars, stream);
        }
    }
    return outcome;
}

}  // namespace

void widen_field(const char *field, size_t bytes, uint32_t *out, size_t chars) {
    const auto *p = reinterpret_cast<const unsigned char *>(field);
    // The common case: the field's first `chars` bytes are ASCII, one
    // character each (a loop the compiler widens in vector registers).
    if (chars <= bytes) {
        unsigned char high = 0;
        for (size_t k = 0; k < chars; ++k) high |= p[k];
        if (high < 0x80) {
            for (size_t k = 0; k < chars; ++k) out[k] = p[k];
            return;
        }
    }
    const unsigned char *end = p + bytes;
    size_t written = 0;
    while (written < chars && p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            out[written++] = c;
            ++p;
            continue;
        }
        // The lead byte says how many continuation bytes follow; a sequence
        // that is cut short, overlong or beyond U+10FFFF is one U+FFFD.
        const int more = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
        uint32_t code = more == 3 ? c & 0x07u : more == 2 ? c & 0x0Fu : c & 0x1Fu;
        bool good = more > 0 && end - p > more;
        for (int k = 1; good && k <= more; ++k) {
            if ((p[k] & 0xC0) != 0x80) good = false;
            code = (code << 6) | (p[k] & 0x3Fu);
        }
        good = good && !(more == 2 && code < 0x800) && !(more == 3 && (code < 0x10000 || code > 0x10FFFF)) &&
               !(code >= 0xD800 && code <= 0xDFFF);
        out[written++] = good ? code : 0xFFFD;
        p += good ? more + 1 : 1;
    }
    std::fill(out + written, out + chars, 0u);
}

RenderOutcome render(const RenderJob &job) {
    const size_t size = job.source.size;
    const size_t stretches = (size + kStretch - 1) / kStretch;
    const size_t workers = std::max<size_t>(1, std::min<size_t>(static_cast<size_t>(std::max(job.threads, 1)), stretches));
    Failure failure;
    std::vector<RenderOutcome> outcomes(workers);
    if (workers == 1) {
        outcomes[0] = render_range(job, 0, size, failure);
    } else {
        // Contiguous ranges of whole stretches, one per thread; the first
        // range runs on the calling thread.
        const size_t per_worker = (stretches + workers - 1) / workers * kStretch;
        std::vector<std::thread> threads;
        try {
            for (size_t w = 1; w < workers; ++w) {
                const size_t begin = std::min(size, w * per_worker), end = std::min(size, begin + per_worker);
                threads.emplace_back([&, w, begin, end] { outcomes[w] = render_range(job, begin, end, failure); });
            }
        } catch (const std::system_error &) {
            failure.set(CALFMT_E_THREADS, "worker threads could not be started");
        }
        if (failure.code == CALFMT_OK) outcomes[0] = render_range(job, 0, std::min(size, per_worker), failure);
        for (auto &thread : threads) thread.join();
    }
    if (failure.code != CALFMT_OK) throw LibraryError(failure.code, failure.message);

    RenderOutcome total;
    for (const RenderOutcome &outcome : outcomes) {
        if (outcome.failed > 0 && total.failed == 0) {
            total.first_index = outcome.first_index;
            total.first_status = outcome.first_status;
        }
        total.failed += outcome.failed;
    }
    return total;
}

}  // namespace calfmt::python
