/*
 * Builds the text of calfmt's tables by sending one value text through each chosen format's
 * routine, at its default width or at every width in its range. render_at produces each field: it
 * fetches the routine, reads the value and renders it. The Field it returns feeds both the printed
 * cell and the Shortfalls record. Shortfalls groups the formats that could not show a value under
 * each distinct reason, in the order the reasons were first met.
 */
#include "tools/calfmt/tables.h"

#include <cstdarg>
#include <cstdio>
#include <optional>

#include "core/format_catalog_json.h"
#include "lib/renderer.h"
#include "tools/calfmt/libcalfmt_core.h"

namespace calfmt::cli {
namespace {

// Read as InputKind::day_numbers in list_text, so each format shows this same date-time whatever
// its own unit.
constexpr const char *kExample = "2024-03-07T12:30:00";

// printf onto the end of `out`.
[[gnu::format(printf, 2, 3)]] void appendf(std::string &out, const char *format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the whole text needs. A 600-character line gives 600, which
    // overflows the 512-byte buffer, so it is formatted again into a 601-byte string whose
    // terminator is then dropped.
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) < sizeof line) {
        out.append(line, static_cast<std::size_t>(n));
        return;
    }
    std::string longer(static_cast<std::size_t>(n) + 1, '\0');
    // The first vsnprintf used up args, so the list is started again.
    va_start(args, format);
    std::vsnprintf(longer.data(), longer.size(), format, args);
    va_end(args);
    longer.pop_back();
    out += longer;
}

struct Field {
    bool shown = false;  // false: no routine, or a value that cannot be read
    std::string text;    // the field, or why there is none
    calfmt_status status = ST_OK;
};

// One value through one format at one width, validated as a host would.
Field render_at(View view, const FormatInfo &format, const std::string &value_text, InputKind kind, int32_t width) {
    Field f;
    std::string why;
    // A null routine comes with its reason in why, which becomes the field's text.
    const calfmt_routine routine = view.formatter.routine(format, why);
    if (routine == nullptr) {
        f.text = why;
        return f;
    }
    double value;
    if (!parse_value(value_text, kind, format.unit, value)) {
        f.text = "cannot read \"" + value_text + "\"";
        return f;
    }
    const Renderer renderer(routine, width, 0, true, view.formatter.code(), &format);
    // shown is set whatever the status, so a cut or failing field still prints as a cell and is
    // judged by shortfall.
    f.status = renderer.render(value, f.text);
    f.shown = true;
    return f;
}

// Why `f` is not the value in full, or empty when it is.
std::string shortfall(const Field &f, int32_t width) {
    if (!f.shown) return f.text;
    return f.status == ST_OK ? std::string() : outcome_text(f.status, width);
}

std::string slot_text(const FormatInfo &format) {
    return format.slot > 0 ? std::to_string(format.slot) : std::string("-");
}

// "|field|" and the status when it is not ST_OK; or the reason in brackets.
std::string cell(const Field &f) {
    if (!f.shown) return "(" + f.text + ")";
    std::string out = "|" + f.text + "|";
    if (f.status != ST_OK) out += "  " + status_name(f.status);
    return out;
}

}  // namespace

void Shortfalls::add(const std::string &reason, std::string_view format) {
    // A linear search keeps reasons in the order they were first added; the same format added
    // twice under one reason is listed twice.
    for (auto &[why, formats] : reasons_) {
        if (why == reason) {
            formats.emplace_back(format);
            return;
        }
    }
    reasons_.push_back({reason, {std::string(format)}});
}

std::string Shortfalls::text(std::size_t formats) const {
    constexpr std::size_t kNamed = 3;
    std::string out;
    for (const auto &[why, names] : reasons_) {
        if (!out.empty()) out += "; ";
        out += why;
        // formats is how many were tabled. A reason that all of them share, when there is more
        // than one, is given bare; otherwise up to three names follow, so five names read "(in a,
        // b, c and 2 more)".
        if (names.size() == formats && formats > 1) continue;
        out += " (in ";
        for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) out += (i > 0 ? ", " : "") + names[i];
        if (names.size() > kNamed) out += " and " + std::to_string(names.size() - kNamed) + " more";
        out += ")";
    }
    return out;
}

std::string list_text(View view, bool json, const std::vector<const FormatInfo *> &formats, Shortfalls &shortfalls) {
    std::string out;
    std::vector<host::CatalogEntry> entries;
    // JSON gets no header; its entries are gathered and turned into text at the end.
    if (!json)
        appendf(out, "%4s  %-30s %-7s %-8s %7s  %s\n", "slot", "format", "width", "decimals", "default",
                "example (2024-03-07 12:30)");
    for (const FormatInfo *listed : formats) {
        const FormatInfo &format = *listed;
        const int32_t width = view.formatter.default_width(format);
        const Field f = render_at(view, format, kExample, InputKind::day_numbers, width);
        // Only a missing field is a shortfall here; a status other than ST_OK is reported in the
        // example column instead.
        if (!f.shown) shortfalls.add(f.text, format.name);
        if (json) {
            entries.push_back({&format, width, {}});
            // A field that is not shown gives a null example and puts its reason in
            // example_status.
            entries.back().extra.emplace_back("example", f.shown ? std::optional<std::string>(f.text) : std::nullopt);
            entries.back().extra.emplace_back("example_status", f.shown ? status_name(f.status) : f.text);
            continue;
        }
        const std::string name(format.name);
        const std::string widths = std::to_string(format.min_width) + ".." + std::to_string(format.max_width);
        const std::string decimals = "0.." + std::to_string(format.max_decimals);
        appendf(out, "%4s  %-30s %-7s %-8s %7d  %s\n", slot_text(format).c_str(), name.c_str(), widths.c_str(),
                decimals.c_str(), width, cell(f).c_str());
    }
    if (json) return host::catalog_json(entries, host::CatalogLayout::indented);
    // The locale note follows only the text table; an empty locale adds nothing.
    const std::string &locale = view.formatter.locale();
    if (!locale.empty()) {
        std::string months;
        for (const std::string &text : view.formatter.month_abbrevs()) months += " " + text;
        appendf(out, "\nNames of %s (ICU); widths count characters. Three-character month texts:%s\n",
                locale.c_str(), months.c_str());
        const std::string &rule = view.formatter.abbrev_rule();
        if (!rule.empty()) appendf(out, "  (%s)\n", rule.c_str());
    }
    return out;
}

std::string all_text(View view, const std::string &text, InputKind kind, Shortfalls &shortfalls) {
    std::string out;
    appendf(out, "%4s  %-30s %5s  %s\n", "slot", "format", "width", text.c_str());
    for (const FormatInfo &format : host::kFormats) {
        const int32_t width = view.formatter.default_width(format);
        const Field f = render_at(view, format, text, kind, width);
        // Here a status other than ST_OK counts too, reported through outcome_text with the width.
        if (const std::string why = shortfall(f, width); !why.empty()) shortfalls.add(why, format.name);
        const std::string name(format.name);
        appendf(out, "%4s  %-30s %5d  %s\n", slot_text(format).c_str(), name.c_str(), width, cell(f).c_str());
    }
    return out;
}

std::string widths_text(View view, const std::vector<const FormatInfo *> &formats, const std::string &text,
                        InputKind kind, Shortfalls &shortfalls) {
    std::string out;
    for (const FormatInfo *format : formats) {
        if (!out.empty()) out += "\n";
        const std::string name(format->name);
        // A format with a slot is headed by its slot number, then its name; one without a slot is
        // headed by its name, then its module.
        appendf(out, "%s %s, %s, widths %d to %d\n", format->slot > 0 ? "slot" : "format",
                format->slot > 0 ? std::to_string(format->slot).c_str() : name.c_str(),
                format->slot > 0 ? name.c_str() : std::string(format->module).c_str(), format->min_width,
                format->max_width);
        for (int32_t width = format->min_width; width <= format->max_width; ++width) {
            const Field f = render_at(view, *format, text, kind, width);
            appendf(out, "  %3d  %s\n", width, cell(f).c_str());
            if (!f.shown) {  // the same reason at every width
                shortfalls.add(f.text, name);
                break;
            }
            // Only the widest field is judged. A kDoesNotFit there gets a message naming that
            // width, such as "does not fit even in 12 characters".
            if (width == format->max_width) {
                std::string why = shortfall(f, width);
                if (f.status == kDoesNotFit) why = "does not fit even in " + std::to_string(width) + " characters";
                if (!why.empty()) shortfalls.add(why, name);
            }
        }
    }
    return out;
}

}  // namespace calfmt::cli
