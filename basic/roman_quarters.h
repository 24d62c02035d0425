// The quarters in Roman numerals, constant texts of calbasic.
#pragma once

#include <cstdint>
#include <string_view>

namespace calfmt {

inline constexpr std::string_view kRomanQuarters[4] = {"I", "II", "III", "IV"};

// The numeral of quarter q (1..4); empty for any other number.
inline constexpr std::string_view roman_quarter(int32_t q) {
    return q >= 1 && q <= 4 ? kRomanQuarters[q - 1] : std::string_view{};
}

// The numerals right-aligned in three positions, blanks in front, so a
// numeral is written with one fixed-size copy whatever its length. Index 0
// stands for a quarter without a numeral.
inline constexpr char kRomanQuartersRight[5][4] = {"   ", "  I", " II", "III", " IV"};

}  // namespace calfmt
