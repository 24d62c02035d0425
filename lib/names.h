// The month and weekday names calfmt hands the modules, and what they make
// of a format's widths: English built in, or an ICU locale's.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "host/char_code.h"
#include "host/host.h"
#include "host/locale_texts.h"
#include "lib/formats.h"
#include "lib/warn.h"

namespace calfmt::lib {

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
        bad_missing,  // the missing-value text is not UTF-8
    };
    // Loads an ICU locale's names (none: the built-in English ones) through
    // the plugin `icu_plugin` (empty: the one the search finds) and makes the
    // 8-bit code of the names and the missing-value text; `message` says what
    // went wrong.
    Load load(const std::string &locale, const std::string &missing, std::string &message,
              const std::string &icu_plugin = {});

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

    // The names (or the missing-value text) reach beyond ASCII: the modules
    // see them in the code, and fields turn into UTF-8 on the way out.
    bool utf8() const { return !code_.bytes_as_they_are(); }
    const host::CharCode &code() const { return code_; }
    // The missing-value text in the code, as the host hands it to the modules.
    std::string missing_in_code(const std::string &missing) const { return code_.from_utf8(missing); }
    bool english() const { return locale_.empty(); }
    // The ICU locale the names are from ("" for English), and how its
    // three-character month texts were made where its abbreviations begin
    // alike ("" where they do not).
    const std::string &locale() const { return locale_; }
    const std::string &abbrev_rule() const { return abbrev_rule_; }
    // The names as UTF-8, for messages and listings.
    std::string shown(const std::string &code_text) const { return code_.to_utf8(code_text); }

private:
    int32_t search_width(const FormatInfo &format, host::Host &kernel, calfmt_routine routine, const Warn &warn);

    std::string locale_;   // empty: English
    std::string abbrev_rule_;
    host::CharCode code_;
    host::LocaleTexts format_texts_;      // in the code
    host::LocaleTexts standalone_texts_;  // in the code
    std::map<const FormatInfo *, int32_t> widths_;  // default widths found so far
    std::set<const FormatInfo *> checked_;         // formats checked for shared forms
};

}  // namespace calfmt::lib
