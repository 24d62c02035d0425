// The format catalogue as JSON, written in one place for formats.json (beside
// the modules, from calfmt-catalog) and for calfmt --list --json. For host-side
// programs: it builds strings, and no module includes it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/format_catalog.h"

namespace calfmt::host {

// One format's entry: the catalogue's facts, with the default width the
// caller has (a locale's names may widen it), then fields of the caller's
// own, each a text or null.
struct CatalogEntry {
    const FormatInfo *format = nullptr;
    int32_t default_width = 0;
    std::vector<std::pair<std::string_view, std::optional<std::string>>> extra;
};

enum class CatalogLayout {
    line_per_entry,  // each entry on a line of its own (formats.json)
    indented,        // each field on a line of its own, two blanks a level (calfmt --list --json)
};

namespace catalog_json_detail {

// `text` as a JSON string: quotes, backslashes and control characters
// escaped, characters beyond ASCII as they are; a byte that is not part of
// well-formed UTF-8 (a stray continuation byte, a sequence cut short,
// overlong or beyond U+10FFFF, a surrogate) becomes U+FFFD, one for each
// longest start of a sequence that could have been valid.
inline void append_string(std::string &out, std::string_view text) {
    constexpr const char *kReplacement = "\xEF\xBF\xBD";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
            }
            ++i;
            continue;
        }
        // The bytes that follow the lead byte, and the range the first of them must lie in.
        std::size_t follow = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            follow = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
            if (c == 0xE0) low = 0xA0;   // no overlong forms
            if (c == 0xED) high = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            follow = 3;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
        }
        std::size_t n = 1;  // bytes of a well-formed start
        while (n <= follow && i + n < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + n]);
            if (next < (n == 1 ? low : 0x80) || next > (n == 1 ? high : 0xBF)) break;
            ++n;
        }
        if (follow > 0 && n == follow + 1) {
            out.append(text.substr(i, n));
        } else {
            out += kReplacement;
        }
        i += n;
    }
    out += '"';
}

// A field of an entry: a number, a text or null.
struct Field {
    enum class Kind { number, text, null };
    std::string_view key;
    Kind kind;
    int64_t number = 0;
    std::string_view text = {};
};

inline Field number_field(std::string_view key, int64_t n) { return {key, Field::Kind::number, n}; }
inline Field text_field(std::string_view key, std::string_view t) { return {key, Field::Kind::text, 0, t}; }

inline void append_field(std::string &out, const Field &f) {
    append_string(out, f.key);
    out += ": ";
    switch (f.kind) {
    case Field::Kind::number: out += std::to_string(f.number); break;
    case Field::Kind::text: append_string(out, f.text); break;
    case Field::Kind::null: out += "null"; break;
    }
}

}  // namespace catalog_json_detail

// The entries as a JSON array of objects, ending in a line end. The fields
// of each: module, slot, name, unit, min_width, max_width, min_decimals,
// max_decimals, default_width, then the entry's own.
inline std::string catalog_json(std::span<const CatalogEntry> entries, CatalogLayout layout) {
    using namespace catalog_json_detail;
    if (entries.empty()) return "[]\n";
    const bool indented = layout == CatalogLayout::indented;
    std::string out = "[\n";
    std::vector<Field> fields;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const CatalogEntry &entry = entries[e];
        const FormatInfo &f = *entry.format;
        fields.assign({text_field("module", f.module), number_field("slot", f.slot), text_field("name", f.name),
                       text_field("unit", f.unit == ValueUnit::days ? "days" : "seconds"), number_field("min_width", f.min_width),
                       number_field("max_width", f.max_width), number_field("min_decimals", 0),
                       number_field("max_decimals", f.max_decimals), number_field("default_width", entry.default_width)});
        for (const auto &[key, value] : entry.extra)
            fields.push_back(value ? text_field(key, *value) : Field{key, Field::Kind::null});
        if (e > 0) out += ",\n";
        out += indented ? "  {\n" : "  {";
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) out += indented ? ",\n" : ", ";
            if (indented) out += "    ";
            append_field(out, fields[i]);
        }
        out += indented ? "\n  }" : "}";
    }
    out += "\n]\n";
    return out;
}

}  // namespace calfmt::host
