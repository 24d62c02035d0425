// What a C or C++ user would pick instead of a module for the same text:
// glibc's gmtime_r + strftime, std::put_time, {fmt}'s chrono formatting and
// Howard Hinnant's date::format. Each starts from the same day value as the
// module (days since 1 January 1960) and ends with the text in a buffer.
#pragma once

#include <cstddef>
#include <string_view>

namespace calfmt::bench {

// The four texts every peer produces, by the module routine that renders them.
enum class PeerFormat {
    day_month_year_slash,  // 07/03/2024: calbasic slot 3 at width 10
    iso_date,              // 2024-03-07: calbasic slot 42 at width 10
    day_abbrev_year,       // 07-Mar-2024: calbasic slot 1 at width 11
    long_weekday_date,     // Thursday, March 7, 2024: calbasic slot 33 at width 29, right-justified
};

struct PeerFormatInfo {
    PeerFormat format;
    std::string_view name;  // part of the benchmark name
    int slot;               // the calbasic slot that renders the same text
    int width;
};

inline constexpr PeerFormatInfo kPeerFormats[] = {
    {PeerFormat::day_month_year_slash, "dd/mm/yyyy", 3, 10},
    {PeerFormat::iso_date, "yyyy-mm-dd", 42, 10},
    {PeerFormat::day_abbrev_year, "dd-Mon-yyyy", 1, 11},
    {PeerFormat::long_weekday_date, "weekday-date", 33, 29},
};

// Writes the text of `day` into `out` (room for kPeerBuffer bytes, not
// terminated) and returns its length.
inline constexpr std::size_t kPeerBuffer = 64;
using PeerFn = std::size_t (*)(PeerFormat format, double day, char *out);

struct Peer {
    std::string_view name;
    PeerFn render;
};

extern const Peer kPeers[4];

}  // namespace calfmt::bench
