// The texts a host hands the modules through its locale text table.
#pragma once

#include <array>
#include <string>

namespace calfmt::host {

struct LocaleTexts {
    std::array<std::string, 12> month_names;    // items 90..101
    std::array<std::string, 12> month_abbrevs;  // items 102..113
    std::array<std::string, 7> weekday_names;   // items 114..120, Sunday first
};

// English month names, their abbreviations (JAN..DEC) and weekday names from Sunday.
const LocaleTexts &english_texts();

}  // namespace calfmt::host
