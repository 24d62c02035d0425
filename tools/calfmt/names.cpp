/*
 * Keeps two sets of month and weekday names, one used inside dates and one stand-alone, both
 * English at first. load replaces both with an ICU locale's and hands them to the host; use_for
 * then picks the set for each format before it renders.
 */
#include "names.h"

#include <stdexcept>

#include "locale.h"

namespace calfmt::cli {

LocaleNames::LocaleNames(host::Host &kernel)
    : kernel_(kernel), format_texts_(host::english_texts()), standalone_texts_(host::english_texts()) {}

LocaleNames::Load LocaleNames::load(const std::string &locale, std::string &message) {
    try {
        format_texts_ = icu_texts(locale);
    } catch (const std::exception &e) {
        message = e.what();
        return Load::unknown;
    }
    standalone_texts_ = format_texts_;
    locale_ = locale;
    utf8_ = !is_ascii(format_texts_);
    kernel_.set_locale(format_texts_);
    return Load::ok;
}

void LocaleNames::use_for(const FormatInfo &format) {
    const bool standalone = format.slot == 10 || format.slot == 27;
    kernel_.set_locale(standalone ? standalone_texts_ : format_texts_);
}

int32_t LocaleNames::default_width(const FormatInfo &format, Modules & /*modules*/) { return format.default_width; }

}  // namespace calfmt::cli
