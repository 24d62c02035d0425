// calfmt's ICU names, built as a plugin of its own (calfmt-icu.so): only a
// run with --locale loads it, so every other run starts without mapping and
// relocating ICU, which costs more than formatting a million dates.
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/locale_texts.h"

namespace calfmt::lib {
namespace {

std::string utf8(const icu::UnicodeString &text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// `text` in Latin-1; throws when a character lies beyond it.
std::string latin1(const icu::UnicodeString &text, const std::string &locale, const char *what) {
    std::string out;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (c > 0xFF)
            throw std::runtime_error("locale " + locale + ": the " + what + " \"" + utf8(text) +
                                     "\" has characters beyond Latin-1, which the modules cannot hold");
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// ICU answers any name with some data (the root locale's at worst), so a
// name counts as known when ICU has a locale of its language.
bool known_language(const icu::Locale &locale) {
    const std::string_view language = locale.getLanguage();
    if (language.empty()) return false;
    int32_t count = 0;
    const icu::Locale *available = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) {
        if (language == available[i].getLanguage()) return true;
    }
    return false;
}

void month_names(const icu::DateFormatSymbols &symbols, icu::DateFormatSymbols::DtContextType context,
                 const std::string &name, std::array<std::string, 12> &out) {
    int32_t count = 0;
    const icu::UnicodeString *months = symbols.getMonths(count, context, icu::DateFormatSymbols::WIDE);
    if (count < 12) throw std::runtime_error("locale " + name + " has no month names");
    for (std::size_t m = 0; m < 12; ++m) out[m] = latin1(months[m], name, "month name");
}

// ICU numbers weekdays from 1 (Sunday) to 7; element 0 is empty.
void weekday_names(const icu::DateFormatSymbols &symbols, icu::DateFormatSymbols::DtContextType context,
                   const std::string &name, std::array<std::string, 7> &out) {
    int32_t count = 0;
    const icu::UnicodeString *days = symbols.getWeekdays(count, context, icu::DateFormatSymbols::WIDE);
    if (count < 8) throw std::runtime_error("locale " + name + " has no weekday names");
    for (std::size_t w = 0; w < 7; ++w) out[w] = latin1(days[w + 1], name, "weekday name");
}

// Two sets of names: the forms used inside a date (Finnish "maaliskuuta",
// "perjantaina") and the stand-alone forms a name shown on its own takes
// ("maaliskuu", "perjantai"). The abbreviations only ever stand in dates.
void load_texts(const std::string &name, host::LocaleTexts &format, host::LocaleTexts &standalone) {
    const icu::Locale locale = icu::Locale::createCanonical(name.c_str());
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(locale, status);
    if (U_FAILURE(status) || locale.isBogus() || !known_language(locale))
        throw std::runtime_error("unknown locale \"" + name + "\"");

    month_names(symbols, icu::DateFormatSymbols::FORMAT, name, format.month_names);
    month_names(symbols, icu::DateFormatSymbols::STANDALONE, name, standalone.month_names);
    weekday_names(symbols, icu::DateFormatSymbols::FORMAT, name, format.weekday_names);
    weekday_names(symbols, icu::DateFormatSymbols::STANDALONE, name, standalone.weekday_names);

    int32_t count = 0;
    const icu::UnicodeString *shorts =
        symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
    if (count < 12) throw std::runtime_error("locale " + name + " has no month abbreviations");
    for (std::size_t m = 0; m < 12; ++m) {
        icu::UnicodeString abbrev = shorts[m];
        abbrev.findAndReplace(".", "");
        abbrev.toUpper(locale);
        format.month_abbrevs[m] = latin1(abbrev, name, "month abbreviation");
    }
    standalone.month_abbrevs = format.month_abbrevs;
}

}  // namespace
}  // namespace calfmt::lib

// The plugin's one entry point; calfmt and the plugin are built together, so
// the C++ types cross the boundary as they are (the name changes whenever
// they do, so a stale plugin is refused rather than misread). False with
// `error` set when the locale is unknown or has a name beyond Latin-1.
extern "C" [[gnu::visibility("default")]] bool calfmt_icu_names(const char *locale, calfmt::host::LocaleTexts *format,
                                                                 calfmt::host::LocaleTexts *standalone,
                                                                 std::string *error) {
    try {
        calfmt::lib::load_texts(locale, *format, *standalone);
        return true;
    } catch (const std::exception &e) {
        *error = e.what();
        return false;
    }
}
