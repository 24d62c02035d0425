#include "lib/renderer.h"

#include <algorithm>

#include "core/civil.h"
#include "host/statuses.h"

namespace calfmt::lib {

FieldChecks field_checks(const host::FormatInfo &format, int32_t width) {
    FieldChecks checks;
    checks.seconds = format.unit == host::ValueUnit::seconds;
    const std::string_view name = format.name;
    // The weekday dates show a two-digit year from width 15 and all its
    // digits from 17, the word dates all its digits from 12; each copies the
    // year last and cuts it at the field's end.
    if (name == "fmt_weekday_date" || name == "fmt_weekday_date_day_first" || name == "DTWKDATX") {
        checks.year_digits = width >= 17 ? FieldChecks::kWholeYear : width >= 15 ? 2 : 0;
    } else if (name == "fmt_word_date" || name == "fmt_word_date_day_first") {
        checks.year_digits = width >= 12 ? FieldChecks::kWholeYear : 0;
    }
    checks.era = name == "fmt_era_date";
    return checks;
}

bool year_cut(double value, const char *field, std::size_t n, const FieldChecks &checks) {
    const double day = checks.seconds ? std::floor(value / static_cast<double>(kSecondsPerDay)) : std::floor(value);
    // A day outside the civil count is out of range: its status says so.
    if (!(day >= kCivilFirstDay && day <= kCivilLastDay)) return false;
    const int32_t year = civil_from_days(static_cast<int32_t>(day)).year;
    if (year < 0) return false;
    char digits[12];
    std::size_t length = 0;
    for (auto rest = static_cast<uint32_t>(year); length == 0 || rest != 0; rest /= 10)
        digits[length++] = static_cast<char>('0' + rest % 10);
    if (checks.year_digits == 2) {
        if (length < 2) digits[length++] = '0';
        length = 2;
    }
    // The text ends in the year (right-justified), the digits shown being
    // all the year has: no digit in front of them.
    if (n < length) return true;
    const char *end = field + n;
    for (std::size_t k = 0; k < length; ++k)
        if (end[-1 - static_cast<std::ptrdiff_t>(k)] != digits[k]) return true;
    return n > length && end[-1 - static_cast<std::ptrdiff_t>(length)] >= '0' &&
           end[-1 - static_cast<std::ptrdiff_t>(length)] <= '9';
}

Renderer::Renderer(calfmt_routine routine, int32_t width, int32_t decimals, bool validate,
                   const host::CharCode *code, const host::FormatInfo *format)
    : routine_(routine), width_(width), field_bytes_(static_cast<std::size_t>(std::clamp(width, 0, kMaxWidth))),
      checks_(format != nullptr ? field_checks(*format, width) : FieldChecks{}), code_(code) {
    std::memset(&request_, 0, sizeof request_);
    request_.width = width;
    request_.decimals = decimals;
    request_.width_copy = width;
    request_.flags = validate ? CALFMT_FLAG_VALIDATE : 0;
}

// Fields in the locale's code are rendered aside and turned into UTF-8 on
// the way out.
calfmt_status Renderer::render_utf8(double value, Buffer &out) const {
    char scratch[kMaxWidth];
    std::memset(scratch, ' ', field_bytes_);
    calfmt_request request = request_;
    request.value = &value;
    request.field = scratch;
    const calfmt_status status = field_outcome(call_routine(routine_, request, field_bytes_), value, scratch,
                                               field_bytes_, field_bytes_, checks_);
    const std::size_t n = trim_ ? trim(scratch, field_bytes_) : field_bytes_;
    out.commit(code_->to_utf8(scratch, n, out.reserve(code_->max_char_bytes() * n + 4)));
    return status;
}

std::size_t Renderer::trim(char *field, std::size_t n) {
    std::size_t begin = 0;
    while (begin < n && field[begin] == ' ') ++begin;
    while (n > begin && field[n - 1] == ' ') --n;
    if (begin > 0) std::memmove(field, field + begin, n - begin);
    return n - begin;
}

calfmt_status Renderer::render(double value, std::string &text) const {
    Buffer out(4 * kMaxWidth + 4);
    const calfmt_status status = render(value, out);
    text.assign(out.data(), out.size());
    return status;
}

std::string status_name(calfmt_status status) {
    switch (status) {
    case kDoesNotFit: return "CALFMT_DOES_NOT_FIT";
    case kTextCut: return "CALFMT_TEXT_CUT";
    case kBeforeFirstEra: return "CALFMT_BEFORE_FIRST_ERA";
    default: return host::status_name(status);
    }
}

std::string outcome_text(calfmt_status status, int32_t width) {
    const std::string characters = std::to_string(width) + " characters";
    switch (status) {
    case kDoesNotFit: return "does not fit in " + characters;
    case kTextCut: return "does not fit in " + characters + ": the year would show cut short";
    case kBeforeFirstEra: return "is before the first era (Meiji, 1868): no era date";
    default: return status_name(status);
    }
}

}  // namespace calfmt::lib
