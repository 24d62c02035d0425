// The C API over Formatter: every call catches what the C++ below throws and
// turns it into a code and this thread's message.
#include <calfmt/libcalfmt.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "lib/values.h"

#include "lib/c_api_internal.h"
#include "lib/renderer.h"
#include "host/char_code.h"
#include "host/statuses.h"

using calfmt::capi::check_format_id;
using calfmt::capi::check_width;
using calfmt::capi::fail;
using calfmt::capi::guarded;
using calfmt::capi::kFormatCount;
using calfmt::lib::FieldWriter;
using calfmt::lib::FormatInfo;
using calfmt::lib::Formatter;
using calfmt::lib::FormatterSettings;

// The build fails if the library's outcome constants and the C header's drift apart, so a status
// number means the same thing on both sides of the boundary.
static_assert(calfmt::kDoesNotFit == CALFMT_DOES_NOT_FIT && calfmt::kTextCut == CALFMT_TEXT_CUT &&
                  calfmt::kBeforeFirstEra == CALFMT_BEFORE_FIRST_ERA,
              "calfmt and the C API name its outcomes alike");

namespace calfmt::capi {

namespace {

// fail writes this string and calfmt_last_error_message hands out a pointer into it, so that
// pointer holds only until the same thread's next failure overwrites it. A thread that never
// failed gets an empty string.
thread_local std::string t_message;

// The bounds as "min..max"; for example, a format with widths 3 to 37 gives "3..37".
std::string bounds_text(const FormatInfo &format) {
    return std::to_string(format.min_width) + ".." + std::to_string(format.max_width);
}

}  // namespace

calfmt_error fail(calfmt_error code, std::string message) {
    // Taking the message by value lets callers build it in place and move it here without a second
    // copy.
    t_message = std::move(message);
    return code;
}

calfmt_error column_outcome(calfmt_error parts, std::size_t total, std::size_t n, std::size_t *failed,
                            const char *failures) {
    // An error from running the parts wins over any count. In that case *failed stays at whatever
    // the caller set, which is zero in calfmt_render_column.
    if (parts != CALFMT_OK) return parts;
    // *failed is written even when the count is zero, so it is always exact after a successful
    // run.
    if (failed != nullptr) *failed = total;
    if (total > 0)
        return fail(CALFMT_E_VALUES, std::to_string(total) + " of " + std::to_string(n) + " " + failures +
                                         " (see the statuses)");
    return CALFMT_OK;
}

calfmt_error check_format_id(int format) {
    // Every id is checked here before it indexes kFormats or a formatter's entries, and both rely
    // on it.
    if (format < 0 || format >= kFormatCount)
        return fail(CALFMT_E_FORMAT, "no format with id " + std::to_string(format) + " (0.." +
                                         std::to_string(kFormatCount - 1) + ")");
    return CALFMT_OK;
}

calfmt_error check_width(const FormatInfo &format, int32_t width) {
    // Both bounds are inclusive.
    if (width < format.min_width || width > format.max_width)
        return fail(CALFMT_E_WIDTH, "width " + std::to_string(width) + " is outside the bounds of " +
                                        std::string(format.name) + " (" + bounds_text(format) + ")");
    return CALFMT_OK;
}

}  // namespace calfmt::capi

calfmt_error calfmt_formatter::writer(int format, int32_t width, FieldWriter &out) const {
    if (const calfmt_error e = check_format_id(format); e != CALFMT_OK) return e;
    const FormatInfo &info = calfmt::host::kFormats[format];
    const calfmt::capi::Entry &entry = entries[static_cast<std::size_t>(format)];
    // The reason recorded at open for the format having no routine becomes this message.
    if (entry.routine == nullptr) return fail(CALFMT_E_MODULE, std::string(info.name) + ": " + entry.why);
    // Width 0 picks the default, which then passes the same bounds check as any width.
    if (width == 0) width = entry.default_width;
    if (const calfmt_error e = check_width(info, width); e != CALFMT_OK) return e;
    // Indexing checks by width is in range because check_width kept width at or below max_width,
    // and open filled checks for every width from 0 to max_width.
    out = FieldWriter(entry.routine, width, formatter->code(), entry.checks[static_cast<std::size_t>(width)]);
    return CALFMT_OK;
}

CALFMT_EXPORT calfmt_error calfmt_open(const calfmt_options *options, calfmt_formatter **out) {
    // *out is cleared first, so every failure after this leaves the caller holding null.
    if (out == nullptr) return fail(CALFMT_E_ARGUMENT, "calfmt_open: out is NULL");
    *out = nullptr;
    // These defaults stand for every option that an older, smaller struct lacks.
    calfmt_options o{sizeof(calfmt_options), nullptr, nullptr, nullptr, nullptr};
    if (options != nullptr) {
        // A size below sizeof(size_t) cannot even cover the size field. Copying min(size, sizeof
        // o) takes only the prefix a smaller struct has and ignores fields beyond those this build
        // knows.
        if (options->size < sizeof(size_t))
            return fail(CALFMT_E_ARGUMENT, "calfmt_open: options.size is " + std::to_string(options->size) +
                                               "; set it to sizeof(calfmt_options)");
        std::memcpy(&o, options, std::min(options->size, sizeof o));
    }
    // Everything that may throw runs under guarded, so an exception becomes a code and message
    // instead of crossing the C boundary.
    return guarded([&] {
        FormatterSettings settings;
        settings.module_dir = o.module_dir != nullptr ? o.module_dir : "";
        settings.locale = o.locale != nullptr ? o.locale : "";
        settings.icu_plugin = o.icu_plugin != nullptr ? o.icu_plugin : "";
        if (o.missing != nullptr) settings.missing = o.missing;
        // The unique_ptr owns the new formatter until the loop ends. A throw anywhere frees it,
        // and *out stays null.
        auto f = std::make_unique<calfmt_formatter>();
        if (o.missing != nullptr) f->missing = o.missing;
        f->formatter = std::make_unique<Formatter>(settings);
        f->formatter->prepare_all();
        for (int id = 0; id < kFormatCount; ++id) {
            const FormatInfo &info = calfmt::host::kFormats[id];
            calfmt::capi::Entry &entry = f->entries[static_cast<std::size_t>(id)];
            entry.routine = f->formatter->routine(info, entry.why);
            entry.default_width = f->formatter->default_width(info);
            // One check per width from 0 to max_width, so writer can index directly by width.
            for (int32_t width = 0; width <= info.max_width; ++width)
                entry.checks.push_back(calfmt::field_checks(info, width));
        }
        *out = f.release();
        return CALFMT_OK;
    });
}

// Deleting null does nothing, so closing a null handle is harmless. Prepared renders and parsers
// belong to the formatter and go with it.
CALFMT_EXPORT void calfmt_close(calfmt_formatter *formatter) { delete formatter; }

CALFMT_EXPORT const char *calfmt_last_error_message(void) { return calfmt::capi::t_message.c_str(); }

CALFMT_EXPORT const char *calfmt_error_name(calfmt_error error) {
    switch (error) {
    case CALFMT_OK: return "CALFMT_OK";
    case CALFMT_E_ARGUMENT: return "CALFMT_E_ARGUMENT";
    case CALFMT_E_NO_MODULES: return "CALFMT_E_NO_MODULES";
    case CALFMT_E_MODULE: return "CALFMT_E_MODULE";
    case CALFMT_E_LOCALE: return "CALFMT_E_LOCALE";
    case CALFMT_E_NO_ICU: return "CALFMT_E_NO_ICU";
    case CALFMT_E_FORMAT: return "CALFMT_E_FORMAT";
    case CALFMT_E_WIDTH: return "CALFMT_E_WIDTH";
    case CALFMT_E_VALUES: return "CALFMT_E_VALUES";
    case CALFMT_E_MEMORY: return "CALFMT_E_MEMORY";
    case CALFMT_E_THREADS: return "CALFMT_E_THREADS";
    case CALFMT_E_LIMIT: return "CALFMT_E_LIMIT";
    }
    // Any value outside the known codes gets a printable name rather than null.
    return "CALFMT_E_UNKNOWN";
}

CALFMT_EXPORT const char *calfmt_status_name(uint32_t status) {
    // A thread_local copy keeps the returned pointer valid until this thread's next call. A
    // throwing lookup yields "" so no exception escapes the C call.
    thread_local std::string name;
    try {
        name = calfmt::lib::status_name(status);
    } catch (...) {
        return "";
    }
    return name.c_str();
}

CALFMT_EXPORT int calfmt_format_count(void) { return kFormatCount; }

CALFMT_EXPORT calfmt_error calfmt_read_value(const char *text, size_t size, calfmt_unit unit, double *value) {
    // A null text is accepted only with size 0 and is read as empty.
    if ((text == nullptr && size > 0) || value == nullptr)
        return fail(CALFMT_E_ARGUMENT, "calfmt_read_value: a NULL argument");
    // When size is 0, the view is built on "" so a null pointer never reaches string_view.
    const std::string_view view(size > 0 ? text : "", size);
    // Any unit other than CALFMT_SECONDS is read as days.
    const calfmt::host::ValueUnit in = unit == CALFMT_SECONDS ? calfmt::host::ValueUnit::seconds
                                                              : calfmt::host::ValueUnit::days;
    double read;
    // On failure *value is left untouched, and the message says what the automatic input kind
    // expects.
    if (!calfmt::lib::parse_value(view, calfmt::lib::InputKind::automatic, in, read))
        return fail(CALFMT_E_ARGUMENT, "calfmt_read_value: " + std::string(calfmt::lib::expected_value(
                                                                    calfmt::lib::InputKind::automatic)));
    *value = read;
    return CALFMT_OK;
}

CALFMT_EXPORT calfmt_error calfmt_find_format(const calfmt_formatter *formatter, const char *text, int *id) {
    if (formatter == nullptr || text == nullptr || id == nullptr)
        return fail(CALFMT_E_ARGUMENT, "calfmt_find_format: a NULL argument");
    return guarded([&] {
        const FormatInfo *format = calfmt::lib::find_format(text);
        if (format == nullptr)
            return fail(CALFMT_E_FORMAT, "no format \"" + std::string(text) +
                                             "\" (a slot 1..64, a routine name, DTWKDATX or DTDATE)");
        *id = static_cast<int>(format - calfmt::host::kFormats);
        return CALFMT_OK;
    });
}

CALFMT_EXPORT calfmt_error calfmt_format_info_of(const calfmt_formatter *formatter, int id,
                                                 calfmt_format_info *info) {
    if (formatter == nullptr || info == nullptr) return fail(CALFMT_E_ARGUMENT, "calfmt_format_info_of: a NULL argument");
    // The id is checked before it indexes kFormats and entries.
    if (const calfmt_error e = check_format_id(id); e != CALFMT_OK) return e;
    const FormatInfo &f = calfmt::host::kFormats[id];
    // The catalogue's views are of literals, so their data are terminated.
    *info = calfmt_format_info{id,
                               f.slot,
                               f.module.data(),
                               f.name.data(),
                               f.min_width,
                               f.max_width,
                               f.max_decimals,
                               formatter->entries[static_cast<std::size_t>(id)].default_width,
                               f.unit == calfmt::host::ValueUnit::days ? CALFMT_DAYS : CALFMT_SECONDS};
    return CALFMT_OK;
}

CALFMT_EXPORT size_t calfmt_field_bytes(const calfmt_formatter *formatter, int32_t width) {
    // A null formatter or a width of 0 or less yields 0 rather than an error.
    if (formatter == nullptr || width <= 0) return 0;
    const auto w = static_cast<size_t>(width);
    const calfmt::host::CharCode *code = formatter->formatter->code();
    // Each character may take up to max_char_bytes bytes; for example, width 10 at 4 bytes a
    // character needs 40 bytes. Without a code, one byte per character is assumed.
    return code != nullptr ? code->max_char_bytes() * w : w;
}

CALFMT_EXPORT const char *calfmt_locale_used(const calfmt_formatter *formatter) {
    // The pointer views the formatter's own locale string and lives as long as the formatter.
    return formatter == nullptr ? "" : formatter->formatter->locale().c_str();
}

CALFMT_EXPORT calfmt_error calfmt_render(const calfmt_formatter *formatter, int format, int32_t width, double value,
                                         char *out, size_t out_size, size_t *length, uint32_t *status) {
    if (formatter == nullptr || out == nullptr || length == nullptr || status == nullptr)
        return fail(CALFMT_E_ARGUMENT, "calfmt_render: a NULL argument");
    FieldWriter writer;
    // writer checks the id, the routine and the width, in that order.
    if (const calfmt_error e = formatter->writer(format, width, writer); e != CALFMT_OK) return e;
    return calfmt::capi::write_field(writer, "calfmt_render", value, out, out_size, length, status);
}

calfmt_error calfmt::capi::write_field(const FieldWriter &writer, const char *caller, double value, char *out,
                                       size_t out_size, size_t *length, uint32_t *status) {
    // out_size must hold the widest field this writer can produce, whatever the value turns out to
    // need.
    if (out_size < writer.field_bytes())
        return fail(CALFMT_E_ARGUMENT, std::string(caller) + ": out_size " + std::to_string(out_size) +
                                           " is below the " + std::to_string(writer.field_bytes()) +
                                           " bytes a field may take");
    // *length and *status are set whatever the status, so the caller sees both alongside any
    // error.
    calfmt_status s;
    *length = writer.write(value, out, s);
    *status = s;
    // Any status other than ST_OK becomes CALFMT_E_VALUES, with the status's name in the message.
    if (s != ST_OK) return fail(CALFMT_E_VALUES, "the value could not be shown in full: " + std::string(calfmt_status_name(s)));
    return CALFMT_OK;
}

CALFMT_EXPORT calfmt_error calfmt_render_column(const calfmt_formatter *formatter, int format, int32_t width,
                                                const double *values, size_t n, char *out, size_t stride,
                                                uint32_t *statuses, int threads, size_t *failed) {
    // Zeroed first, so *failed reads 0 after every early return.
    if (failed != nullptr) *failed = 0;
    if (formatter == nullptr) return fail(CALFMT_E_ARGUMENT, "calfmt_render_column: formatter is NULL");
    // threads 0 is allowed: run_parts clamps the part count to at least one, the calling thread.
    if (threads < 0) return fail(CALFMT_E_ARGUMENT, "calfmt_render_column: threads is " + std::to_string(threads));
    FieldWriter writer;
    if (const calfmt_error e = formatter->writer(format, width, writer); e != CALFMT_OK) return e;
    if (stride < writer.field_bytes())
        return fail(CALFMT_E_ARGUMENT, "calfmt_render_column: stride " + std::to_string(stride) + " is below the " +
                                           std::to_string(writer.field_bytes()) + " bytes a field may take");
    // An empty column succeeds before values and out are looked at, so both may be null when n is
    // 0.
    if (n == 0) return CALFMT_OK;
    if (values == nullptr || out == nullptr)
        return fail(CALFMT_E_ARGUMENT, "calfmt_render_column: values or out is NULL");
    // This guards the product n * stride, the span of out, against wrapping size_t.
    if (stride > std::numeric_limits<size_t>::max() / n)
        return fail(CALFMT_E_ARGUMENT, "calfmt_render_column: n * stride is beyond the address space");

    size_t total = 0;
    // The parts split [0, n) by run_parts' bound. For example, threads 4 and n 40000 give n /
    // 16384 = 2 parts, [0, 20000) and [20000, 40000). total sums the counts the parts return.
    const calfmt_error e = calfmt::capi::run_parts(
        "calfmt_render_column", n, threads,
        [&](size_t begin, size_t end) { return writer.write_column(values, begin, end, out, stride, statuses); },
        total);
    // The failure text completes "<total> of <n> ..." in the message column_outcome builds.
    return calfmt::capi::column_outcome(e, total, n, failed, "values could not be shown in full");
}
