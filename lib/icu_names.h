// Month and weekday names for the locale text table. The modules count a
// field's width in bytes, so calfmt hands them Latin-1 text, one byte per
// character, and turns the fields back into UTF-8 on the way out. A locale
// whose names need characters beyond Latin-1 is refused with a clear error.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "locale_texts.h"

namespace calfmt::cli {

// An ICU locale's names in two sets: the forms used inside a date, and the
// stand-alone forms a month or weekday name shown on its own takes.
struct IcuNames {
    host::LocaleTexts format;
    host::LocaleTexts standalone;
};

// The ICU plugin (calfmt-icu.so) is not where calfmt looks, or does not
// load; what() names the paths tried, or the file and what is wrong with it.
struct IcuUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The names of an ICU locale ("de_DE", "fr", "pt-BR"), in Latin-1: month
// names, month abbreviations in upper case without a full stop, weekday
// names from Sunday. `plugin` names the plugin file (empty: found as
// module_search.h says). Throws IcuUnavailable when the plugin cannot be
// found or loaded, std::runtime_error for an unknown locale or a name
// outside Latin-1.
IcuNames icu_names(const std::string &locale, const std::string &plugin = {});

// True when every name is plain ASCII, so fields need no conversion.
bool is_ascii(const host::LocaleTexts &texts);

// Latin-1 `src` as UTF-8 into `dst`, which holds at least 2 * n bytes;
// returns the bytes written.
std::size_t latin1_to_utf8(const char *src, std::size_t n, char *dst);

}  // namespace calfmt::cli
