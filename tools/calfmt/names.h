// The month and weekday names calfmt hands the modules, and what they make
// of a format's widths: English built in, or an ICU locale's.
#pragma once

#include <cstdint>
#include <string>

#include "formats.h"
#include "host.h"
#include "locale_texts.h"

namespace calfmt::cli {

class LocaleNames {
public:
    // English until a locale is loaded.
    explicit LocaleNames(host::Host &kernel);

    enum class Load {
        ok,
        unknown,      // no such locale, or names the modules cannot hold: a usage error
        unavailable,  // the ICU plugin could not be loaded: exit 1, `message` says where calfmt looked
    };
    // Loads an ICU locale's names; `message` says what went wrong.
    Load load(const std::string &locale, std::string &message);

    // Hands the host the names `format` shows: the stand-alone forms for the
    // weekday-name and month-name slots, the forms inside a date for the others.
    void use_for(const FormatInfo &format);

    // The narrowest width at which every date with a four-digit year shows
    // its full text in `format` with these names, capped at the format's
    // maximum; the catalogue's default for English. Says once on stderr when
    // even the maximum cannot hold a text, and names three-character forms
    // that two names share.
    int32_t default_width(const FormatInfo &format, Modules &modules);

    // The names are Latin-1 beyond ASCII: fields are widened to UTF-8 on the way out.
    bool utf8() const { return utf8_; }
    bool english() const { return locale_.empty(); }
    const std::string &locale() const { return locale_; }

private:
    host::Host &kernel_;
    std::string locale_;   // empty: English
    host::LocaleTexts format_texts_;
    host::LocaleTexts standalone_texts_;
    bool utf8_ = false;
};

}  // namespace calfmt::cli
