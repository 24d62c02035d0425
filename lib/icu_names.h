// Month and weekday names from ICU, through calfmt's plugin: the names in
// UTF-8, which the caller turns into the locale's 8-bit code (char_code.h).
#pragma once

#include <stdexcept>
#include <string>

#include "host/icu_locale.h"

namespace calfmt::lib {

// The ICU plugin (calfmt-icu.so) is not where calfmt looks, or does not
// load; what() names the paths tried, or the file and what is wrong with it.
struct IcuUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An ICU locale's names ("de_DE", "fr", "pt-BR"; ICU's other spellings of
// one of its locales are taken and IcuLocale::used says which). `plugin`
// names the plugin file (empty: found as module_search.h says). Throws
// IcuUnavailable when the plugin cannot be found or loaded,
// std::runtime_error for a locale ICU does not have or whose names cannot
// be told apart.
host::IcuLocale icu_locale(const std::string &locale, const std::string &plugin = {});

}  // namespace calfmt::lib
