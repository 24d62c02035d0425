/*
 * Opens a formatter in three steps: find the module folder, load the locale's names, then bind a
 * kernel with its modules for the format texts, plus a second binding when the locale's
 * stand-alone names differ. Each failure is thrown as a FormatterError carrying a C API error
 * code. Later calls pick a binding per format through bound_for, and width questions hand that
 * binding's kernel and routine to the names.
 */
#include "lib/formatter.h"

#include <new>
#include <string>

#include "host/char_code.h"
#include "host/host.h"
#include "lib/module_search.h"
#include "lib/modules.h"
#include "lib/names.h"

namespace calfmt::lib {

// Members are built in declaration order, so the kernel exists before modules is built from it.
struct Formatter::Bound {
    host::Host kernel;  // throws host::NoHostSeat past the last seat
    Modules modules;
    explicit Bound(const std::string &dir) : modules(kernel, dir) {}
};

Formatter::Formatter(const FormatterSettings &settings)
    : names_(std::make_unique<LocaleNames>()), warn_(settings.warn) {
    std::string looked;
    dir_ = find_module_dir(settings.module_dir, settings.module_dir_name, looked);
    if (dir_.empty()) throw FormatterError(CALFMT_E_NO_MODULES, "cannot find the modules: " + looked);
    // When no missing text is given, "." is still passed to load, but set_missing_text is called
    // only when the setting was given.
    const std::string missing = settings.missing.value_or(".");
    // With neither a locale nor a missing text, load is skipped and the names stay as constructed.
    if (!settings.locale.empty() || settings.missing) {
        std::string message;
        switch (names_->load(settings.locale, missing, message, settings.icu_plugin)) {
        case LocaleNames::Load::ok: break;
        case LocaleNames::Load::unknown: throw FormatterError(CALFMT_E_LOCALE, message);
        case LocaleNames::Load::unavailable: throw FormatterError(CALFMT_E_NO_ICU, message);
        case LocaleNames::Load::bad_missing: throw FormatterError(CALFMT_E_ARGUMENT, message);
        }
    }
    // code_ is left null unless the names are UTF-8.
    if (names_->utf8()) code_ = &names_->code();
    try {
        main_ = std::make_unique<Bound>(dir_);
        main_->kernel.set_locale(names_->format_texts());
        if (settings.missing) main_->kernel.set_missing_text(names_->missing_in_code(missing));
        if (names_->distinct_standalone()) {
            standalone_ = std::make_unique<Bound>(dir_);
            standalone_->kernel.set_locale(names_->standalone_texts());
            if (settings.missing) standalone_->kernel.set_missing_text(names_->missing_in_code(missing));
        }
    } catch (const host::NoHostSeat &) {
        // Each Bound takes one host seat, so a locale with distinct stand-alone names uses two
        // seats per formatter.
        throw FormatterError(CALFMT_E_LIMIT, "too many formatters open at once (at most " +
                                                 std::to_string(host::kHostSeats) +
                                                 " sets of names; a locale with stand-alone names takes two)");
    } catch (const std::bad_alloc &) {
        throw FormatterError(CALFMT_E_MEMORY, "out of memory");
    }
    // Every use needs calbasic; one that cannot be loaded is said up front.
    for (Bound *b : {main_.get(), standalone_.get()}) {
        // standalone_ is null unless the locale's stand-alone names are distinct.
        if (b == nullptr) continue;
        if (const std::string &error = b->modules.load_error("calbasic"); !error.empty())
            throw FormatterError(CALFMT_E_MODULE, error);
    }
}

Formatter::~Formatter() = default;

Formatter::Bound &Formatter::bound_for(const FormatInfo &format) {
    // The stand-alone binding is used only when it exists and the format takes stand-alone names;
    // every other case goes to main_.
    return standalone_ && LocaleNames::standalone(format) ? *standalone_ : *main_;
}

calfmt_routine Formatter::routine(const FormatInfo &format, std::string &why) {
    return bound_for(format).modules.routine(format, why);
}

int32_t Formatter::default_width(const FormatInfo &format) {
    std::string why;
    // The reason a routine cannot be found is dropped here; the routine goes to the names whatever
    // it is.
    const calfmt_routine r = routine(format, why);
    return names_->default_width(format, bound_for(format).kernel, r, warn_);
}

void Formatter::warn_collisions(const FormatInfo &format, int32_t width) {
    std::string why;
    const calfmt_routine r = routine(format, why);
    names_->warn_collisions(format, bound_for(format).kernel, r, width, warn_);
}

const std::string &Formatter::locale() const { return names_->locale(); }

const std::string &Formatter::abbrev_rule() const { return names_->abbrev_rule(); }

std::vector<std::string> Formatter::month_abbrevs() const {
    std::vector<std::string> out;
    for (const std::string &text : names_->format_texts().month_abbrevs) out.push_back(names_->shown(text));
    return out;
}

// Asks each catalog format for its default width and throws the widths away, so every format's
// routine is looked up in its binding up front.
void Formatter::prepare_all() {
    for (const FormatInfo &format : host::kFormats) (void)default_width(format);
}

}  // namespace calfmt::lib
