#include "bench/peers.h"

#include <date/date.h>
#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <ostream>
#include <streambuf>
#include <string>

namespace calfmt::bench {
namespace {

// Day 0 of the modules is 1 January 1960, 3653 days before the Unix epoch.
constexpr int64_t kDaysBefore1970 = 3653;

std::time_t unix_seconds(double day) {
    return static_cast<std::time_t>((static_cast<int64_t>(day) - kDaysBefore1970) * 86400);
}

std::tm utc_tm(double day) {
    const std::time_t t = unix_seconds(day);
    std::tm tm;
    gmtime_r(&t, &tm);
    return tm;
}

// The same patterns serve strftime and std::put_time; the long date's day has
// no leading zero, which strftime writes with glibc's "%-d".
const char *pattern(PeerFormat format) {
    switch (format) {
    case PeerFormat::day_month_year_slash: return "%d/%m/%Y";
    case PeerFormat::iso_date: return "%Y-%m-%d";
    case PeerFormat::day_abbrev_year: return "%d-%b-%Y";
    case PeerFormat::long_weekday_date: return "%A, %B %-d, %Y";
    }
    return "";
}

std::size_t with_strftime(PeerFormat format, double day, char *out) {
    const std::tm tm = utc_tm(day);
    return std::strftime(out, kPeerBuffer, pattern(format), &tm);
}

// An ostream over the caller's buffer: no allocation per value, the cheapest
// way to use std::put_time.
class FixedBuffer : public std::streambuf {
public:
    void reset(char *begin, std::size_t size) { setp(begin, begin + size); }
    std::size_t used() const { return static_cast<std::size_t>(pptr() - pbase()); }
};

std::size_t with_put_time(PeerFormat format, double day, char *out) {
    thread_local FixedBuffer buffer;
    thread_local std::ostream stream(&buffer);
    buffer.reset(out, kPeerBuffer);
    const std::tm tm = utc_tm(day);
    if (format == PeerFormat::long_weekday_date) {
        // put_time knows no "%-d": the day goes through the stream.
        stream << std::put_time(&tm, "%A, %B ") << tm.tm_mday << std::put_time(&tm, ", %Y");
    } else {
        stream << std::put_time(&tm, pattern(format));
    }
    return buffer.used();
}

// {fmt} 9 formats a system_clock time point in local time, so the UTC
// broken-down time comes from fmt::gmtime.
std::size_t with_fmt(PeerFormat format, double day, char *out) {
    const std::tm tm = fmt::gmtime(unix_seconds(day));
    switch (format) {
    case PeerFormat::day_month_year_slash: return fmt::format_to_n(out, kPeerBuffer, "{:%d/%m/%Y}", tm).size;
    case PeerFormat::iso_date: return fmt::format_to_n(out, kPeerBuffer, "{:%Y-%m-%d}", tm).size;
    case PeerFormat::day_abbrev_year: return fmt::format_to_n(out, kPeerBuffer, "{:%d-%b-%Y}", tm).size;
    case PeerFormat::long_weekday_date:
        return fmt::format_to_n(out, kPeerBuffer, "{:%A, %B} {}, {:%Y}", tm, tm.tm_mday, tm).size;
    }
    return 0;
}

std::size_t with_date(PeerFormat format, double day, char *out) {
    const date::sys_days d{date::days{static_cast<int>(static_cast<int64_t>(day) - kDaysBefore1970)}};
    std::string text;
    switch (format) {
    case PeerFormat::day_month_year_slash: text = date::format("%d/%m/%Y", d); break;
    case PeerFormat::iso_date: text = date::format("%Y-%m-%d", d); break;
    case PeerFormat::day_abbrev_year: text = date::format("%d-%b-%Y", d); break;
    case PeerFormat::long_weekday_date:
        // date::format pads the day ("%e" with a blank, "%d" with a zero).
        text = date::format("%A, %B ", d) + std::to_string(unsigned{date::year_month_day{d}.day()}) +
               date::format(", %Y", d);
        break;
    }
    const std::size_t n = std::min(text.size(), kPeerBuffer);
    std::memcpy(out, text.data(), n);
    return n;
}

}  // namespace

const Peer kPeers[4] = {
    {"strftime", with_strftime},
    {"put_time", with_put_time},
    {"fmt", with_fmt},
    {"date", with_date},
};

}  // namespace calfmt::bench
