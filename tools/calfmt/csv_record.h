// CSV records as calfmt reads and writes them. A field that starts with a
// quote is quoted: up to its closing quote it may hold separators, line
// breaks and doubled quotes (""), each standing for one quote. A quote
// anywhere else is an ordinary byte, and so are the bytes between a closing
// quote and the next separator, so no input is refused. A record ends at a
// line feed outside quotes; a CR just before it belongs to the line end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lib/renderer.h"
#include "tools/calfmt/libcalfmt_core.h"

namespace calfmt::cli {

// The first byte in [p, end) that is `a` or `b`, or end: sixteen bytes at a
// time, the rest one by one.
inline const char *find_either(const char *p, const char *end, char a, char b) {
#if defined(__SSE2__)
    const __m128i as = _mm_set1_epi8(a), bs = _mm_set1_epi8(b);
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, as), _mm_cmpeq_epi8(v, bs)));
        if (hits != 0) return p + __builtin_ctz(static_cast<unsigned>(hits));
    }
#endif
    for (; p < end; ++p)
        if (*p == a || *p == b) return p;
    return end;
}

// Where a scan over a record stands between two bytes.
class CsvScanner {
public:
    enum class State : unsigned char { field_start, unquoted, quoted, quote_in_quoted };

    explicit CsvScanner(char separator) : separator_(separator) {}

    // Scans [p, end) from state() and returns just past the first record end
    // (a line feed outside quotes), or null when the record goes on past end.
    // The state after the line feed is field_start again.
    const char *record_end(const char *p, const char *end) {
        State s = state_;
        for (; p < end; ++p) {
            const char c = *p;
            switch (s) {
            case State::quoted:
                // Runs of quoted text go by in one search.
                if (const void *q = std::memchr(p, '"', static_cast<std::size_t>(end - p)); q != nullptr) {
                    p = static_cast<const char *>(q);
                    s = State::quote_in_quoted;
                    continue;
                }
                state_ = s;
                return nullptr;
            case State::field_start:
            case State::quote_in_quoted:
                if (c == '"') {
                    s = State::quoted;  // a quoted field opens, or a doubled quote
                    continue;
                }
                [[fallthrough]];
            case State::unquoted:
                // The rest of an unquoted field goes by in one search, up to
                // its separator or the line feed.
                p = find_either(p, end, separator_, '\n');
                if (p == end) {
                    state_ = State::unquoted;  // at least the byte c went by
                    return nullptr;
                }
                if (*p == '\n') {
                    state_ = State::field_start;
                    return p + 1;
                }
                s = State::field_start;
                continue;
            }
        }
        state_ = s;
        return nullptr;
    }

    State state() const { return state_; }
    void reset() { state_ = State::field_start; }

private:
    char separator_;
    State state_ = State::field_start;
};

// One field of a record: its bytes as they came.
struct RawField {
    std::size_t begin, end;
};

// Where the field that starts at `begin` of a record (without its line end)
// ends: at its separator, or at the record's end. With `quoting`, a field
// that starts with a quote runs to its closing quote before a separator can
// end it; `open` says the record ended first. Both searches go by in one
// library search each.
inline std::size_t field_end(std::string_view record, std::size_t begin, char separator, bool quoting, bool &open) {
    std::size_t i = begin;
    open = false;
    if (quoting && separator != '"' && i < record.size() && record[i] == '"') {
        for (;;) {
            i = record.find('"', i + 1);
            if (i == std::string_view::npos) {
                open = true;
                return record.size();
            }
            if (i + 1 < record.size() && record[i + 1] == '"') {
                ++i;  // a doubled quote stays inside
                continue;
            }
            break;
        }
    }
    i = record.find(separator, i);
    return i == std::string_view::npos ? record.size() : i;
}

// Cuts a record (without its line end) into fields. With `quoting`,
// separators inside quotes do not cut. `fields` is reused.
inline void split_record(std::string_view record, char separator, bool quoting, std::vector<RawField> &fields) {
    fields.clear();
    bool open;
    for (std::size_t begin = 0;;) {
        const std::size_t end = field_end(record, begin, separator, quoting, open);
        fields.push_back({begin, end});
        if (end == record.size()) return;
        begin = end + 1;
    }
}

// Where the quote that is still open at the end of `record` opened, or
// npos when every quoted field of it closes.
inline std::size_t open_quote(std::string_view record, char separator) {
    bool open;
    for (std::size_t begin = 0;;) {
        const std::size_t end = field_end(record, begin, separator, true, open);
        if (open) return begin;
        if (end == record.size()) return std::string_view::npos;
        begin = end + 1;
    }
}

// A field's text: a quoted field without its quotes and with each doubled
// quote as one; any other field as it came (no copy).
inline std::string_view field_text(std::string_view raw, bool quoting, std::string &scratch) {
    if (!quoting || raw.empty() || raw.front() != '"') return raw;
    scratch.clear();
    bool in_quotes = true;
    for (std::size_t i = 1; i < raw.size(); ++i) {
        const char c = raw[i];
        if (in_quotes && c == '"') {
            if (i + 1 < raw.size() && raw[i + 1] == '"') {
                scratch.push_back('"');
                ++i;
            } else {
                in_quotes = false;
            }
        } else {
            scratch.push_back(c);
        }
    }
    return scratch;
}

// Whether a field written as `text` would read back otherwise: it holds the
// separator, a quote, a CR or a line feed.
inline bool needs_quotes(const char *p, std::size_t n, char separator) {
    for (std::size_t i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == separator || c == '"' || c == '\n' || c == '\r') return true;
    }
    return false;
}

// The same for a field just written at the end of `out`, which batch mode
// asks of every rendered field: sixteen bytes at a time, reading (and
// ignoring) up to fifteen bytes of the buffer's room past its end.
[[gnu::always_inline]] inline bool rendered_needs_quotes(Buffer &out, std::size_t from, char separator) {
#if defined(__SSE2__)
    const std::size_t n = out.size() - from;
    // The common field: sixteen bytes or fewer, with the room to read sixteen
    // already there (the renderer reserves more than that for a field).
    if (n <= 16 && out.capacity() - from >= 16) {
        const char *p = out.data() + from;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i hit = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(separator)), _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))),
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
        return (static_cast<uint32_t>(_mm_movemask_epi8(hit)) & ((uint32_t{1} << n) - 1)) != 0;
    }
    const char *p = out.reserve(16) - n;  // the room makes every load below lie in the buffer
    const __m128i seps = _mm_set1_epi8(separator), quotes = _mm_set1_epi8('"'), lfs = _mm_set1_epi8('\n'),
                  crs = _mm_set1_epi8('\r');
    for (std::size_t i = 0; i < n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, seps), _mm_cmpeq_epi8(v, quotes)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, lfs), _mm_cmpeq_epi8(v, crs)));
        // Only the bytes of the field count: at most n - i of these sixteen.
        const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(hit));
        const std::size_t valid = std::min<std::size_t>(16, n - i);
        if ((mask & ((uint32_t{1} << valid) - 1)) != 0) return true;
    }
    return false;
#else
    return needs_quotes(out.data() + from, out.size() - from, separator);
#endif
}

// Quotes the text from `from` to the end of `out` in place, doubling its quotes.
inline void quote_tail(Buffer &out, std::size_t from) {
    const std::string text(out.data() + from, out.size() - from);
    out.resize(from);
    out.push('"');
    for (const char c : text) {
        if (c == '"') out.push('"');
        out.push(c);
    }
    out.push('"');
}

// Appends `text` as one field, quoted when it needs it.
inline void append_field(Buffer &out, std::string_view text, char separator, bool quoting) {
    const std::size_t from = out.size();
    out.append(text);
    if (quoting && needs_quotes(text.data(), text.size(), separator)) quote_tail(out, from);
}

}  // namespace calfmt::cli
