// What calfmt's ICU plugin (calfmt-icu.so) hands back for a locale. The
// plugin and its callers are built together, so the C++ types cross the
// boundary as they are; the entry point's name changes whenever they do.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/locale_texts.h"

namespace calfmt::host {

struct IcuLocale {
    std::string used;  // the ICU locale the names are from ("fr_FR" for "FR_fr")
    // The names in UTF-8: inside a date, and on their own. The month
    // abbreviations are the three-character texts the modules show.
    LocaleTexts format;
    LocaleTexts standalone;
    // How the three-character month texts were made, where the
    // abbreviations' first three characters do not tell every month apart
    // ("" where they do).
    std::string abbrev_rule;
    // Each character case-equivalent to a character of the names (and to
    // the ASCII letters), with its Unicode simple case fold.
    std::vector<std::pair<char32_t, char32_t>> folds;
};

// The plugin's entry point: false with `error` set for a locale ICU does
// not have or whose names cannot be told apart.
using IcuLocaleFn = bool (*)(const char *locale, IcuLocale *out, std::string *error);
inline constexpr const char *kIcuLocaleEntry = "calfmt_icu_locale_v2";

}  // namespace calfmt::host
