// What a host knows of the formats it binds: for every calbasic slot and
// each timestamp format, its routine name, the width and decimals bounds the
// routine enforces when asked to validate, and its natural width (the
// narrowest that shows the format's fullest form). Tools, tests, fuzzers and
// benchmarks read this one table instead of keeping their own.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace calfmt::host {

// What a routine's value counts. Every calbasic row uses days and the two timestamp rows use
// seconds. field_checks in prepared_field.h sets FieldChecks::seconds from it, and year_cut then
// divides the value by kSecondsPerDay before finding the year.
enum class ValueUnit { days, seconds };

// One row of the catalogue. field_checks picks its year and era checks by matching `name`, so
// renaming a row silently drops those checks. catalog_json writes every field here, plus a
// min_decimals of 0 that the table does not store.
struct FormatInfo {
    std::string_view module;  // "calbasic", "calstmpw" or "calstmpd"
    int slot;                 // 1..64 in calbasic; 0 for a single-format module
    // Not a unique key: several slots share a routine name (3 and 9, 11 and 13, 42 and 45), so
    // look a row up by module and slot.
    std::string_view name;    // routine name for calbasic slots, format name otherwise
    // Together with max_width, this is the inclusive range the routine accepts when the request
    // carries CALFMT_FLAG_VALIDATE. Slot 1, for example, takes 5 to 11. A PreparedField made
    // without validate renders any width, and these bounds are not consulted.
    int32_t min_width;
    int32_t max_width;
    // In many calbasic rows this is max_width - 1, as in 10 and 9 or 32 and 31. It does not follow
    // the width everywhere: slots 11 and 13 allow 31 decimals with a width of at most 7, and slot
    // 1 allows 8 with 11. The two timestamp rows allow none.
    int32_t max_decimals;     // the minimum is 0 everywhere
    // Lies within min_width..max_width in every row, for example 9 for slot 10's range of 1..32.
    // catalog_json writes the CatalogEntry's own default_width instead, which a locale's longer
    // names may raise.
    int32_t default_width;
    ValueUnit unit;
};

// Slots 1..64 in order (slot N at index N - 1), then DTWKDATX and DTDATE.
inline constexpr FormatInfo kFormats[] = {
    {"calbasic",  1, "fmt_day_month_abbrev_year",  5, 11,  8, 11, ValueUnit::days},
    {"calbasic",  2, "fmt_day_of_month",  2, 32, 31,  2, ValueUnit::days},
    {"calbasic",  3, "fmt_day_month_year_slash",  2, 10,  9, 10, ValueUnit::days},
    {"calbasic",  4, "fmt_day_month_year_blank",  2, 10,  9, 10, ValueUnit::days},
    {"calbasic",  5, "fmt_day_month_year_colon",  2, 10,  9, 10, ValueUnit::days},
    {"calbasic",  6, "fmt_day_month_year_dash",  2, 10,  9, 10, ValueUnit::days},
    {"calbasic",  7, "fmt_day_month_year_plain",  2,  8,  7,  8, ValueUnit::days},
    {"calbasic",  8, "fmt_day_month_year_dot",  2, 10,  9, 10, ValueUnit::days},
    {"calbasic",  9, "fmt_day_month_year_slash",  2, 10,  9, 10, ValueUnit::days},
    {"calbasic", 10, "fmt_weekday_name",  1, 32, 31,  9, ValueUnit::days},
    {"calbasic", 11, "fmt_ordinal_date",  5,  7, 31,  7, ValueUnit::days},
    {"calbasic", 12, "fmt_day_of_year",  3, 32, 31,  3, ValueUnit::days},
    {"calbasic", 13, "fmt_ordinal_date",  5,  7, 31,  7, ValueUnit::days},
    {"calbasic", 14, "fmt_month_day_year_slash",  2, 10,  9, 10, ValueUnit::days},
    {"calbasic", 15, "fmt_month_day_year_blank",  2, 10,  9, 10, ValueUnit::days},
    {"calbasic", 16, "fmt_month_day_year_colon",  2, 10,  9, 10, ValueUnit::days},
    {"calbasic", 17, "fmt_month_day_year_dash",  2, 10,  9, 10, ValueUnit::days},
    {"calbasic", 18, "fmt_month_day_year_plain",  2,  8,  7,  8, ValueUnit::days},
    {"calbasic", 19, "fmt_month_day_year_dot",  2, 10,  9, 10, ValueUnit::days},
    {"calbasic", 20, "fmt_month_day_year_slash",  2, 10,  9, 10, ValueUnit::days},
    {"calbasic", 21, "fmt_month_year_m",  5, 32, 31,  7, ValueUnit::days},
    {"calbasic", 22, "fmt_month_year_colon",  5, 32, 31,  7, ValueUnit::days},
    {"calbasic", 23, "fmt_month_year_dash",  5, 32, 31,  7, ValueUnit::days},
    {"calbasic", 24, "fmt_month_year_plain",  4, 32, 31,  6, ValueUnit::days},
    {"calbasic", 25, "fmt_month_year_dot",  5, 32, 31,  7, ValueUnit::days},
    {"calbasic", 26, "fmt_month_year_slash",  5, 32, 31,  7, ValueUnit::days},
    {"calbasic", 27, "fmt_month_name",  1, 32, 31,  9, ValueUnit::days},
    {"calbasic", 28, "fmt_month_number",  1, 32, 31,  2, ValueUnit::days},
    {"calbasic", 29, "fmt_month_abbrev_year",  5,  7,  6,  7, ValueUnit::days},
    {"calbasic", 30, "fmt_era_date",  2, 10,  9, 10, ValueUnit::days},
    {"calbasic", 31, "fmt_quarter_number",  1, 32, 31,  1, ValueUnit::days},
    {"calbasic", 32, "fmt_quarter_roman",  3, 32, 31,  3, ValueUnit::days},
    {"calbasic", 33, "fmt_weekday_date",  3, 37, 36, 29, ValueUnit::days},
    {"calbasic", 34, "fmt_weekday_date_day_first",  3, 37, 36, 29, ValueUnit::days},
    {"calbasic", 35, "fmt_weekday_number",  1, 32, 31,  1, ValueUnit::days},
    {"calbasic", 36, "fmt_word_date",  3, 32, 31, 18, ValueUnit::days},
    {"calbasic", 37, "fmt_word_date_day_first",  3, 32, 31, 18, ValueUnit::days},
    {"calbasic", 38, "fmt_year_number",  2, 32, 31,  4, ValueUnit::days},
    {"calbasic", 39, "fmt_year_month_m",  5, 32, 31,  7, ValueUnit::days},
    {"calbasic", 40, "fmt_year_month_colon",  5, 32, 31,  7, ValueUnit::days},
    {"calbasic", 41, "fmt_year_month_dash",  5, 32, 31,  7, ValueUnit::days},
    {"calbasic", 42, "fmt_year_month_day_dash",  2, 10,  9, 10, ValueUnit::days},
    {"calbasic", 43, "fmt_year_month_day_blank",  2, 10,  9, 10, ValueUnit::days},
    {"calbasic", 44, "fmt_year_month_day_colon",  2, 10,  9, 10, ValueUnit::days},
    {"calbasic", 45, "fmt_year_month_day_dash",  2, 10,  9, 10, ValueUnit::days},
    {"calbasic", 46, "fmt_year_month_day_plain",  2,  8,  7,  8, ValueUnit::days},
    {"calbasic", 47, "fmt_year_month_day_dot",  2, 10,  9, 10, ValueUnit::days},
    {"calbasic", 48, "fmt_year_month_day_slash",  2, 10,  9, 10, ValueUnit::days},
    {"calbasic", 49, "fmt_year_month_plain",  4, 32, 31,  6, ValueUnit::days},
    {"calbasic", 50, "fmt_year_month_dot",  5, 32, 31,  7, ValueUnit::days},
    {"calbasic", 51, "fmt_year_month_slash",  5, 32, 31,  7, ValueUnit::days},
    {"calbasic", 52, "fmt_year_month_abbrev",  5, 32, 31,  7, ValueUnit::days},
    {"calbasic", 53, "fmt_year_quarter_q",  4,  6,  5,  6, ValueUnit::days},
    {"calbasic", 54, "fmt_year_quarter_colon",  4, 32, 31,  6, ValueUnit::days},
    {"calbasic", 55, "fmt_year_quarter_dash",  4, 32, 31,  6, ValueUnit::days},
    {"calbasic", 56, "fmt_year_quarter_plain",  3, 32, 31,  5, ValueUnit::days},
    {"calbasic", 57, "fmt_year_quarter_dot",  4, 32, 31,  6, ValueUnit::days},
    {"calbasic", 58, "fmt_year_quarter_roman_q",  6, 32, 31,  8, ValueUnit::days},
    {"calbasic", 59, "fmt_year_quarter_roman_colon",  6, 32, 31,  8, ValueUnit::days},
    {"calbasic", 60, "fmt_year_quarter_roman_dash",  6, 32, 31,  8, ValueUnit::days},
    {"calbasic", 61, "fmt_year_quarter_roman_plain",  5, 32, 31,  7, ValueUnit::days},
    {"calbasic", 62, "fmt_year_quarter_roman_dot",  6, 32, 31,  8, ValueUnit::days},
    {"calbasic", 63, "fmt_year_quarter_roman_slash",  6, 32, 31,  8, ValueUnit::days},
    {"calbasic", 64, "fmt_year_quarter_slash",  4, 32, 31,  6, ValueUnit::days},
    {"calstmpw",  0, "DTWKDATX",  3, 37,  0, 29, ValueUnit::seconds},
    {"calstmpd",  0, "DTDATE",  5,  9,  0,  7, ValueUnit::seconds},
};

// Both the span in basic_formats and the accessors for the two timestamp rows index from this
// count. The assertion below ties it to the table's length, so adding or removing a row without
// updating the count fails to compile rather than shifting those indexes.
inline constexpr int kBasicSlots = 64;
static_assert(sizeof kFormats / sizeof kFormats[0] == kBasicSlots + 2);

// calbasic's slots only.
inline constexpr std::span<const FormatInfo> basic_formats() {
    // Only the first 64 rows, all in days. Loops over this span never see the two seconds-unit
    // rows, which sit after them.
    return std::span<const FormatInfo>(kFormats, kBasicSlots);
}

// The format of calbasic slot n (1..64).
inline constexpr const FormatInfo &basic_slot(int n) { return kFormats[n - 1]; }

// Rows 64 and 65 in the table's order: DTWKDATX first, then DTDATE. Reordering the last two rows
// would swap what these two accessors return, with no check to catch it.
inline constexpr const FormatInfo &dtwkdatx_format() { return kFormats[kBasicSlots]; }
inline constexpr const FormatInfo &dtdate_format() { return kFormats[kBasicSlots + 1]; }

}  // namespace calfmt::host
