// The month and weekday names calfmt hands the modules, and what they make
// of a format's widths: English built in, or an ICU locale's.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "formats.h"
#include "host.h"
#include "locale_texts.h"

namespace calfmt::cli {

// What the names have to say about a format (a text cut at every width, two
// names that show alike), for the caller to pass on; null: nothing is said.
using Warn = std::function<void(const std::string &)>;

// The names live in the hosts the routines are bound to (the stand-alone
// ones in a host of their own when they differ); these functions are handed
// the host and routine of the format and leave the host's names as they were.
class LocaleNames {
public:
    // English until a locale is loaded.
    LocaleNames();

    enum class Load {
        ok,
        unknown,      // no such locale, or names the modules cannot hold: a usage error
        unavailable,  // the ICU plugin could not be loaded: exit 1, `message` says where calfmt looked
    };
    // Loads an ICU locale's names through the plugin `icu_plugin` (empty:
    // the one the search finds); `message` says what went wrong.
    Load load(const std::string &locale, std::string &message, const std::string &icu_plugin = {});

    // The names `format` shows: the stand-alone forms for the weekday-name
    // and month-name slots, the forms inside a date for the others.
    const host::LocaleTexts &texts_for(const FormatInfo &format) const;
    static bool standalone(const FormatInfo &format);
    const host::LocaleTexts &format_texts() const { return format_texts_; }
    const host::LocaleTexts &standalone_texts() const { return standalone_texts_; }
    // The stand-alone forms differ from those inside a date: they need a host of their own.
    bool distinct_standalone() const;

    // The narrowest width, from the catalogue's default on, at which every
    // date with a four-digit year shows its full text in `format` with these
    // names, capped at the format's maximum; the catalogue's default for the
    // built-in names or without a routine. Warns once when even the maximum
    // cannot hold a text, and as warn_collisions does at the width it returns.
    int32_t default_width(const FormatInfo &format, host::Host &kernel, calfmt_routine routine, const Warn &warn);

    // Warns once per format when two months or two weekdays show the same
    // text in `format` at `width` (French June and July as "JUI").
    void warn_collisions(const FormatInfo &format, host::Host &kernel, calfmt_routine routine, int32_t width,
                         const Warn &warn);

    // The names are Latin-1 beyond ASCII: fields are widened to UTF-8 on the way out.
    bool utf8() const { return utf8_; }
    bool english() const { return locale_.empty(); }
    const std::string &locale() const { return locale_; }

private:
    int32_t search_width(const FormatInfo &format, host::Host &kernel, calfmt_routine routine, const Warn &warn);

    std::string locale_;   // empty: English
    host::LocaleTexts format_texts_;
    host::LocaleTexts standalone_texts_;
    bool utf8_ = false;
    std::map<const FormatInfo *, int32_t> widths_;  // default widths found so far
    std::set<const FormatInfo *> checked_;         // formats checked for shared forms
};

}  // namespace calfmt::cli
