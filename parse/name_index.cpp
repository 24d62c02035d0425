#include "parse/name_index.h"

#include <cstring>

namespace calfmt::parse {

namespace {

std::string folded(std::string_view text) {
    std::string out(text);
    for (char &c : out) c = fold(c);
    return out;
}

// The word is the whole folded name or its beginning.
bool begins(const std::string &name, std::string_view word) {
    if (word.empty() || word.size() > name.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (fold(word[i]) != name[i]) return false;
    return true;
}

}  // namespace

bool equal_folded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (std::memcmp(a.data(), b.data(), a.size()) == 0) return true;  // most often the same bytes
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

NameIndex::NameIndex(const host::LocaleTexts &names) {
    for (std::size_t m = 0; m < 12; ++m) {
        month_names_[m] = folded(names.month_names[m]);
        month_abbrevs_[m] = folded(names.month_abbrevs[m]);
        // Past a short abbreviation's end the layouts show what follows it;
        // a blank stands for that here, and the render check settles it.
        const uint16_t bit = static_cast<uint16_t>(1u << m);
        for (std::size_t i = 0; i < 3; ++i) {
            const char c = i < month_abbrevs_[m].size() ? month_abbrevs_[m][i] : ' ';
            for (int b = 0; b < 256; ++b)
                if (fold(static_cast<char>(b)) == c) by_position_[i][static_cast<std::size_t>(b)] |= bit;
        }
    }
    for (std::size_t d = 0; d < 7; ++d) weekday_names_[d] = folded(names.weekday_names[d]);
}

uint16_t NameIndex::months_matching(std::string_view word) const {
    uint16_t months = 0;
    for (std::size_t m = 0; m < 12; ++m)
        if (begins(month_names_[m], word) || begins(month_abbrevs_[m], word)) months |= static_cast<uint16_t>(1u << m);
    return months;
}

uint8_t NameIndex::weekdays_matching(std::string_view word) const {
    uint8_t days = 0;
    for (std::size_t d = 0; d < 7; ++d)
        if (begins(weekday_names_[d], word)) days |= static_cast<uint8_t>(1u << d);
    return days;
}

}  // namespace calfmt::parse
