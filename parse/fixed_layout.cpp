// Learning a fixed layout from probe renders, and reading a text by it.
#include "parse/fixed_layout.h"

#include <cstring>

#include "core/calendar_range.h"
#include "core/civil.h"
#include "parse/digits.h"

namespace calfmt::parse {

namespace {

// The shapes tried: D day, M month, Y four-digit year, N a three-letter
// month abbreviation, ? one separator (learned from the render).
constexpr std::string_view kShapes[] = {
    "DD?MM?YYYY", "MM?DD?YYYY", "YYYY?MM?DD", "DDMMYYYY", "MMDDYYYY", "YYYYMMDD", "DDNNNYYYY", "DD?NNN?YYYY",
};

// Three letters folded to lower case, as one number.
inline uint32_t form_of(const char *p) {
    const auto at = [p](int i) { return uint32_t{static_cast<unsigned char>(fold(p[i]))}; };
    return at(0) | at(1) << 8 | at(2) << 16;
}

// Probe days: every month (for the names), days of one and two digits, the
// first and last years of four digits the modules show.
struct Probe {
    int32_t year, month, day;
};
constexpr Probe kProbes[] = {{2024, 1, 1},  {2024, 2, 29}, {2024, 3, 7},   {2024, 4, 30}, {2024, 5, 15},
                             {2024, 6, 9},  {2024, 7, 31}, {2024, 8, 18},  {2024, 9, 26}, {2024, 10, 3},
                             {2024, 11, 23}, {2024, 12, 31}, {kCalendarFirstYear, 1, 1}, {1999, 12, 31}, {9999, 12, 31}};

}  // namespace

// Whether every probe renders at `width` as `shape` writes it; on success
// the slots and the month forms are set.
bool FixedLayout::fits(const Render &render, double unit, int32_t width, std::string_view shape) {
    if (static_cast<int32_t>(shape.size()) != width) return false;
    char field[16];
    count_ = 0;
    bool names = false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = shape[i];
        Part part = c == 'D' ? Part::day : c == 'M' ? Part::month : c == 'Y' ? Part::year
                  : c == 'N' ? Part::month_name : Part::literal;
        if (part == Part::month_name) names = true;
        if (i > 0 && part != Part::literal && shape[i - 1] == c) continue;  // the same part goes on
        if (count_ == slots_.size()) return false;
        slots_[count_++] = Slot{part, static_cast<uint8_t>(i), '\0'};
    }
    bool first = true;
    for (const Probe &p : kProbes) {
        std::memset(field, ' ', sizeof field);
        if (!render(day_of(p.year, p.month, p.day) * unit, width, field)) return false;
        if (names) month_forms_[static_cast<std::size_t>(p.month - 1)] = 0;
        for (uint8_t s = 0; s < count_; ++s) {
            Slot &slot = slots_[s];
            const char *at = field + slot.at;
            switch (slot.part) {
            case Part::literal:
                if (first) {
                    if (is_digit(*at) || *at == ' ' || static_cast<unsigned char>(*at) >= 0x80) return false;
                    slot.literal = *at;
                } else if (*at != slot.literal) {
                    return false;
                }
                break;
            case Part::day:
                if (two_digits(at) != p.day) return false;
                break;
            case Part::month:
                if (two_digits(at) != p.month) return false;
                break;
            case Part::year:
                if (two_digits(at) * 100 + two_digits(at + 2) != p.year || two_digits(at) < 0 || two_digits(at + 2) < 0)
                    return false;
                break;
            case Part::month_name: {
                uint32_t &form = month_forms_[static_cast<std::size_t>(p.month - 1)];
                for (int k = 0; k < 3; ++k)
                    if (at[k] == ' ' || is_digit(at[k])) return false;
                const uint32_t seen = form_of(at);
                if (form != 0 && form != seen) return false;
                form = seen;
                break;
            }
            }
        }
        first = false;
    }
    if (names) {  // every month seen, and no two alike
        for (std::size_t a = 0; a < 12; ++a) {
            if (month_forms_[a] == 0) return false;
            for (std::size_t b = a + 1; b < 12; ++b)
                if (month_forms_[a] == month_forms_[b]) return false;
        }
    }
    return true;
}

void FixedLayout::learn(const Render &render, double unit, int32_t width, bool utf8) {
    width_ = 0;
    for (std::string_view shape : kShapes) {
        if (!fits(render, unit, width, shape)) continue;
        if (utf8) {  // a name beyond ASCII is two bytes in the caller's text
            for (uint32_t form : month_forms_)
                if ((form & 0x808080u) != 0) return;
        }
        width_ = width;
        prepare();
        return;
    }
}

// The masks and places read() uses, from the slots.
void FixedLayout::prepare() {
    unsigned char bytes[16] = {}, mask[16] = {};
    for (uint8_t s = 0; s < count_; ++s) {
        const Slot &slot = slots_[s];
        const auto at = static_cast<int8_t>(slot.at);
        switch (slot.part) {
        case Part::literal:
            bytes[slot.at] = static_cast<unsigned char>(slot.literal);
            mask[slot.at] = 0xFF;
            break;
        case Part::day: day_at_ = at; break;
        case Part::month: month_at_ = at; break;
        case Part::year: year_at_ = at; break;
        case Part::month_name: name_at_ = at; break;
        }
    }
    const auto tail = static_cast<std::size_t>(width_ - 8);
    std::memcpy(&head_bytes_, bytes, 8);
    std::memcpy(&head_mask_, mask, 8);
    std::memcpy(&tail_bytes_, bytes + tail, 8);
    std::memcpy(&tail_mask_, mask + tail, 8);
}

bool FixedLayout::read(std::string_view text, int32_t &day) const {
    const char *p = text.data();
    uint64_t head, tail;
    std::memcpy(&head, p, 8);
    std::memcpy(&tail, p + (width_ - 8), 8);
    if ((((head ^ head_bytes_) & head_mask_) | ((tail ^ tail_bytes_) & tail_mask_)) != 0) return false;
    const int32_t dom = two_digits(p + day_at_);
    const int32_t century = two_digits(p + year_at_), yy = two_digits(p + year_at_ + 2);
    int32_t month = 0;
    if (name_at_ < 0) {
        month = two_digits(p + month_at_);
    } else {
        const uint32_t form = form_of(p + name_at_);
        for (std::size_t m = 0; m < 12; ++m)
            if (month_forms_[m] == form) month = static_cast<int32_t>(m) + 1;
    }
    // Four digits show 1582 to 9999, all inside the range rendered.
    const int32_t year = century * 100 + yy;
    if ((century | yy | dom) < 0 || year < kCalendarFirstYear || month < 1 || month > 12 || dom < 1 ||
        static_cast<uint32_t>(dom) > days_in_month(year, month))
        return false;
    day = day_of(year, month, dom);
    return true;
}

}  // namespace calfmt::parse
