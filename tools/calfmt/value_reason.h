// Why a value text is no value, as messages say it.
#pragma once

#include <string>
#include <string_view>

#include "lib/values.h"
#include "tools/calfmt/libcalfmt_core.h"

namespace calfmt::cli {

// Why `text`, which parse_value refused, is no value: "no such day" for an
// ISO date (or date-time) of the right shape that names no day, such as
// 2024-02-30 or a month 13, as --parse says it; else what `kind` expects.
inline std::string unreadable_reason(std::string_view text, InputKind kind) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    int32_t day;
    if (kind != InputKind::days && kind != InputKind::seconds && text.size() >= 10 &&
        (text.size() == 10 || text[10] == 'T' || text[10] == ' ') && iso_day(text.data(), day) == IsoDay::no_such_day)
        return "no such day";
    return expected_value(kind);
}

// Whether a text given among values looks like the name of a file (a
// slash, or a dot before a letter: "orders.cvs"), so that a misspelt name
// is said to be no file as well as no value.
inline bool looks_like_file_name(std::string_view text) {
    if (text.find('/') != std::string_view::npos) return true;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const char next = text[i + 1];
        if (text[i] == '.' && ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z'))) return true;
    }
    return false;
}

}  // namespace calfmt::cli
