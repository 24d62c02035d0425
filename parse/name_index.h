// The locale's month and weekday names folded for matching: a word of a
// text matches a name when they agree without regard to case (by the
// locale code's case classes; Latin-1 letters for the built-in names), as
// the full name, the abbreviation, or the forms the widths cut them to.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/locale_texts.h"

namespace calfmt::parse {

namespace detail {
// Latin-1 upper-case letters (A-Z, À-Þ but ×) to their lower-case forms.
constexpr std::array<char, 256> fold_table() {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        bool upper = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
        table[static_cast<std::size_t>(c)] = static_cast<char>(upper ? c + 0x20 : c);
    }
    return table;
}
inline constexpr std::array<char, 256> kFold = fold_table();
}  // namespace detail

// Latin-1 letters folded to lower case; every other byte as it is.
inline char fold(char c) { return detail::kFold[static_cast<unsigned char>(c)]; }

// The two texts agree byte for byte once folded.
bool equal_folded(std::string_view a, std::string_view b);

using FoldTable = std::array<unsigned char, 256>;

class NameIndex {
public:
    // `names` in the code whose case classes `fold` gives (fold[b]: the byte
    // standing for b's class).
    NameIndex(const host::LocaleTexts &names, const FoldTable &fold);

    char fold(char c) const { return static_cast<char>(fold_[static_cast<unsigned char>(c)]); }
    // The two texts agree byte for byte once folded.
    bool equal_folded(std::string_view a, std::string_view b) const;

    // Bit m-1 set for every month m a word of the text may stand for: the
    // word is the month's name or abbreviation or the beginning of either
    // (the widths cut names at their end).
    uint16_t months_matching(std::string_view word) const;
    // Bit d-1 set for every weekday d (1..7 from Sunday) a word may stand for,
    // the same way.
    uint8_t weekdays_matching(std::string_view word) const;

    // Names with a blank, a comma or a digit inside (Catalan "de març",
    // Hebrew weekdays, Japanese "3月") are one part of a text, not several:
    // the length of the longest such name `text` begins with (folded), or
    // all of `text` where it is the beginning of one (a name the field's
    // end cut); 0 where neither.
    std::size_t joined_name_at(std::string_view text) const;
    bool has_joined_names() const { return !joined_.empty(); }

    // The months whose abbreviation shows as these three characters (the
    // day-month-abbreviation and year-month-abbreviation layouts copy exactly
    // three): a look-up in three small tables, one per position.
    uint16_t months_abbreviated(const char *three) const {
        return by_position_[0][static_cast<unsigned char>(three[0])] &
               by_position_[1][static_cast<unsigned char>(three[1])] &
               by_position_[2][static_cast<unsigned char>(three[2])];
    }

private:
    FoldTable fold_;
    std::array<std::string, 12> month_names_;    // folded
    std::array<std::string, 12> month_abbrevs_;  // folded
    std::array<std::string, 7> weekday_names_;   // folded
    std::vector<std::string> joined_;            // folded names with a blank, comma or digit inside
    // by_position_[i][c]: bit m-1 set where the abbreviation of month m shows
    // c (either case) at position i.
    std::array<std::array<uint16_t, 256>, 3> by_position_{};
};

}  // namespace calfmt::parse
