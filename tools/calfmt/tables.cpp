#include "tables.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "renderer.h"

namespace calfmt::cli {
namespace {

constexpr const char *kExample = "2024-03-07T12:30:00";

struct Field {
    bool shown = false;  // false: no routine, or a value that cannot be read
    std::string text;    // the field, or why there is none
    calfmt_status status = ST_OK;
};

// One value through one format at one width, validated as a host would.
Field render_at(View view, const FormatInfo &format, const std::string &value_text, InputKind kind, int32_t width) {
    Field f;
    std::string why;
    const calfmt_routine routine = view.modules.routine(format, why);
    if (routine == nullptr) {
        f.text = why;
        return f;
    }
    double value;
    if (!parse_value(value_text, kind, format.unit, value)) {
        f.text = "cannot read \"" + value_text + "\"";
        return f;
    }
    view.names.use_for(format);
    const Renderer renderer(routine, width, 0, true, view.names.utf8());
    f.status = renderer.render(value, f.text);
    f.shown = true;
    return f;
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

void show_list(View view, bool json) {
    if (json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const FormatInfo &format : host::kFormats) {
            const Field f = render_at(view, format, kExample, InputKind::day_numbers,
                                     view.names.default_width(format, view.modules));
            nlohmann::ordered_json entry = {
                {"module", format.module},
                {"slot", format.slot},
                {"name", format.name},
                {"unit", format.unit == host::ValueUnit::days ? "days" : "seconds"},
                {"min_width", format.min_width},
                {"max_width", format.max_width},
                {"min_decimals", 0},
                {"max_decimals", format.max_decimals},
                {"default_width", view.names.default_width(format, view.modules)},
            };
            entry["example"] = f.shown ? nlohmann::ordered_json(f.text) : nlohmann::ordered_json(nullptr);
            entry["example_status"] = f.shown ? status_name(f.status) : f.text;
            list.push_back(entry);
        }
        std::printf("%s\n", list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
        return;
    }
    std::printf("%4s  %-30s %-7s %-8s %7s  %s\n", "slot", "format", "width", "decimals", "default",
                "example (2024-03-07 12:30)");
    for (const FormatInfo &format : host::kFormats) {
        const Field f = render_at(view, format, kExample, InputKind::day_numbers,
                                     view.names.default_width(format, view.modules));
        const std::string name(format.name);
        const std::string widths = std::to_string(format.min_width) + ".." + std::to_string(format.max_width);
        const std::string decimals = "0.." + std::to_string(format.max_decimals);
        std::printf("%4s  %-30s %-7s %-8s %7d  %s\n", slot_text(format).c_str(), name.c_str(), widths.c_str(),
                    decimals.c_str(), view.names.default_width(format, view.modules), cell(f).c_str());
    }
}

void show_all(View view, const std::string &text, InputKind kind) {
    std::printf("%4s  %-30s %5s  %s\n", "slot", "format", "width", text.c_str());
    for (const FormatInfo &format : host::kFormats) {
        const int32_t width = view.names.default_width(format, view.modules);
        const Field f = render_at(view, format, text, kind, width);
        const std::string name(format.name);
        std::printf("%4s  %-30s %5d  %s\n", slot_text(format).c_str(), name.c_str(), width, cell(f).c_str());
    }
}

void show_widths(View view, const std::vector<const FormatInfo *> &formats, const std::string &text, InputKind kind) {
    bool first = true;
    for (const FormatInfo *format : formats) {
        if (!first) std::printf("\n");
        first = false;
        const std::string name(format->name);
        std::printf("%s %s, %s, widths %d to %d\n", format->slot > 0 ? "slot" : "format",
                    format->slot > 0 ? std::to_string(format->slot).c_str() : name.c_str(),
                    format->slot > 0 ? name.c_str() : std::string(format->module).c_str(), format->min_width,
                    format->max_width);
        for (int32_t width = format->min_width; width <= format->max_width; ++width) {
            const Field f = render_at(view, *format, text, kind, width);
            std::printf("  %3d  %s\n", width, cell(f).c_str());
            if (!f.shown) break;  // the same reason at every width
        }
    }
}

}  // namespace calfmt::cli
