// The locale's month and weekday names folded for matching: a word of a
// text matches a name when they agree without regard to case (Latin-1),
// as the full name, the abbreviation, or the forms the widths cut them to.
#pragma once

#include <cstdint>
#include <string_view>

#include "locale_texts.h"

namespace calfmt::parse {

// Latin-1 letters folded to lower case; every other byte as it is.
char fold(char c);

class NameIndex {
public:
    explicit NameIndex(const host::LocaleTexts &names);

    // Bit m-1 set for every month m a word of the text may stand for.
    uint16_t months_matching(std::string_view word) const;
    // Bit d-1 set for every weekday d (1..7 from Sunday) a word may stand for.
    uint8_t weekdays_matching(std::string_view word) const;

private:
    // Filled in by the name readers' author.
};

}  // namespace calfmt::parse
