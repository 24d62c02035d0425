#include "tools/calfmt/line_formatter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/calfmt/line_parser.h"
#include "tools/calfmt/value_reason.h"
#include "lib/values.h"
#include "tools/calfmt/libcalfmt_core.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace calfmt::cli {
namespace {

// The value text as it appears in a message: printable ASCII as it is,
// every other byte as \xNN.
std::string quoted(std::string_view text, bool cut) {
    std::string out = "\"";
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + (cut ? "...\"" : "\"");
}

}  // namespace

namespace {

int first_column(const BatchOptions &o) { return o.columns.empty() ? o.field : o.columns.front(); }

// Appends [p, end) to `out`: a run of up to sixteen bytes with sixteen
// readable at p (up to `readable`) in one 16-byte move into reserved room,
// the bytes past the run overwritten later or never committed; a longer one
// as Buffer::append does. The parts of a line around its field are short.
[[gnu::always_inline]] inline void append_run(Buffer &out, const char *p, const char *end, const char *readable) {
    const auto n = static_cast<std::size_t>(end - p);
    if (n == 0) return;  // a line that is its field
#if defined(__SSE2__)
    if (n <= 16 && readable - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out.reserve(16)), bytes);
        out.commit(n);
        return;
    }
#else
    (void)readable;
#endif
    out.append(p, n);
}

}  // namespace

LineFormatter::LineFormatter(const Renderer &renderer, const BatchOptions &options)
    : renderer_(renderer), field_(renderer.prepared()), as_written_(renderer.bytes_as_written()),
      options_(options), append_(options.append && options.separator != 0),
      quoting_(options.quoting && options.separator != 0), single_(options.columns.size() <= 1),
      input_(options.input), unit_(options.unit),
      splitter_(options.separator, first_column(options)),
      columns_(options.columns.empty() ? std::vector<int>{options.field} : options.columns) {
    for (const int column : columns_) {
        if (column < 1) continue;  // a name not yet looked up: this formatter is never used
        const auto at = static_cast<std::size_t>(column - 1);
        if (in_place_.size() <= at) in_place_.resize(at + 1);
        in_place_[at] = !append_;
    }
}

calfmt_status LineFormatter::render_field(double value, Buffer &out) {
    if (!as_written_) return renderer_.render(value, out);
    // Whole rows of room, as the renderer reserves: the field is blanked and
    // looked at a row at a time. The room follows the bytes the request
    // writes, so no width puts them past it.
    const std::size_t room = std::max(field_.field_bytes(), 4 * PreparedField::kRow);
    char *field = out.reserve(room);
    const calfmt_status status = field_.render(value, field, room);
    out.commit(renderer_.field_bytes());
    return status;
}

void LineFormatter::emit_text(std::string_view text, bool too_long, Buffer &out, std::vector<LineError> &errors,
                              uint64_t line) {
    if (options_.parser != nullptr) [[unlikely]] {  // --parse: the text is read back, not rendered
        const std::size_t from = out.size();
        if (const std::string why = options_.parser->field(text, too_long, out); !why.empty())
            errors.push_back({line, quoted(text, too_long) + ": " + why});
        if (quoting_ && rendered_needs_quotes(out, from, options_.separator)) quote_tail(out, from);
        return;
    }
    double value;
    if (too_long || !parse_value(text, input_, unit_, value)) [[unlikely]] {
        unreadable(text, too_long, out, errors, line);
        return;
    }
    const std::size_t from = out.size();
    if (const calfmt_status status = render_field(value, out); status != ST_OK) [[unlikely]]
        not_shown(text, status, errors, line);
    // Text dates may hold the separator ("Thursday, March 7, 2024").
    if (quoting_ && rendered_needs_quotes(out, from, options_.separator)) [[unlikely]]
        quote_tail(out, from);
}

void LineFormatter::emit_field(const char *p, std::size_t n, Buffer &out, std::vector<LineError> &errors,
                               uint64_t line) {
    emit_text(std::string_view(p, std::min(n, kMaxValueText)), n > kMaxValueText, out, errors, line);
}

// Copies the text around the field; renders the field where it closes, or
// after the whole line when appending. A field that lies whole in this text
// is read where it lies; one in pieces is gathered first.
bool LineFormatter::text(const char *p, std::size_t n, bool ends, bool header, Buffer &out,
                         std::vector<LineError> &errors, uint64_t line) {
    if (header) {
        out.append(p, n);
        return true;
    }
    const FieldSplitter::Split s = splitter_.split(p, n, ends);
    const char *field = p + s.head;
    // Whole: nothing gathered before (a value too long has gathered its 64
    // bytes), and, when appending, read before the next piece replaces this one.
    const bool whole = s.closes && (ends || !append_) && length_ == 0;
    if (!whole) capture(field, s.field);
    if (append_) {
        out.append(p, n);
        if (ends && s.reached) {
            out.push(options_.separator);
            if (whole) {
                emit_field(field, s.field, out, errors, line);
            } else {
                emit(out, errors, line);
            }
        }
    } else {
        out.append(p, s.head);
        if (whole) {
            emit_field(field, s.field, out, errors, line);
        } else if (s.closes) {
            emit(out, errors, line);
        }
        out.append(field + s.field, s.tail);
    }
    return s.reached;
}

void LineFormatter::end_line(bool crlf, bool header, bool reached, Buffer &out, std::vector<LineError> &errors,
                             uint64_t line) {
    const char sep = options_.separator;
    if (header) {
        if (sep != 0 && options_.append) {
            if (options_.header_suffix.empty()) {
                out.push(sep);
                out.append(options_.header_name);
            } else {
                out.append(options_.header_suffix);
            }
        }
    } else if (!reached) [[unlikely]] {
        too_few_fields(errors, line);
    }
    if (crlf) out.push('\r');
    out.push('\n');
    splitter_.next_line();
}

void LineFormatter::piece(const char *p, std::size_t n, bool ends, bool header, Buffer &out,
                          std::vector<LineError> &errors, uint64_t line) {
    // A CR that closed the previous piece ends the line as CRLF when only
    // the newline follows; otherwise it was text after all.
    bool crlf = false;
    if (cr_held_) {
        cr_held_ = false;
        if (ends && n == 0) {
            crlf = true;
        } else {
            text("\r", 1, false, header, out, errors, line);
        }
    }
    if (n > 0 && p[n - 1] == '\r') {
        --n;
        (ends ? crlf : cr_held_) = true;
    }
    const bool reached = text(p, n, ends, header, out, errors, line);
    if (ends) end_line(crlf, header, reached, out, errors, line);
}

const char *LineFormatter::whole_line(const char *p, const char *end, bool header, Chunk &c, uint64_t line) {
    const char *newline = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char *stop = newline != nullptr ? newline : end;
    // What piece() does for a line in one piece, which has no CR held.
    const bool cr = stop > p && stop[-1] == '\r';
    const bool reached = text(p, static_cast<std::size_t>(stop - p) - cr, true, header, c.output, c.errors, line);
    end_line(cr || (newline == nullptr && crlf_before(c, p)), header, reached, c.output, c.errors, line);
    return newline != nullptr ? newline + 1 : end;
}

const char *LineFormatter::quick_line(const char *p, const char *end, Chunk &c, uint64_t line) {
    const char *const newline = find_byte(p, end, end, '\n');
    const bool cr = newline > p && newline[-1] == '\r';
    const char *const text_end = newline - cr;
    // A last line without a line end gets the one its input uses.
    const bool crlf = cr || (newline == end && crlf_before(c, p));
    const char *field_end;
    const char *const field = splitter_.field_of(p, text_end, end, field_end);
    // Too few fields: said the long way.
    if (field == nullptr) [[unlikely]]
        return whole_line(p, end, false, c, line);
    // The line up to the field (or whole, then the separator, when
    // appending), the rendering, then the rest of the line.
    Buffer &out = c.output;
    const char *const rest = append_ ? text_end : field_end;
    append_run(out, p, append_ ? text_end : field, end);
    if (append_) out.push(options_.separator);
    emit_field(field, static_cast<std::size_t>(field_end - field), out, c.errors, line);
    append_run(out, rest, text_end, end);
    // The line end as it came; a last line without one gets a newline.
    char *tail = out.reserve(2);
    tail[0] = '\r';
    tail[crlf] = '\n';
    out.commit(1 + std::size_t{crlf});
    return newline != end ? newline + 1 : end;
}

bool LineFormatter::iso_lines_fit() const {
#if defined(__SSE2__)
    return single_ && !append_ && options_.parser == nullptr && input_ != InputKind::days &&
           input_ != InputKind::seconds && FieldRun<false>::fits(renderer_);
#else
    return false;
#endif
}

void LineFormatter::settle(std::string_view text, calfmt_status status, std::size_t from, Buffer &out,
                           std::vector<LineError> &errors, uint64_t line) {
    // The value came from a date: never missing.
    const std::size_t width = out.size() - from;
    if (status == ST_OK && holds_asterisk(out.data() + from, width, width)) status = kDoesNotFit;
    if (status != ST_OK) not_shown(text, status, errors, line);
    if (quoting_ && rendered_needs_quotes(out, from, options_.separator)) quote_tail(out, from);
}

#if defined(__SSE2__)
template <bool kColumn, bool kCsv>
const char *LineFormatter::iso_lines(const char *p, const char *stop, const char *end, Chunk &c, uint64_t &line,
                                     FieldRun<kCsv> &run) {
    Buffer &out = c.output;
    const std::size_t width = renderer_.field_bytes();
    const double scale = unit_ == host::ValueUnit::seconds ? static_cast<double>(kSecondsPerDay) : 1.0;
    const std::size_t target = splitter_.target();
    const __m128i seps = _mm_set1_epi8(options_.separator), lfs = _mm_set1_epi8('\n');
    // The most a line moves the output on, and the room past that it may
    // write into: a column line stores its 32 head bytes, then the field's
    // row, then 16 bytes of tail.
    constexpr std::size_t kStep = kColumn ? 64 : FieldRun<kCsv>::kRow + 1;
    while (p < stop) {
        // A round of lines, with room for them all: each takes 11 bytes at least.
        std::size_t budget = std::min<std::size_t>(static_cast<std::size_t>(stop - p) / 11 + 1, 1024);
        char *w = out.reserve((budget + 1) * kStep);
        char *const w0 = w;
        for (; budget > 0; --budget) {
            const char *field = p;
            const char *rest = p + 10;  // the field's end
            std::size_t tail = 1;       // bytes from there to the line feed, it included
            if constexpr (!kColumn) {
                if (stop - p < 11 || p[10] != '\n') break;
            } else {
                // The line within the 32 bytes at p, and 16 readable past any of them.
                if (end - p < 48) break;
                const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16));
                const uint32_t feeds = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v0, lfs))) |
                                       static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v1, lfs))) << 16;
                if (feeds == 0) break;
                const auto feed = static_cast<unsigned>(__builtin_ctz(feeds));
                if (feed >= static_cast<std::size_t>(stop - p)) break;
                uint32_t at = (static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v0, seps))) |
                               static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v1, seps))) << 16) &
                              ((uint32_t{1} << feed) - 1);
                unsigned start = 0;
                std::size_t k = 0;
                for (; k < target && at != 0; ++k) {
                    start = static_cast<unsigned>(__builtin_ctz(at)) + 1;
                    at &= at - 1;
                }
                if (k < target) break;  // too few fields
                const unsigned field_end = at != 0 ? static_cast<unsigned>(__builtin_ctz(at)) : feed;
                if (field_end - start != 10 || feed - field_end >= 16) break;
                field = p + start;
                rest = p + field_end;
                tail = feed - field_end + 1;
                _mm_storeu_si128(reinterpret_cast<__m128i *>(w), v0);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(w + 16), v1);
                w += start;
            }
            int32_t day;
            if (iso_day(field, day) != IsoDay::day) [[unlikely]] {
                if constexpr (kColumn) w -= field - p;
                break;
            }
            const bool clean = run.render(static_cast<double>(day) * scale, w);
            w += width;
            if (!clean) [[unlikely]] {
                // The line finished the way emit_text does, the next round reserving afresh.
                out.commit(static_cast<std::size_t>(w - w0));
                settle(std::string_view(field, 10), run.status(), out.size() - width, out, c.errors, line);
                out.append(rest, tail - !kColumn);
                if constexpr (!kColumn) out.push('\n');
                p = rest + tail;
                ++line;
                w = nullptr;
                break;
            }
            if constexpr (kColumn) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(w), _mm_loadu_si128(reinterpret_cast<const __m128i *>(rest)));
            } else {
                *w = '\n';
            }
            w += tail;
            p = rest + tail;
            ++line;
        }
        if (w == nullptr) continue;  // a line settled: the next round
        out.commit(static_cast<std::size_t>(w - w0));
        if (budget > 0) break;  // a line that needs the longer way
    }
    return p;
}

template <bool kColumn, bool kCsv>
const char *LineFormatter::quick_lines(const char *p, const char *stop, const char *end, Chunk &c, uint64_t &line,
                                       FieldRun<kCsv> &run) {
    while (p < stop) {
        p = iso_lines<kColumn, kCsv>(p, stop, end, c, line, run);
        if (p < stop) p = quick_line(p, stop, c, line++);
    }
    return p;
}
#endif

void LineFormatter::chunk(Chunk &c) {
    const char *p = c.input.data() + c.begin;
    const char *const end = c.input.data() + c.end;
    uint64_t line = c.lines;
    // The header apart, so the loops over the other lines know they are none.
    if ((c.first_is_header || c.drop_header) && p < end) p = header_record(p, end, c, line);
    const bool iso = iso_lines_fit();
    if (!single_) {
        while (p < end) p = record(p, end, c, line);
    } else if (!quoting_) {
#if defined(__SSE2__)
        if (iso) {
            FieldRun<false> run(renderer_, options_.separator);
            if (options_.separator == 0) {
                p = quick_lines<false, false>(p, end, end, c, line, run);
            } else {
                p = quick_lines<true, false>(p, end, end, c, line, run);
            }
        }
#endif
        while (p < end) p = quick_line(p, end, c, line++);
    } else {
#if defined(__SSE2__)
        FieldRun<true> run(renderer_, options_.separator);
#endif
        // One field of CSV: a record with a quote is split whole; the lines
        // between such records hold no quote and take the quick way. The
        // reader has looked for the first quote up to c.first_quote already.
        const char *from = std::max<const char *>(p, c.input.data() + c.first_quote);
        while (p < end) {
            const void *quote = std::memchr(from, '"', static_cast<std::size_t>(end - from));
            const char *quick_end = end;
            if (quote != nullptr) {
                const char *q = static_cast<const char *>(quote);
                const void *newline = memrchr(p, '\n', static_cast<std::size_t>(q - p));
                quick_end = newline != nullptr ? static_cast<const char *>(newline) + 1 : p;
            }
#if defined(__SSE2__)
            if (iso) p = quick_lines<true, true>(p, quick_end, end, c, line, run);
#endif
            while (p < quick_end) p = quick_line(p, quick_end, c, line++);
            if (p < end) p = record(p, end, c, line);
            from = p;
        }
    }
    c.lines = line;
}

const char *LineFormatter::record_stop(const char *p, const char *end, bool *unclosed) const {
    if (quoting_) {
        CsvScanner scanner(options_.separator);
        const char *stop = scanner.record_end(p, end);
        if (unclosed != nullptr) *unclosed = stop == nullptr && scanner.state() == CsvScanner::State::quoted;
        return stop != nullptr ? stop : end;
    }
    const void *newline = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    return newline != nullptr ? static_cast<const char *>(newline) + 1 : end;
}

namespace {

// A record's bytes without its line end, and whether that was CRLF.
std::string_view record_text(const char *p, const char *stop, bool &crlf) {
    std::string_view text(p, static_cast<std::size_t>(stop - p));
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    crlf = !text.empty() && text.back() == '\r';
    if (crlf) text.remove_suffix(1);
    return text;
}

uint64_t line_feeds(std::string_view text) { return static_cast<uint64_t>(std::count(text.begin(), text.end(), '\n')); }

std::string lines_text(uint64_t n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); }

}  // namespace

bool LineFormatter::crlf_before(const Chunk &c, const char *p) {
    // p starts a line: p[-1] is the line feed of the line before, when that lies in the chunk.
    if (p > c.input.data() + c.begin) return p - c.input.data() >= 2 && p[-2] == '\r';
    return c.crlf_before;
}

LineFormatter::Record LineFormatter::take_record(const char *p, const char *end, Chunk &c) const {
    Record r;
    r.unclosed = false;
    r.stop = record_stop(p, end, &r.unclosed);
    r.text = record_text(p, r.stop, r.crlf);
    if (r.stop == end && (r.stop == p || r.stop[-1] != '\n')) r.crlf = r.crlf || crlf_before(c, p);
    return r;
}

// Only the input's last record can end inside quotes: it took the rest of
// the input, which is passed through as it came (no line end added). Each
// of its lines counts as a record whose values were not shown.
const char *LineFormatter::pass_unclosed(const char *p, const char *end, bool header, Chunk &c, uint64_t &line) const {
    const std::string_view text(p, static_cast<std::size_t>(end - p));
    const std::size_t quote = open_quote(text, options_.separator);
    const uint64_t above = quote == std::string_view::npos ? 0 : line_feeds(text.substr(0, quote));
    const uint64_t lines = line_feeds(text) + (text.empty() || text.back() != '\n' ? 1 : 0);
    std::string message = "a quote opened on this line is not closed by the end of the input: ";
    if (above > 0) {
        message += "its record (from " + lines_text(above) + " above) and the rest, " + lines_text(lines) +
                   " in all, are passed through as they came";
    } else if (lines == 1) {
        message += "the line is passed through as it came";
    } else {
        message += "the " + lines_text(lines) + " from here on are passed through as they came";
    }
    const uint64_t records = lines - (header ? 1 : 0);
    c.errors.push_back({line + above, std::move(message), false, records * columns_.size()});
    c.output.append(text);
    line += lines;
    return end;
}

const char *LineFormatter::header_record(const char *p, const char *end, Chunk &c, uint64_t &line) {
    const Record taken = take_record(p, end, c);
    if (taken.unclosed) [[unlikely]]
        return pass_unclosed(p, end, true, c, line);
    if (!c.drop_header) {
        c.output.append(taken.text);
        end_line(taken.crlf, true, true, c.output, c.errors, line);
    }
    line += 1 + line_feeds(taken.text);
    return taken.stop;
}

const char *LineFormatter::record(const char *p, const char *end, Chunk &c, uint64_t &line) {
    const Record taken = take_record(p, end, c);
    if (taken.unclosed) [[unlikely]]
        return pass_unclosed(p, end, false, c, line);
    const std::string_view text = taken.text;
    const char sep = options_.separator;
    split_record(text, sep, quoting_, fields_);
    Buffer &out = c.output;
    auto render = [&](const RawField &f) {
        const std::string_view value = field_text(text.substr(f.begin, f.end - f.begin), quoting_, unquoted_);
        emit_field(value.data(), value.size(), out, c.errors, line);
    };
    if (append_) {
        out.append(text);
    } else {
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (i > 0) out.push(sep);
            if (i < in_place_.size() && in_place_[i]) {
                render(fields_[i]);
            } else {
                out.append(text.data() + fields_[i].begin, fields_[i].end - fields_[i].begin);
            }
        }
    }
    for (const int column : columns_) {
        if (column < 1) continue;  // a name not yet looked up: this formatter is never used
        const auto at = static_cast<std::size_t>(column - 1);
        if (at >= fields_.size()) {
            too_few_fields(fields_.size() - 1, column, c.errors, line);
        } else if (append_) {
            out.push(sep);
            render(fields_[at]);
        }
    }
    if (taken.crlf) out.push('\r');
    out.push('\n');
    line += 1 + line_feeds(text);
    return taken.stop;
}

void LineFormatter::too_few_fields(std::vector<LineError> &errors, uint64_t line) const {
    too_few_fields(splitter_.separators(), first_column(options_), errors, line);
}

void LineFormatter::too_few_fields(std::size_t seps, int field, std::vector<LineError> &errors, uint64_t line) const {
    errors.push_back({line, std::to_string(seps + 1) + (seps == 0 ? " field" : " fields") + ", field " +
                                std::to_string(field) + " asked for"});
}

void LineFormatter::capture(const char *p, std::size_t n) {
    const std::size_t kept = std::min(n, kMaxValueText - length_);
    if (kept > 0) std::memcpy(value_ + length_, p, kept);
    length_ += kept;
    too_long_ = too_long_ || kept < n;
}

void LineFormatter::emit(Buffer &out, std::vector<LineError> &errors, uint64_t line) {
    emit_text(std::string_view(value_, length_), too_long_, out, errors, line);
    length_ = 0;
    too_long_ = false;
}


void LineFormatter::unreadable(std::string_view text, bool too_long, Buffer &out, std::vector<LineError> &errors,
                               uint64_t line) const {
    errors.push_back(
        {line, quoted(text, too_long) + ": " + (too_long ? "too long for a value" : unreadable_reason(text, options_.input))});
    const std::size_t width = static_cast<std::size_t>(std::clamp(renderer_.width(), 0, kMaxWidth));
    std::memset(out.reserve(width), '*', width);
    out.commit(width);
}

void LineFormatter::not_shown(std::string_view text, calfmt_status status, std::vector<LineError> &errors,
                              uint64_t line) const {
    errors.push_back({line, quoted(text, false) + ": " + outcome_text(status, renderer_.width())});
}

}  // namespace calfmt::cli
