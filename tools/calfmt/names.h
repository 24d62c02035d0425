// The month and weekday names calfmt hands the modules, and what they make
// of a format's widths: English built in, or an ICU locale's.
#pragma once

#include <cstdint>
#include <map>
#include <set>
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

    // The narrowest width, from the catalogue's default on, at which every
    // date with a four-digit year shows its full text in `format` with these
    // names, capped at the format's maximum; the catalogue's default for the
    // built-in names. Says once on stderr when even the maximum cannot hold
    // a text, and warns as warn_collisions does at the width it returns.
    int32_t default_width(const FormatInfo &format, Modules &modules);

    // Warns once per format when two months or two weekdays show the same
    // text in `format` at `width` (French June and July as "JUI").
    void warn_collisions(const FormatInfo &format, Modules &modules, int32_t width);

    // The names are Latin-1 beyond ASCII: fields are widened to UTF-8 on the way out.
    bool utf8() const { return utf8_; }
    bool english() const { return locale_.empty(); }
    const std::string &locale() const { return locale_; }

private:
    const host::LocaleTexts &texts_for(const FormatInfo &format) const;
    int32_t search_width(const FormatInfo &format, calfmt_routine routine);

    host::Host &kernel_;
    std::string locale_;   // empty: English
    host::LocaleTexts format_texts_;
    host::LocaleTexts standalone_texts_;
    bool utf8_ = false;
    std::map<const FormatInfo *, int32_t> widths_;  // default widths found so far
    std::set<const FormatInfo *> checked_;         // formats checked for shared forms
};

}  // namespace calfmt::cli
