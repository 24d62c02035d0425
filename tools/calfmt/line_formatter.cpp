#include "line_formatter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "line_parser.h"
#include "values.h"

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

}  // namespace

LineFormatter::LineFormatter(const Renderer &renderer, const BatchOptions &options)
    : renderer_(renderer), options_(options), append_(options.append && options.separator != 0),
      quoting_(options.quoting && options.separator != 0), single_(options.columns.size() <= 1),
      splitter_(options.separator, first_column(options)),
      columns_(options.columns.empty() ? std::vector<int>{options.field} : options.columns) {
    for (const int column : columns_) {
        if (column < 1) continue;  // a name not yet looked up: this formatter is never used
        const auto at = static_cast<std::size_t>(column - 1);
        if (in_place_.size() <= at) in_place_.resize(at + 1);
        in_place_[at] = !append_;
    }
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
    const bool crlf = stop > p && stop[-1] == '\r';
    const bool reached = text(p, static_cast<std::size_t>(stop - p) - crlf, true, header, c.output, c.errors, line);
    end_line(crlf, header, reached, c.output, c.errors, line);
    return newline != nullptr ? newline + 1 : end;
}

void LineFormatter::chunk(Chunk &c) {
    const char *p = c.input.data() + c.begin;
    const char *const end = c.input.data() + c.end;
    uint64_t line = c.lines;
    // The header apart, so the loops over the other lines know they are none.
    if ((c.first_is_header || c.drop_header) && p < end) p = header_record(p, end, c, line);
    // Lines before the first quote take the quick way when one field is
    // asked for; from the line of the first quote on, records are split whole.
    const char *quick_end = single_ ? end : p;
    if (quoting_ && single_ && p < end) {
        // The reader has looked for quotes up to c.first_quote already.
        const char *from = std::max<const char *>(p, c.input.data() + c.first_quote);
        if (const void *quote = std::memchr(from, '"', static_cast<std::size_t>(end - from)); quote != nullptr) {
            const char *q = static_cast<const char *>(quote);
            const void *newline = memrchr(p, '\n', static_cast<std::size_t>(q - p));
            quick_end = newline != nullptr ? static_cast<const char *>(newline) + 1 : p;
        }
    }
    while (p < quick_end) p = whole_line(p, quick_end, false, c, line++);
    while (p < end) p = record(p, end, c, line);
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

constexpr const char *kUnclosed = "a quote opened in this record is not closed by the end of the input";

uint64_t line_feeds(std::string_view text) { return static_cast<uint64_t>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

std::string_view LineFormatter::take_record(const char *p, const char *end, Chunk &c, uint64_t line,
                                            const char *&stop, bool &crlf) const {
    bool unclosed = false;
    stop = record_stop(p, end, &unclosed);
    // Only the input's last record can end inside quotes: it took the rest of the input.
    if (unclosed) [[unlikely]]
        c.errors.push_back({line, kUnclosed, false});
    return record_text(p, stop, crlf);
}

const char *LineFormatter::header_record(const char *p, const char *end, Chunk &c, uint64_t &line) {
    const char *stop;
    bool crlf;
    const std::string_view text = take_record(p, end, c, line, stop, crlf);
    if (!c.drop_header) {
        c.output.append(text);
        end_line(crlf, true, true, c.output, c.errors, line);
    }
    line += 1 + line_feeds(text);
    return stop;
}

const char *LineFormatter::record(const char *p, const char *end, Chunk &c, uint64_t &line) {
    const char *stop;
    bool crlf;
    const std::string_view text = take_record(p, end, c, line, stop, crlf);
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
    if (crlf) out.push('\r');
    out.push('\n');
    line += 1 + line_feeds(text);
    return stop;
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

void LineFormatter::emit_field(const char *p, std::size_t n, Buffer &out, std::vector<LineError> &errors,
                               uint64_t line) {
    emit_text(std::string_view(p, std::min(n, kMaxValueText)), n > kMaxValueText, out, errors, line);
}

void LineFormatter::emit_text(std::string_view text, bool too_long, Buffer &out, std::vector<LineError> &errors,
                              uint64_t line) {
    if (options_.parser != nullptr) [[unlikely]] {
        const std::size_t from = out.size();
        if (const std::string why = options_.parser->field(text, too_long, out); !why.empty())
            errors.push_back({line, quoted(text, too_long) + ": " + why});
        if (quoting_ && rendered_needs_quotes(out, from, options_.separator)) quote_tail(out, from);
        return;
    }
    double value;
    if (too_long || !parse_value(text, options_.input, options_.unit, value)) [[unlikely]] {
        errors.push_back(
            {line, quoted(text, too_long) + ": " + (too_long ? "too long for a value" : expected_value(options_.input))});
        const std::size_t width = static_cast<std::size_t>(std::clamp(renderer_.width(), 0, kMaxWidth));
        std::memset(out.reserve(width), '*', width);
        out.commit(width);
        return;
    }
    const std::size_t from = out.size();
    if (const calfmt_status status = renderer_.render(value, out); status != ST_OK) [[unlikely]]
        errors.push_back({line, quoted(text, false) + ": " + outcome_text(status, renderer_.width())});
    // Text dates may hold the separator ("Thursday, March 7, 2024").
    if (quoting_ && rendered_needs_quotes(out, from, options_.separator)) [[unlikely]]
        quote_tail(out, from);
}

}  // namespace calfmt::cli
