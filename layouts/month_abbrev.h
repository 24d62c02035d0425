// Dates with the month as the host's three-character abbreviation. Shared by
// calbasic (slots 1 and 29) and the DTDATE module.
#pragma once

#include <calfmt/calfmt.h>

#include "frame/host_services.h"
#include "frame/numbers.h"
#include "frame/primitives.h"

namespace calfmt {

inline constexpr int32_t kAbbrevLength = 3;

// The first three characters of the month's abbreviation as the host stores
// them; a shorter item is padded with blanks. A month the host has no item
// for (outside 1..12, or no table) shows three `absent` characters.
inline void put_month_abbrev(LocaleTable table, double month, char *out, char absent) {
    const LocaleText abbrev = locale_entry(table, CALFMT_ITEM_MONTH_ABBREV, trunc_int(month), 12);
    if (abbrev.chars == nullptr) {
        out[0] = out[1] = out[2] = absent;
        return;
    }
    copy_padded(abbrev.chars, abbrev.length < kAbbrevLength ? abbrev.length : kAbbrevLength, out,
                kAbbrevLength);
}

// Month abbreviation and year: MMMyy (5), _MMMyy (6), MMMyyyy (7).
calfmt_status fmt_month_abbrev_year(calfmt_request *request);

// Two-digit day in front of it: ddMMM (5) up to dd-MMM-yyyy (11).
calfmt_status fmt_day_month_abbrev_year(calfmt_request *request);

}  // namespace calfmt
