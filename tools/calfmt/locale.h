// Month and weekday names for the locale text table. The modules count a
// field's width in bytes, so calfmt hands them Latin-1 text, one byte per
// character, and turns the fields back into UTF-8 on the way out. A locale
// whose names need characters beyond Latin-1 is refused with a clear error.
#pragma once

#include <cstddef>
#include <string>

#include "locale_texts.h"

namespace calfmt::cli {

// The names of an ICU locale ("de_DE", "fr", "pt-BR"), in Latin-1: month
// names, month abbreviations in upper case without a full stop, weekday
// names from Sunday. Throws std::runtime_error for an unknown locale or a
// name outside Latin-1, or when the ICU plugin (calfmt-icu.so, beside
// calfmt or in its install tree) cannot be loaded.
host::LocaleTexts icu_texts(const std::string &locale);

// True when every name is plain ASCII, so fields need no conversion.
bool is_ascii(const host::LocaleTexts &texts);

// Latin-1 `src` as UTF-8 into `dst`, which holds at least 2 * n bytes;
// returns the bytes written.
std::size_t latin1_to_utf8(const char *src, std::size_t n, char *dst);

}  // namespace calfmt::cli
