/*
 * Names the nine statuses from one table. The same table also decides whether a status is one a
 * format routine returns.
 */
#include "host/statuses.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace calfmt::host {
namespace {

struct StatusName {
    calfmt_status status;
    const char *name;
};

constexpr std::array<StatusName, 9> kStatusNames = {{
    {ST_OK, "ST_OK"},
    {ST_FIELD_OVERFLOW, "ST_FIELD_OVERFLOW"},
    {ST_WIDTH_TOO_SMALL, "ST_WIDTH_TOO_SMALL"},
    {ST_WIDTH_TOO_LARGE, "ST_WIDTH_TOO_LARGE"},
    {ST_DECIMALS_TOO_SMALL, "ST_DECIMALS_TOO_SMALL"},
    {ST_DECIMALS_TOO_LARGE, "ST_DECIMALS_TOO_LARGE"},
    {ST_INVALID_DATE, "ST_INVALID_DATE"},
    {ST_VALUE_OUT_OF_RANGE, "ST_VALUE_OUT_OF_RANGE"},
    {ST_NEGATIVE_YEAR, "ST_NEGATIVE_YEAR"},
}};

}  // namespace

bool is_routine_status(calfmt_status status) {
    // ST_FIELD_OVERFLOW is in the table only for naming. This gives true for the other eight
    // listed statuses and false for any value not listed.
    return status != ST_FIELD_OVERFLOW &&
           std::any_of(kStatusNames.begin(), kStatusNames.end(),
                       [status](const StatusName &entry) { return entry.status == status; });
}

std::string status_name(calfmt_status status) {
    for (const StatusName &entry : kStatusNames) {
        if (entry.status == status) return entry.name;
    }
    char hex[16];
    // An unlisted status prints as "0x" and eight upper-case hex digits, e.g. 0x80001234 as
    // "0x80001234".
    std::snprintf(hex, sizeof hex, "0x%08X", status);
    return hex;
}

}  // namespace calfmt::host
