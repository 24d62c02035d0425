/*
 * Folds the locale's month and weekday names once, through the code's case table, and answers word
 * queries by folding only the text side and comparing it byte by byte against those stored forms.
 * The constructor also fills three per-position tables, so a three-character abbreviation is found
 * with three reads and an AND. It also collects the joined names that joined_name_at searches. The
 * free equal_folded uses the Latin-1 fold, while the member one uses the code's table.
 */
#include "parse/name_index.h"

#include <cstring>

namespace calfmt::parse {

namespace {

// Stored names are kept in this folded form, so later comparisons fold only the text.
std::string folded(std::string_view text, const FoldTable &fold) {
    std::string out(text);
    for (char &c : out) c = static_cast<char>(fold[static_cast<unsigned char>(c)]);
    return out;
}

// The word is the whole folded name or its beginning.
bool begins(const std::string &name, std::string_view word, const FoldTable &fold) {
    // An empty word matches no name, so months_matching and weekdays_matching give 0 for it.
    if (word.empty() || word.size() > name.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (static_cast<char>(fold[static_cast<unsigned char>(word[i])]) != name[i]) return false;
    return true;
}

}  // namespace

bool NameIndex::equal_folded(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    // Byte-equal texts skip folding; otherwise each byte goes through the code's table held in
    // fold_.
    if (std::memcmp(a.data(), b.data(), a.size()) == 0) return true;  // most often the same bytes
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

bool equal_folded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Here the unqualified fold is the namespace's Latin-1 one, not a locale table.
    if (std::memcmp(a.data(), b.data(), a.size()) == 0) return true;  // most often the same bytes
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

NameIndex::NameIndex(const host::LocaleTexts &names, const FoldTable &fold) : fold_(fold) {
    for (std::size_t m = 0; m < 12; ++m) {
        month_names_[m] = folded(names.month_names[m], fold_);
        month_abbrevs_[m] = folded(names.month_abbrevs[m], fold_);
        // Past a short abbreviation's end the layouts show what follows it;
        // a blank stands for that here, and the render check settles it.
        const uint16_t bit = static_cast<uint16_t>(1u << m);
        // For example, an abbreviation "ma" sets its month's bit at position 0 for every byte that
        // folds to 'm', and at position 2 for ' ', so "MA " matches it.
        for (std::size_t i = 0; i < 3; ++i) {
            const char c = i < month_abbrevs_[m].size() ? month_abbrevs_[m][i] : ' ';
            for (int b = 0; b < 256; ++b)
                if (this->fold(static_cast<char>(b)) == c) by_position_[i][static_cast<std::size_t>(b)] |= bit;
        }
    }
    for (std::size_t d = 0; d < 7; ++d) weekday_names_[d] = folded(names.weekday_names[d], fold_);
    // Blanks after a short abbreviation are the layout's, not the name's; a
    // name of digits alone reads as digits.
    const auto add_joined = [this](std::string name) {
        while (!name.empty() && name.back() == ' ') name.pop_back();
        // Kept when a blank or comma remains, or digits are mixed with other characters: "de març"
        // is kept, but "12" alone is not.
        const bool digits = name.find_first_of("0123456789") != std::string::npos;
        const bool only_digits = name.find_first_not_of("0123456789") == std::string::npos;
        if (name.find_first_of(" ,") != std::string::npos || (digits && !only_digits)) joined_.push_back(name);
    };
    for (const auto *family : {&month_names_, &month_abbrevs_})
        for (const std::string &name : *family) add_joined(name);
    for (const std::string &name : weekday_names_) add_joined(name);
}

std::size_t NameIndex::joined_name_at(std::string_view text) const {
    std::size_t longest = 0;
    for (const std::string &name : joined_) {
        const std::size_t n = std::min(name.size(), text.size());
        // n is the length compared, so a name the text cuts short compares only the text. Skipping
        // n <= longest keeps the first of equal lengths and gives 0 for empty text.
        if (n <= longest || (n < name.size() && n < text.size())) continue;
        bool same = true;
        for (std::size_t i = 0; i < n && same; ++i) same = fold(text[i]) == name[i];
        if (same) longest = n;
    }
    return longest;
}

uint16_t NameIndex::months_matching(std::string_view word) const {
    uint16_t months = 0;
    for (std::size_t m = 0; m < 12; ++m)
        if (begins(month_names_[m], word, fold_) || begins(month_abbrevs_[m], word, fold_)) months |= static_cast<uint16_t>(1u << m);
    return months;
}

uint8_t NameIndex::weekdays_matching(std::string_view word) const {
    uint8_t days = 0;
    for (std::size_t d = 0; d < 7; ++d)
        if (begins(weekday_names_[d], word, fold_)) days |= static_cast<uint8_t>(1u << d);
    return days;
}

}  // namespace calfmt::parse
