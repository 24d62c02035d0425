// A formatter: the modules bound through the production host with one
// locale's names and one missing-value text, and what it takes to render
// any format. calfmt and the C API (libcalfmt) both stand on it.
//
// The names live in the host's locale table, which every routine of a bound
// module reads. A locale whose stand-alone month and weekday names differ
// from those inside a date gets a second host with a private copy of
// calbasic for the weekday-name and month-name slots, so both sets of names
// are there at once and no render switches the table.
#pragma once

#include <calfmt/calfmt.h>
#include <calfmt/libcalfmt.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/formats.h"
#include "lib/warn.h"

// The formatter's code and names are lib's own: a door holds them by pointer
// or asks the formatter, so it never sees host/.
namespace calfmt::host {
class CharCode;
}  // namespace calfmt::host

namespace calfmt::lib {

class LocaleNames;

// A failure with the C API's code for it.
struct FormatterError : std::runtime_error {
    FormatterError(calfmt_error code, const std::string &message) : std::runtime_error(message), code(code) {}
    calfmt_error code;
};

struct FormatterSettings {
    std::string module_dir;              // empty: looked for (module_search.h)
    std::string module_dir_name = "module_dir";  // what the caller calls it, for messages ("--modules")
    std::string locale;                  // empty: the built-in English names
    std::string icu_plugin;              // empty: looked for (find_icu_plugin)
    std::optional<std::string> missing;  // what a missing value shows; "." when absent
    Warn warn;                           // what the names have to say; null: nothing
};

class Formatter {
public:
    // Finds the modules, loads the names and binds calbasic; throws
    // FormatterError (CALFMT_E_NO_MODULES, CALFMT_E_LOCALE, CALFMT_E_NO_ICU,
    // CALFMT_E_MODULE, CALFMT_E_MEMORY).
    explicit Formatter(const FormatterSettings &settings);
    ~Formatter();
    Formatter(const Formatter &) = delete;
    Formatter &operator=(const Formatter &) = delete;

    // The format's routine, bound to the host with its names; null with the reason in `why`.
    calfmt_routine routine(const FormatInfo &format, std::string &why);

    // The format's default width in these names (LocaleNames::default_width).
    int32_t default_width(const FormatInfo &format);
    // Warns of names that show alike in `format` at `width`.
    void warn_collisions(const FormatInfo &format, int32_t width);

    // Binds every module and finds every default width: afterwards nothing
    // changes, and any number of threads may render and ask at once.
    void prepare_all();

    // Fields are turned from the locale's code into UTF-8 on the way out.
    bool utf8() const { return code_ != nullptr; }
    // The code, where fields need turning (else null: bytes as they are).
    const host::CharCode *code() const { return code_; }
    const std::string &module_dir() const { return dir_; }

    // The ICU locale the names are from ("" for the built-in English ones).
    const std::string &locale() const;
    // How the three-character month texts were made where the locale's
    // abbreviations begin alike ("" where they do not).
    const std::string &abbrev_rule() const;
    // The three-character month texts inside a date, January first, in UTF-8.
    std::vector<std::string> month_abbrevs() const;

    // The names and their code, for lib's own parts beneath the doors.
    const LocaleNames &names() const { return *names_; }

private:
    struct Bound;  // a host (one of the seats) and the modules bound to it
    Bound &bound_for(const FormatInfo &format);

    std::string dir_;
    std::unique_ptr<LocaleNames> names_;
    const host::CharCode *code_ = nullptr;  // set once the names are loaded
    Warn warn_;
    std::unique_ptr<Bound> main_;        // every format, with the names inside a date
    std::unique_ptr<Bound> standalone_;  // slots 10 and 27, when their names differ
};

}  // namespace calfmt::lib
