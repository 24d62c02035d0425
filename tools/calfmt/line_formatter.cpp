#include "line_formatter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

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

LineFormatter::LineFormatter(const Renderer &renderer, const BatchOptions &options)
    : renderer_(renderer), options_(options), append_(options.append && options.separator != 0),
      splitter_(options.separator, options.field) {}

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
            out.push(sep);
            out.append(options_.header_name);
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
    // The header apart, so the loop over the other lines knows they are none.
    if (c.first_is_header && p < end) p = whole_line(p, end, true, c, line++);
    while (p < end) p = whole_line(p, end, false, c, line++);
    c.lines = line;
}

void LineFormatter::too_few_fields(std::vector<LineError> &errors, uint64_t line) const {
    const std::size_t seps = splitter_.separators();
    errors.push_back({line, std::to_string(seps + 1) + (seps == 0 ? " field" : " fields") + ", field " +
                                std::to_string(options_.field) + " asked for"});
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
    double value;
    if (too_long || !parse_value(text, options_.input, options_.unit, value)) [[unlikely]] {
        errors.push_back(
            {line, quoted(text, too_long) + ": " + (too_long ? "too long for a value" : expected_value(options_.input))});
        const std::size_t width = static_cast<std::size_t>(std::clamp(renderer_.width(), 0, kMaxWidth));
        std::memset(out.reserve(width), '*', width);
        out.commit(width);
    } else if (const calfmt_status status = renderer_.render(value, out); status != ST_OK) [[unlikely]] {
        errors.push_back({line, quoted(text, false) + ": " + status_name(status)});
    }
}

}  // namespace calfmt::cli
