// Calls into the host kernel through the host vector that mcn_main stored.
// The host vector is the module's only mutable state; everything else a
// routine needs lives on its stack or in the host.
#pragma once

#include <calfmt/calfmt.h>

#include <cstddef>
#include <cstdint>

namespace calfmt {

// Stored by mcn_main; a later call replaces it.
void set_host_vector(void *host_vector);

// Calendar services that take a day value and answer a double, possibly
// missing (NaN). An absent service answers missing.
double host_calendar(int routine, double day);

// Date split: year, month and day of an ordinal date (year * 1000 + day of year).
void host_split(double *year, double *month, double *day, double ordinal);

// Month name, day and year texts, zero-terminated, in buffers of 32, 16 and 8 bytes.
void host_date_texts(double month, double day, double year, char *month_name32,
                     char *day_text16, char *year_text8);

// The host's missing-value writer, given the request.
calfmt_status host_write_missing(calfmt_request *request);

// Reports an error code to the host (the second argument is always 0).
void host_report_error(int32_t code);

// A block of `size` bytes from the host allocator, or null. The block is the host's.
void *host_allocate(std::size_t size);

// One locale text: the characters of an item, counted by its length byte.
struct LocaleText {
    const char *chars = nullptr;
    int32_t length = 0;
};

// The host's locale text table, found by walking its locale chain; null when
// the host offers none.
using LocaleTable = const unsigned char *const *;
LocaleTable host_locale_table();

// Item `item` of a table; empty when the table is null, the item number lies
// outside the table or the host left the item out.
inline LocaleText locale_item(LocaleTable table, int item) {
    if (table == nullptr || item < 0 || item >= CALFMT_LOCALE_ITEMS) return {};
    const unsigned char *text = table[item];
    if (text == nullptr) return {};
    return {reinterpret_cast<const char *>(text + 1), text[0]};
}

// Item base + number of a family of `count` items numbered from 1 (months
// 1..12, weekdays 1..7); empty for a number outside the family, so an odd
// host answer never reaches another family's texts or past the table.
inline LocaleText locale_entry(LocaleTable table, int base, int32_t number, int32_t count) {
    if (number < 1 || number > count) return {};
    return locale_item(table, base + number);
}

}  // namespace calfmt
