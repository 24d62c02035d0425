/*
 * Reads a text in the parser's format back to its day and writes that day as an ISO date, a count
 * of days or seconds, or a second rendering. field parses once, deals first with the missing text
 * and with failures, then chooses the output form from output_. fail writes asterisks wherever no
 * day can be shown: as wide as the second renderer in format mode, otherwise as wide as an ISO
 * date.
 */
#include "tools/calfmt/line_parser.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/civil.h"
#include "core/decimal.h"  // put_two

namespace calfmt::cli {
namespace {

// Where an ISO date or a number cannot be written: as wide as an ISO date,
// so a column of them stays aligned.
constexpr std::size_t kFailWidth = 10;

void append_number(int64_t n, Buffer &out) {
    // The longest int64, '-9223372036854775808', takes 20 bytes, so 24 are always enough and only
    // the written length is committed.
    char *at = out.reserve(24);
    const auto [end, ec] = std::to_chars(at, at + 24, n);
    (void)ec;  // 24 bytes hold any int64
    out.commit(static_cast<std::size_t>(end - at));
}

}  // namespace

void append_iso_date(int32_t day, Buffer &out) {
    const CivilDate d = civil_from_days(day);
    // The days a parser gives lie in 1582..20000: no sign, four or five digits.
    char *at = out.reserve(16);
    const auto year = static_cast<uint32_t>(d.year);
    std::size_t n = 0;
    // A fifth year digit comes first only from 10000 on: 2024 gives n = 0 and ten bytes, while
    // 12345 writes '1', then '23' and '45', eleven bytes in all.
    if (year >= 10000) at[n++] = static_cast<char>('0' + year / 10000);
    put_two(at + n, year / 100 % 100);
    put_two(at + n + 2, year % 100);
    at[n + 4] = '-';
    put_two(at + n + 5, d.month);
    at[n + 7] = '-';
    put_two(at + n + 8, d.day);
    out.commit(n + 10);
}

LineParser::LineParser(TextParser parser, ParsedOutput output, std::string missing, const Renderer *again,
                       bool again_seconds, bool kind)
    : parser_(std::move(parser)), output_(output), missing_(std::move(missing)), again_(again),
      again_seconds_(again_seconds), kind_(kind) {}

void LineParser::fail(Buffer &out) const {
    const std::size_t width =
        output_ == ParsedOutput::format ? static_cast<std::size_t>(std::clamp(again_->width(), 0, kMaxWidth)) : kFailWidth;
    std::memset(out.reserve(width), '*', width);
    out.commit(width);
}

std::string LineParser::field(std::string_view text, bool cut, Buffer &out) const {
    const Parsed r = parser_.parse(text);
    // A cut text counts as too long, whatever the parse of the part that was kept gave.
    const unsigned status = cut ? unsigned{CALFMT_PARSE_TOO_LONG} : r.status;
    if (status == CALFMT_PARSE_MISSING) {
        if (output_ == ParsedOutput::format) {
            again_->render(std::nan(""), out);
        } else {
            out.append(missing_);
        }
        return {};
    }
    if (status != CALFMT_PARSE_OK) [[unlikely]] {
        fail(out);
        return calfmt_parse_status_name(status);
    }
    switch (output_) {
    case ParsedOutput::iso:
        append_iso_date(r.day, out);
        break;
    case ParsedOutput::days:
        append_number(r.day, out);
        break;
    case ParsedOutput::seconds:
        // Done in 64 bits because a day count times kSecondsPerDay can pass the int32 range.
        append_number(int64_t{r.day} * kSecondsPerDay, out);
        break;
    case ParsedOutput::format: {
        const double value = again_seconds_ ? static_cast<double>(r.day) * kSecondsPerDay : r.day;
        const std::size_t from = out.size();
        if (const calfmt_status s = again_->render(value, out); s != ST_OK) [[unlikely]] {
            // Takes out whatever the failed rendering left behind, so only asterisks stand in the
            // field.
            out.resize(from);
            fail(out);
            return "read, but " + outcome_text(s, again_->width());
        }
        break;
    }
    }
    if (kind_) {
        out.push(' ');
        out.append(calfmt_parse_kind_name(r.kind));
    }
    return {};
}

bool LineParser::reads(std::string_view text) const {
    const unsigned s = parser_.parse(text).status;
    // The missing text counts as read too, since field writes output for it rather than an error.
    return s == CALFMT_PARSE_OK || s == CALFMT_PARSE_MISSING;
}

}  // namespace calfmt::cli
