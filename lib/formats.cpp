/*
 * Finds a format from what the user typed. Text that parses wholly as an integer is taken as a
 * slot number; any other text is matched against the catalog names, ignoring case, with or without
 * their "fmt_" prefix.
 */
#include "lib/formats.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace calfmt::lib {
namespace {

bool same_text(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

const FormatInfo *find_format(std::string_view text) {
    int slot = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), slot);
    // For example, "12" gives slot 12, while "12x" fails the end check and falls through to the
    // name search. A whole number outside 1..kBasicSlots returns null without trying names.
    if (error == std::errc() && end == text.data() + text.size())
        return slot >= 1 && slot <= host::kBasicSlots ? &host::basic_slot(slot) : nullptr;
    for (const FormatInfo &format : host::kFormats) {
        std::string_view name = format.name;
        if (same_text(text, name)) return &format;
        // The catalog is scanned in order, so the first format whose name matches wins.
        if (name.starts_with("fmt_") && same_text(text, name.substr(4))) return &format;
    }
    return nullptr;
}

}  // namespace calfmt::lib
