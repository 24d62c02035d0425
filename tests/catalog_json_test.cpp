// The catalogue's JSON writer (formats.json and calfmt --list --json) against
// nlohmann-json, which wrote calfmt's list before: the same bytes for every
// format, for texts with quotes, control characters and any UTF-8, well
// formed or not (a reason may carry a path's bytes).
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/format_catalog.h"
#include "core/format_catalog_json.h"

namespace {

using calfmt::host::CatalogEntry;
using calfmt::host::CatalogLayout;
using calfmt::host::FormatInfo;
using calfmt::host::kFormats;

// What calfmt --list --json wrote with nlohmann-json.
std::string nlohmann_list(const std::vector<CatalogEntry> &entries) {
    // ordered_json keeps keys in the order they are inserted, so the reference puts module, slot,
    // name and the rest in the order the writer under test must match byte for byte. A plain
    // nlohmann::json would sort the keys alphabetically.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const CatalogEntry &e : entries) {
        // The entry's format pointer is dereferenced without a check, so every entry passed in
        // must point at a FormatInfo. Every entry built in these tests points into kFormats.
        const FormatInfo &f = *e.format;
        nlohmann::ordered_json entry = {
            {"module", f.module},
            {"slot", f.slot},
            {"name", f.name},
            {"unit", f.unit == calfmt::host::ValueUnit::days ? "days" : "seconds"},
            {"min_width", f.min_width},
            {"max_width", f.max_width},
            {"min_decimals", 0},
            {"max_decimals", f.max_decimals},
            {"default_width", e.default_width},
        };
        // Extra pairs follow the fixed keys, in the order e.extra yields them. An empty optional
        // becomes JSON null. A key equal to a fixed one would overwrite that field in place
        // instead of adding a second one.
        for (const auto &[key, value] : e.extra)
            entry[std::string(key)] = value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
        list.push_back(entry);
    }
    return list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// One entry for the first format, with default width 11. The text goes under "example" and an
// empty "example_status" follows it, so each text case covers both a string and a null.
std::vector<CatalogEntry> with_text(const std::string &text) {
    std::vector<CatalogEntry> entries;
    entries.push_back({&kFormats[0], 11, {{"example", text}, {"example_status", std::nullopt}}});
    return entries;
}

TEST(CatalogJson, EveryFormatAsCalfmtListedIt) {
    std::vector<CatalogEntry> entries;
    for (const FormatInfo &f : kFormats)
        entries.push_back({&f, f.default_width + 1, {{"example", "|07MAR2024|"}, {"example_status", "ST_OK"}}});
    EXPECT_EQ(calfmt::host::catalog_json(entries, CatalogLayout::indented), nlohmann_list(entries));
}

struct TextCase {
    const char *what;
    std::string text;
};

// Each case is named after the UTF-8 or escaping rule it tests. The std::string(…, 4) form keeps
// the leading NUL, which a plain literal would end the string at.
const TextCase kTexts[] = {
    {"empty", ""},
    {"quotes and backslashes", "say \"07\\03\""},
    {"short escapes", "\b\f\n\r\t"},
    {"other control characters", std::string("\x00\x01\x1f\x7f", 4)},
    {"two-, three- and four-byte characters", "mars \xC3\xA9t\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x93\x85"},
    {"a stray continuation byte", "a\x80z"},
    {"bytes that never begin a character", "\xC0\xC1\xF5\xFF"},
    {"a sequence cut by the next character", "\xE6\x97z"},
    {"a sequence cut by the end", "z\xF0\x9F\x93"},
    {"an overlong form", "\xE0\x80\xAF"},
    {"a surrogate", "\xED\xA0\x80"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
    {"Latin-1 bytes of a path", "/home/j\xF6rg/calbasic.so: cannot open"},
};

TEST(CatalogJson, TextsAsNlohmannWroteThem) {
    for (const TextCase &c : kTexts) {
        const auto entries = with_text(c.text);
        // Streaming c.what names the failing case, and EXPECT_EQ goes on to the remaining cases.
        EXPECT_EQ(calfmt::host::catalog_json(entries, CatalogLayout::indented), nlohmann_list(entries)) << c.what;
    }
}

// Texts of bytes drawn where UTF-8's rules change, many at random.
TEST(CatalogJson, ManyTextsAsNlohmannWroteThem) {
    // Bytes at the edges of UTF-8's ranges: controls, quote and backslash, DEL, continuation bytes
    // split where the allowed second bytes of E0, ED, F0 and F4 change, lead bytes that never
    // start a character, and bytes past F4.
    constexpr unsigned char kBytes[] = {0x00, 0x1F, 0x20, '"', '\\', 'a', 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                        0xA0, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF1,
                                        0xF4, 0xF5, 0xFF};
    // A fixed seed draws the same 20000 texts on every run, so a failure can be reproduced from
    // its case number.
    std::mt19937 random(20240307);
    // Lengths run from 0 to 8 inclusive, so empty texts occur, as do texts long enough for two
    // four-byte sequences.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kBytes) - 1), length(0, 8);
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        for (std::size_t i = length(random); i > 0; --i) text += static_cast<char>(kBytes[pick(random)]);
        const auto entries = with_text(text);
        // ASSERT_EQ stops at the first mismatch, so one fault does not produce thousands of
        // reports.
        ASSERT_EQ(calfmt::host::catalog_json(entries, CatalogLayout::indented), nlohmann_list(entries))
            << "text of " << text.size() << " bytes, case " << n;
    }
}

// formats.json: each entry on its line, the same values as the list.
TEST(CatalogJson, LinePerEntryHoldsTheSameValues) {
    std::vector<CatalogEntry> entries;
    // No extra keys here, so each line holds only the fixed fields.
    for (const FormatInfo &f : kFormats) entries.push_back({&f, f.default_width, {}});
    const std::string json = calfmt::host::catalog_json(entries, CatalogLayout::line_per_entry);
    // The two outputs are compared as parsed values, because this layout differs from nlohmann's
    // indented dump. Only their contents have to agree.
    EXPECT_EQ(nlohmann::ordered_json::parse(json), nlohmann::ordered_json::parse(nlohmann_list(entries)));
    std::size_t lines = 0;
    for (const char c : json) lines += c == '\n';
    // N entries give N + 2 line feeds: one after the opening bracket, one per entry and one after
    // the closing bracket.
    EXPECT_EQ(lines, std::size(kFormats) + 2);
    // The first entry's exact bytes: one space after each colon and comma, none inside the braces,
    // and the comma right after the closing brace.
    EXPECT_TRUE(json.starts_with("[\n  {\"module\": \"calbasic\", \"slot\": 1, \"name\": \"fmt_day_month_abbrev_year\", "
                                 "\"unit\": \"days\", \"min_width\": 5, \"max_width\": 11, \"min_decimals\": 0, "
                                 "\"max_decimals\": 8, \"default_width\": 11},\n"))
        << json.substr(0, 200);
}

}  // namespace
