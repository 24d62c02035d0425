// Turns batch input lines into output lines: the asked-for fields rendered in
// their place (or appended), every other byte as it came, an error for a value
// that cannot be read or a line with too few fields. One field of lines
// without quotes goes the quick way, a line at a time; CSV records with
// quotes and lines with several fields are split whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/calfmt/batch.h"
#include "tools/calfmt/chunk.h"
#include "tools/calfmt/csv_record.h"
#include "tools/calfmt/field_run.h"
#include "tools/calfmt/field_splitter.h"
#include "lib/renderer.h"
#include "tools/calfmt/libcalfmt_core.h"

namespace calfmt::cli {

class LineFormatter {
public:
    LineFormatter(const Renderer &renderer, const BatchOptions &options);

    // Part of one line without its newline; `ends` when the line ends here.
    // A line may come in pieces (one longer than a block): the formatter
    // keeps the field count and the value text between them.
    void piece(const char *p, std::size_t n, bool ends, bool header, Buffer &out, std::vector<LineError> &errors,
               uint64_t line);

    // The whole lines a reader left in the chunk.
    void chunk(Chunk &c);

private:
    // A line's text, whole or a piece of it. Returns whether the line has
    // come as far as the field (a header has). Out of line: the lines of a
    // chunk go the quick way, and only pieces and faults come here.
    [[gnu::noinline]] bool text(const char *p, std::size_t n, bool ends, bool header, Buffer &out,
                                            std::vector<LineError> &errors, uint64_t line);
    // The line at p, up to its newline or `end`, when it is no header and
    // holds the one field asked for: found and rendered without the steps
    // that pieces of a line need. Returns where the next line begins.
    [[gnu::always_inline]] inline const char *quick_line(const char *p, const char *end, Chunk &c, uint64_t line);
#if defined(__SSE2__)
    // Lines before `stop` whose value is yyyy-mm-dd (plain: the whole line;
    // kColumn: the one field asked for, the line within 32 bytes), ending
    // in a line feed, rendered through one prepared request and written
    // straight into the output. Returns where the first line that needs the
    // longer way begins (or stop). Bytes up to `end` may be read.
    template <bool kColumn, bool kCsv>
    const char *iso_lines(const char *p, const char *stop, const char *end, Chunk &c, uint64_t &line,
                          FieldRun<kCsv> &run);
    // The lines from p to `stop`: those iso_lines takes, the rest one by one.
    template <bool kColumn, bool kCsv>
    const char *quick_lines(const char *p, const char *stop, const char *end, Chunk &c, uint64_t &line,
                            FieldRun<kCsv> &run);
    // What emit_text does after a rendering that iso_lines found needs a
    // closer look: the field is the last bytes of `out` from `from`.
    [[gnu::noinline, gnu::cold]] void settle(std::string_view text, calfmt_status status, std::size_t from,
                                             Buffer &out, std::vector<LineError> &errors, uint64_t line);
#endif
    // Whether the lines may go by iso_lines.
    bool iso_lines_fit() const;
    // The line at p, up to its newline or `end`; returns where the next begins.
    [[gnu::always_inline]] inline const char *whole_line(const char *p, const char *end, bool header, Chunk &c,
                                                         uint64_t line);
    // The end of a line: a header's appended name or the field count's
    // check, then the line end as it came.
    [[gnu::always_inline]] inline void end_line(bool crlf, bool header, bool reached, Buffer &out,
                                                std::vector<LineError> &errors, uint64_t line);
    // Whether the line end before the line at p was CRLF.
    static bool crlf_before(const Chunk &c, const char *p);
    // The record at p: its bytes without the line end, where it stops,
    // whether its line end was CRLF (for a last record without one: whether
    // the input's line ends are) and whether a quote in it is left open.
    struct Record {
        std::string_view text;
        const char *stop;
        bool crlf, unclosed;
    };
    Record take_record(const char *p, const char *end, Chunk &c) const;
    // A record a quote left open, from p to the end of the input: as it
    // came, with a message. Returns end.
    const char *pass_unclosed(const char *p, const char *end, bool header, Chunk &c, uint64_t &line) const;
    // The header record at p: as it came, then what appending adds to it.
    const char *header_record(const char *p, const char *end, Chunk &c, uint64_t &line);
    // One record at p split whole; returns where the next begins.
    const char *record(const char *p, const char *end, Chunk &c, uint64_t &line);
    // Just past the record at p (its line feed), or end.
    // `unclosed`: set when the record runs to end inside quotes.
    const char *record_stop(const char *p, const char *end, bool *unclosed = nullptr) const;
    void too_few_fields(std::size_t separators, int field, std::vector<LineError> &errors, uint64_t line) const;
    [[gnu::noinline]] void too_few_fields(std::vector<LineError> &errors, uint64_t line) const;
    void capture(const char *p, std::size_t n);
    void emit(Buffer &out, std::vector<LineError> &errors, uint64_t line);
    [[gnu::always_inline]] inline void emit_field(const char *p, std::size_t n, Buffer &out,
                                                  std::vector<LineError> &errors, uint64_t line);
    [[gnu::always_inline]] inline void emit_text(std::string_view text, bool too_long, Buffer &out,
                                                 std::vector<LineError> &errors, uint64_t line);
    // A value text that cannot be read: asterisks and a message.
    [[gnu::noinline, gnu::cold]] void unreadable(std::string_view text, bool too_long, Buffer &out,
                                                 std::vector<LineError> &errors, uint64_t line) const;
    // A value the routine did not show: the message.
    [[gnu::noinline, gnu::cold]] void not_shown(std::string_view text, calfmt_status status,
                                                std::vector<LineError> &errors, uint64_t line) const;

    // No value text is longer; a longer one is reported, never kept whole.
    static constexpr std::size_t kMaxValueText = 64;

    // Renders a value's field into `out` as renderer_ does.
    [[gnu::always_inline]] inline calfmt_status render_field(double value, Buffer &out);

    const Renderer &renderer_;
    // The renderer's prepared request, this formatter's own (one formatter
    // per thread): fields that go out as the routine writes them render
    // through it, with no copy of the request per value.
    PreparedField field_;
    const bool as_written_;
    const BatchOptions &options_;
    const bool append_;  // the rendering goes after the line's last field
    const bool quoting_;
    const bool single_;  // one field, which lines without quotes may take the quick way
    const InputKind input_;
    const host::ValueUnit unit_;
    FieldSplitter splitter_;
    std::vector<int> columns_;          // the fields to render, from 1
    std::vector<RawField> fields_;      // the record being split
    std::vector<bool> in_place_;        // by field index: rendered in its place
    std::string unquoted_;              // a quoted field's text
    char value_[kMaxValueText];  // the field, gathered when it comes in pieces
    std::size_t length_ = 0;
    bool too_long_ = false;
    bool cr_held_ = false;  // the last piece ended in a CR, not yet written
};

}  // namespace calfmt::cli
