// calfmt's ICU names, built as a plugin of its own (calfmt-icu.so): only a
// run with --locale loads it, so every other run starts without mapping and
// relocating ICU, which costs more than formatting a million dates.
//
// The plugin finds the locale ICU means by a name, takes its month and
// weekday names in UTF-8, makes the three-character month texts the
// abbreviation layouts show (told apart where the abbreviations begin
// alike), and gives the case folding that reading back matches names by.
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/icu_locale.h"

namespace calfmt::lib {
namespace {

using icu::UnicodeString;
using Chars = std::vector<UChar32>;

std::string utf8(const UnicodeString &text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

Chars chars_of(const UnicodeString &text) {
    Chars out;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) out.push_back(text.char32At(i));
    return out;
}

UnicodeString text_of(const Chars &chars) {
    UnicodeString out;
    for (UChar32 c : chars) out.append(c);
    return out;
}

std::string utf8(const Chars &chars) { return utf8(text_of(chars)); }

bool starts_with(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// ICU answers any name with some data (the root locale's at worst), so a
// name counts as known when ICU has a locale of its language. The languages
// are copied once under a static's guard: ICU fills its list lazily behind
// its own once-flag, which a thread sanitizer cannot see, and formatters may
// be opened from many threads at once.
bool known_language(std::string_view language) {
    static const std::set<std::string, std::less<>> languages = [] {
        std::set<std::string, std::less<>> out;
        int32_t count = 0;
        const icu::Locale *available = icu::Locale::getAvailableLocales(count);
        for (int32_t i = 0; i < count; ++i) out.emplace(available[i].getLanguage());
        return out;
    }();
    return !language.empty() && languages.find(language) != languages.end();
}

std::string lower(std::string text) {
    for (char &c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
    return text;
}

// The locale ICU means by `name`: its canonical form ("FR_fr" is fr_FR,
// "de_DE.UTF-8" de_DE, "iw_IL" he_IL), or the one ICU takes it for
// ("zh_TW" is zh_Hant_TW). A name ICU only falls back from ("de_XX" to de)
// is refused, as is anything that is no locale of ICU's.
icu::Locale resolve(const std::string &name, std::string &used) {
    const std::string plain = lower(name.substr(0, name.find_first_of(".@")));
    if (plain == "c" || plain == "posix")
        throw std::runtime_error("locale \"" + name + "\" is the C library's plain locale and names no language: "
                                 "without a locale calfmt shows its built-in English names; or name an ICU "
                                 "locale (en_US, de_DE, ...)");
    const icu::Locale locale = icu::Locale::createCanonical(name.c_str());
    if (name.empty() || locale.isBogus() || !known_language(locale.getLanguage()))
        throw std::runtime_error("unknown locale \"" + name + "\": ICU has no locale of that language");
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(locale, status);
    UErrorCode asked = U_ZERO_ERROR;
    const icu::Locale valid = symbols.getLocale(ULOC_VALID_LOCALE, asked);
    const std::string canonical = locale.getName(), found = valid.getName();
    if (U_FAILURE(status) || U_FAILURE(asked) || found.empty())
        throw std::runtime_error("unknown locale \"" + name + "\"");
    const bool same = canonical == found;
    // Another name of the same language for a locale ICU has, not a
    // shorter one it falls back to.
    const bool alias = std::string_view(valid.getLanguage()) == locale.getLanguage() &&
                       !starts_with(canonical, found + "_") && canonical.find('@') == std::string::npos;
    if (!same && !alias)
        throw std::runtime_error("unknown locale \"" + name + "\": ICU reads it as " + canonical +
                                 ", which is not one of its locales (the nearest it has is " + found + ")");
    used = found;
    return icu::Locale(found.c_str());
}

// The month names, wide, in `context`.
std::array<UnicodeString, 12> months(const icu::DateFormatSymbols &symbols,
                                     icu::DateFormatSymbols::DtContextType context,
                                     icu::DateFormatSymbols::DtWidthType width, const std::string &name,
                                     const char *what) {
    int32_t count = 0;
    const UnicodeString *names = symbols.getMonths(count, context, width);
    if (count < 12) throw std::runtime_error("locale " + name + " has no " + what);
    std::array<UnicodeString, 12> out;
    for (std::size_t m = 0; m < 12; ++m) {
        out[m] = names[m];
        if (UnicodeString(out[m]).trim().isEmpty()) throw std::runtime_error("locale " + name + " has no " + what);
    }
    return out;
}

// ICU numbers weekdays from 1 (Sunday) to 7.
std::array<UnicodeString, 7> weekdays(const icu::DateFormatSymbols &symbols,
                                      icu::DateFormatSymbols::DtContextType context, const std::string &name) {
    int32_t count = 0;
    const UnicodeString *days = symbols.getWeekdays(count, context, icu::DateFormatSymbols::WIDE);
    if (count < 8) throw std::runtime_error("locale " + name + " has no weekday names");
    std::array<UnicodeString, 7> out;
    for (std::size_t w = 0; w < 7; ++w) {
        out[w] = days[w + 1];
        if (UnicodeString(out[w]).trim().isEmpty()) throw std::runtime_error("locale " + name + " has no weekday names");
    }
    return out;
}

const char *const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
const char *const kWeekdays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

UnicodeString folded(UnicodeString text) { return text.foldCase(); }

// Two names of a family that cannot be told apart even without regard to case.
template <std::size_t N>
void check_distinct(const std::array<UnicodeString, N> &names, const char *const (&english)[N],
                    const std::string &locale, const char *what) {
    for (std::size_t a = 0; a < N; ++a)
        for (std::size_t b = a + 1; b < N; ++b)
            if (folded(names[a]) == folded(names[b]))
                throw std::runtime_error("locale " + locale + ": " + english[a] + " and " + english[b] +
                                         " have the same " + what + " \"" + utf8(names[a]) +
                                         "\", so their dates cannot be told apart");
}

// A month's abbreviation as the layouts take it: upper case, no full stops.
Chars abbreviation(UnicodeString text, const icu::Locale &locale) {
    text.findAndReplace(".", "");
    text.toUpper(locale);
    return chars_of(text);
}

// The first three characters, blanks after a shorter text (the layouts
// always show three).
Chars three(const Chars &text) {
    Chars out(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(3, text.size())));
    while (out.size() < 3) out.push_back(' ');
    return out;
}

Chars fold_chars(const Chars &text) { return chars_of(folded(text_of(text))); }

// Months whose three-character texts agree without regard to case.
std::vector<std::vector<std::size_t>> alike(const std::array<Chars, 12> &texts) {
    std::map<Chars, std::vector<std::size_t>> groups;
    for (std::size_t m = 0; m < 12; ++m) groups[fold_chars(texts[m])].push_back(m);
    std::vector<std::vector<std::size_t>> out;
    for (auto &[key, months] : groups)
        if (months.size() > 1) out.push_back(months);
    return out;
}

// For months whose texts begin alike: the characters that tell them apart
// from each other and from the other months (the fewest, up to three, after
// the beginning they share, with as few of the shared characters just before
// them as it takes), behind as much of that shared beginning as fits in
// three. False when no three do.
bool told_apart(const std::vector<std::size_t> &group, const std::array<Chars, 12> &source,
                std::array<Chars, 12> &texts) {
    std::size_t shared = source[group[0]].size();
    for (std::size_t m : group) {
        std::size_t p = 0;
        const Chars &a = source[group[0]], &b = source[m];
        while (p < a.size() && p < b.size() && a[p] == b[p]) ++p;
        shared = std::min(shared, p);
    }
    // (telling characters, shared characters before them), fewest first.
    constexpr std::pair<std::size_t, std::size_t> kTries[] = {{1, 0}, {1, 1}, {2, 0}, {1, 2}, {2, 1}, {3, 0}};
    for (const auto &[k, extra] : kTries) {
        if (extra > shared) continue;
        std::set<Chars> seen;
        // The texts of the months outside the group are taken already.
        for (std::size_t m = 0; m < 12; ++m)
            if (std::find(group.begin(), group.end(), m) == group.end()) seen.insert(fold_chars(texts[m]));
        std::map<std::size_t, Chars> made;
        for (std::size_t m : group) {
            const Chars &s = source[m];
            const std::size_t from = shared - extra, to = shared + std::min(k, s.size() - shared);
            const std::size_t head = std::min(from, 3 - (to - from));
            Chars text(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(head));
            text.insert(text.end(), s.begin() + static_cast<std::ptrdiff_t>(from), s.begin() + static_cast<std::ptrdiff_t>(to));
            while (text.size() < 3) text.push_back(' ');
            if (!seen.insert(fold_chars(text)).second) break;
            made[m] = text;
        }
        if (made.size() != group.size()) continue;
        for (auto &[m, text] : made) texts[m] = text;
        return true;
    }
    return false;
}

std::string month_list(const std::vector<std::size_t> &months) {
    std::string out;
    for (std::size_t i = 0; i < months.size(); ++i)
        out += std::string(i == 0 ? "" : i + 1 == months.size() ? " and " : ", ") + kMonths[months[i]];
    return out;
}

// The three-character month texts of slots 1, 29, 52 and DTDATE: the first
// three characters of the abbreviations ICU gives for dates (upper case,
// without full stops; blanks after a shorter one). Where two of those agree,
// the stand-alone abbreviations' when they tell every month apart; else, in
// each group that agrees, the characters that tell its months apart behind
// as much of their shared beginning as fits (French juin, juillet: JUN, JUL),
// from the abbreviations or, where those agree throughout, the full names.
std::array<Chars, 12> month_texts(const icu::DateFormatSymbols &symbols, const icu::Locale &locale,
                                  const std::string &name, std::string &rule) {
    using Symbols = icu::DateFormatSymbols;
    const auto format = months(symbols, Symbols::FORMAT, Symbols::ABBREVIATED, name, "month abbreviations");
    const auto standalone = months(symbols, Symbols::STANDALONE, Symbols::ABBREVIATED, name, "month abbreviations");
    const auto wide = months(symbols, Symbols::FORMAT, Symbols::WIDE, name, "month names");
    std::array<Chars, 12> source, texts, stand, full;
    // The rule reads every kind of blank as a blank: two names that differ
    // only in a no-break space are not told apart by it.
    const auto blanks_as_blanks = [](Chars text) {
        for (UChar32 &c : text)
            if (u_isUWhiteSpace(c)) c = ' ';
        return text;
    };
    for (std::size_t m = 0; m < 12; ++m) {
        source[m] = abbreviation(format[m], locale);
        texts[m] = three(source[m]);
        source[m] = blanks_as_blanks(source[m]);
        stand[m] = three(abbreviation(standalone[m], locale));
        full[m] = blanks_as_blanks(abbreviation(wide[m], locale));
    }
    const auto groups = alike(texts);
    if (groups.empty()) return texts;
    std::string which;
    for (const auto &group : groups) {
        std::string shown;
        for (std::size_t m : group) shown += std::string(shown.empty() ? "" : ", ") + utf8(texts[m]);
        which += (which.empty() ? "" : "; ") + month_list(group) + " (" + shown + ")";
    }
    if (alike(stand).empty()) {
        rule = "the abbreviations inside a date begin alike for " + which + ": the stand-alone abbreviations are shown";
        return stand;
    }
    for (const auto &group : groups) {
        if (told_apart(group, source, texts)) continue;
        if (told_apart(group, full, texts)) continue;
        throw std::runtime_error("locale " + name + ": " + month_list(group) +
                                 " show alike in the three-character month texts and no rule tells them apart");
    }
    if (const auto left = alike(texts); !left.empty())
        throw std::runtime_error("locale " + name + ": " + month_list(left.front()) +
                                 " show alike in the three-character month texts and no rule tells them apart");
    std::string made;
    for (const auto &group : groups)
        for (std::size_t m : group) made += std::string(made.empty() ? "" : ", ") + utf8(texts[m]) + " " + kMonths[m];
    rule = "the abbreviations begin alike for " + which +
           ": those months show the characters that tell them apart behind their shared beginning (" + made + ")";
    return texts;
}

// Each character case-equivalent to one of `chars`, with its simple case
// fold (Turkic locales fold I to ı and İ to i).
std::vector<std::pair<char32_t, char32_t>> case_folds(const std::set<UChar32> &chars, const icu::Locale &locale) {
    const std::string_view language = locale.getLanguage();
    const bool turkic = language == "tr" || language == "az";
    const uint32_t options = turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
    icu::UnicodeSet closure;
    for (UChar32 c : chars) closure.add(c);
    for (UChar32 c = 'A'; c <= 'Z'; ++c) closure.add(c).add(c + 0x20);
    if (turkic) closure.add(0x130).add(0x131);
    closure.closeOver(USET_CASE_INSENSITIVE);
    std::vector<std::pair<char32_t, char32_t>> out;
    for (int32_t r = 0; r < closure.getRangeCount(); ++r)
        for (UChar32 c = closure.getRangeStart(r); c <= closure.getRangeEnd(r); ++c)
            out.emplace_back(static_cast<char32_t>(c), static_cast<char32_t>(u_foldCase(c, options)));
    return out;
}

void load(const std::string &name, host::IcuLocale &out) {
    using Symbols = icu::DateFormatSymbols;
    const icu::Locale locale = resolve(name, out.used);
    UErrorCode status = U_ZERO_ERROR;
    const Symbols symbols(locale, status);
    if (U_FAILURE(status)) throw std::runtime_error("unknown locale \"" + name + "\"");
    const std::string &used = out.used;

    const auto format_months = months(symbols, Symbols::FORMAT, Symbols::WIDE, used, "month names");
    const auto standalone_months = months(symbols, Symbols::STANDALONE, Symbols::WIDE, used, "month names");
    const auto format_days = weekdays(symbols, Symbols::FORMAT, used);
    const auto standalone_days = weekdays(symbols, Symbols::STANDALONE, used);
    check_distinct(format_months, kMonths, used, "month name");
    check_distinct(standalone_months, kMonths, used, "stand-alone month name");
    check_distinct(format_days, kWeekdays, used, "weekday name");
    check_distinct(standalone_days, kWeekdays, used, "stand-alone weekday name");
    const auto texts = month_texts(symbols, locale, used, out.abbrev_rule);

    std::set<UChar32> chars;
    auto keep = [&](const UnicodeString &text) {
        for (UChar32 c : chars_of(text)) chars.insert(c);
        return utf8(text);
    };
    for (std::size_t m = 0; m < 12; ++m) {
        out.format.month_names[m] = keep(format_months[m]);
        out.standalone.month_names[m] = keep(standalone_months[m]);
        out.format.month_abbrevs[m] = out.standalone.month_abbrevs[m] = keep(text_of(texts[m]));
    }
    for (std::size_t w = 0; w < 7; ++w) {
        out.format.weekday_names[w] = keep(format_days[w]);
        out.standalone.weekday_names[w] = keep(standalone_days[w]);
    }
    out.folds = case_folds(chars, locale);
}

}  // namespace
}  // namespace calfmt::lib

// The plugin's one entry point (host::kIcuLocaleEntry).
extern "C" [[gnu::visibility("default")]] bool calfmt_icu_locale_v2(const char *locale, calfmt::host::IcuLocale *out,
                                                                     std::string *error) {
    try {
        calfmt::lib::load(locale, *out);
        return true;
    } catch (const std::exception &e) {
        *error = e.what();
        return false;
    }
}
