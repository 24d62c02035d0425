// Every byte every routine writes, and every status it returns, pinned as a
// digest: each calbasic slot and both timestamp formats, at every width from
// -1 to one past its maximum (unvalidated, so the routine itself meets the
// widths outside its bounds), over a grid of values (every 97th day of the
// calendar range, the edge days of the years where the year's digits change,
// missing values, values outside the range; the timestamp formats at three
// times of day) and over odd answers from the host (negative, zero,
// three-digit, five-digit and missing calendar parts, odd date texts).
//
// A routine's output for each call (status, output length, field bytes,
// whether it wrote outside the field) goes into an FNV-1a 64 hash, one per
// format and width band. A refactor that keeps the output keeps the digests.
//
// The sanitizer runs set CALFMT_TEST_STRIDE (8: every 776th day of the grid),
// since the plain run pins the bytes and there the sanitizers only need the
// routines to meet every width and kind of value; a strided run checks no
// digest, only that nothing is written outside a field.
//
// To change the output deliberately: run this test with CALFMT_PRINT_DIGESTS=1,
//   CALFMT_PRINT_DIGESTS=1 ./build/tests/golden_digest_test --gtest_brief=1
// and paste the printed rows over kGolden below, saying in the commit which
// formats changed and why.
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/every_format.h"

namespace calfmt::test {
namespace {

using host::FormatInfo;
using host::ValueUnit;

// ---- The hash ----

// FNV-1a 64 over eight-byte words (then the bytes that are left), so the
// millions of fields hash quickly.
struct Fnv1a {
    uint64_t state = 0xcbf29ce484222325u;
    void add(const void *data, std::size_t size) {
        const auto *bytes = static_cast<const unsigned char *>(data);
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            state = (state ^ word) * 0x100000001b3u;
        }
        for (; i < size; ++i) state = (state ^ bytes[i]) * 0x100000001b3u;
    }
    template <class T>
    void add_value(T value) {
        add(&value, sizeof value);
    }
};

// The widths a format meets: below its minimum (down to -1, where nothing
// may be written), within its bounds, above its maximum.
enum Band { kBelow, kWithin, kAbove, kBands };
constexpr const char *kBandNames[kBands] = {"below the minimum width", "within the width bounds",
                                            "above the maximum width"};

Band band_of(const FormatInfo &f, int32_t width) {
    return width < f.min_width ? kBelow : width <= f.max_width ? kWithin : kAbove;
}

using Digests = std::array<uint64_t, kBands>;

// ---- One call ----

// A field with guard bytes on both sides, reused for every call. The routine
// is called straight, without testing::render's per-call copies, because the
// grid holds millions of calls; the guards still show a write outside.
class Field {
public:
    long writes_outside = 0;

    void call_and_hash(calfmt_routine fn, double value, int32_t width, Fnv1a &hash) {
        const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
        if (w > kMaxWidth) {
            ADD_FAILURE() << "width " << width << " is wider than the digest's field";
            return;
        }
        std::memset(bytes_, kGuard, kGuardBytes + w + kGuardBytes);
        std::memset(bytes_ + kGuardBytes, '~', w);
        double value_copy = value;
        calfmt_request request;
        std::memset(&request, 0, sizeof request);
        request.width = width;
        request.value = &value_copy;
        request.field = bytes_ + kGuardBytes;
        request.output_length = -7777;
        const calfmt_status status = fn(&request);
        bool intact = true;
        for (std::size_t i = 0; i < kGuardBytes; ++i)
            intact = intact && bytes_[i] == kGuard && bytes_[kGuardBytes + w + i] == kGuard;
        const uint64_t head = static_cast<uint64_t>(status) << 32 ^ static_cast<uint32_t>(request.output_length);
        hash.add_value(head);
        if (!intact) {
            hash.add_value(uint8_t{0xEE});  // a write outside the field changes the digest too
            ++writes_outside;
        }
        hash.add(bytes_ + kGuardBytes, w);
    }

private:
    static constexpr std::size_t kGuardBytes = 16;
    static constexpr std::size_t kMaxWidth = 64;
    static constexpr char kGuard = static_cast<char>(0xEE);
    char bytes_[kGuardBytes + kMaxWidth + kGuardBytes];
};

// ---- The values ----

// Every stride-th grid day is rendered (1 but in the sanitizer runs).
int grid_stride() {
    const char *env = std::getenv("CALFMT_TEST_STRIDE");
    const int stride = env != nullptr ? std::atoi(env) : 1;
    return stride > 1 ? stride : 1;
}

std::vector<double> grid_days() {
    std::vector<double> days;
    for (double d = kFirstDay; d <= kLastDay; d += 97.0 * grid_stride()) days.push_back(d);
    // Where the year's digits change, leap days and century ends.
    for (int y : {1582, 1999, 2000, 9999, 10000, 19999, 20000}) {
        for (auto [m, d] : {std::pair{1u, 1u}, {2u, 28u}, {3u, 1u}, {12u, 25u}, {12u, 26u}}) days.push_back(day_of(y, m, d));
        if (y != 20000) days.push_back(day_of(y, 12, 31));
    }
    days.push_back(day_of(2000, 2, 29));
    days.push_back(day_of(1582, 10, 15));
    days.push_back(-1);  // 31 December 1959
    days.push_back(0);
    return days;
}

// Outside the range, fractional, and missing (every double whose exponent
// bits are all ones), the same for days and seconds.
const double kOddDays[] = {kFirstDay - 1, kFirstDay - 0.5, kLastDay + 1, kLastDay + 0.999, -0.0, 0.5, -0.25,
                           k7Mar2024 + 0.75, -1e9, 1e9, 1e300, -1e300, kNaN, -kNaN, kInf, -kInf};
const double kOddSeconds[] = {kFirstDay * 86400 - 1, (kLastDay + 1) * 86400, (kLastDay + 1) * 86400 - 0.001,
                              -0.5, 86399.999, 4e18, -4e18};

std::vector<double> values_for(ValueUnit unit) {
    std::vector<double> values;
    const std::vector<double> days = grid_days();
    if (unit == ValueUnit::days) {
        values = days;
        values.insert(values.end(), std::begin(kOddDays), std::end(kOddDays));
        return values;
    }
    for (double d : days) {
        for (double time_of_day : {0.0, 1.0, 86399.0}) values.push_back(d * 86400 + time_of_day);
    }
    for (double d : kOddDays) values.push_back(d * 86400);
    values.insert(values.end(), std::begin(kOddSeconds), std::end(kOddSeconds));
    return values;
}

// ---- The odd host answers ----

// Parts a calendar service may answer: negative, zero, three and five
// digits, missing.
const double kOddParts[] = {-7, 0, 123, 12345, kNaN};

// The ordinal service answers year * 1000 + day of year.
double ordinal_of(double year) { return year * 1000 + 45; }

using Setup = std::function<void(HostKernel &)>;

std::vector<Setup> odd_hosts() {
    std::vector<Setup> setups;
    for (double part : kOddParts) {
        // Every service gives the same odd part.
        setups.push_back([part](HostKernel &k) {
            for (int service : {CALFMT_CAL_DAY_OF_MONTH, CALFMT_CAL_MONTH, CALFMT_CAL_QUARTER, CALFMT_CAL_WEEKDAY,
                                CALFMT_CAL_YEAR})
                k.override_calendar(service, [part](double) { return part; });
            k.override_calendar(CALFMT_CAL_ORDINAL, [part](double) { return ordinal_of(part); });
            k.override_split([part](double *y, double *m, double *d, double) { *y = *m = *d = part; });
        });
        // One service at a time, the others answering truly.
        for (int service : {CALFMT_CAL_DAY_OF_MONTH, CALFMT_CAL_MONTH, CALFMT_CAL_QUARTER, CALFMT_CAL_WEEKDAY,
                            CALFMT_CAL_YEAR})
            setups.push_back([service, part](HostKernel &k) { k.override_calendar(service, [part](double) { return part; }); });
        setups.push_back([part](HostKernel &k) {
            k.override_calendar(CALFMT_CAL_ORDINAL, [part](double) { return ordinal_of(part); });
        });
        // One part of the split at a time.
        setups.push_back([part](HostKernel &k) {
            k.override_split([part](double *y, double *m, double *d, double) { *y = part; *m = 3; *d = 7; });
        });
        setups.push_back([part](HostKernel &k) {
            k.override_split([part](double *y, double *m, double *d, double) { *y = 2024; *m = part; *d = 7; });
        });
        setups.push_back([part](HostKernel &k) {
            k.override_split([part](double *y, double *m, double *d, double) { *y = 2024; *m = 3; *d = part; });
        });
    }
    // Date texts: empty, another language, a five-digit year, every buffer
    // full without its zero byte.
    struct Texts {
        const char *month;
        const char *day;
        const char *year;
    };
    for (const Texts t : {Texts{"", "", ""}, Texts{"Herbstmonat", "25", "2003"}, Texts{"March", "7", "12345"},
                          Texts{"-1", "-7", "-0"}}) {
        setups.push_back([t](HostKernel &k) {
            k.override_date_texts([t](double, double, double, char *m, char *d, char *y) {
                std::strcpy(m, t.month);
                std::strcpy(d, t.day);
                std::strcpy(y, t.year);
            });
        });
    }
    setups.push_back([](HostKernel &k) {
        k.override_date_texts([](double, double, double, char *m, char *d, char *y) {
            std::memset(m, 'M', 32);
            std::memset(d, '9', 16);
            std::memset(y, '8', 8);
        });
    });
    return setups;
}

// The values each odd host answer is tried with: in range, the range's ends, missing.
std::vector<double> odd_host_values(ValueUnit unit) {
    const double scale = unit == ValueUnit::seconds ? 86400 : 1;
    return {k7Mar2024 * scale, day_of(1999, 12, 31) * scale + (scale > 1 ? 86399 : 0), kFirstDay * scale,
            kLastDay * scale, kNaN};
}

// ---- The whole run for one format ----

Digests digests_of(const FormatInfo &f, HostKernel &kernel, calfmt_routine fn, long &writes_outside) {
    Digests digests;
    std::array<Fnv1a, kBands> hashes;
    Field field;
    // The grid with the host answering truly and recording nothing, so the
    // calendar services cost only their arithmetic.
    kernel.set_recording(false);
    const std::vector<double> values = values_for(f.unit);
    for (int32_t width = -1; width <= f.max_width + 1; ++width) {
        Fnv1a &hash = hashes[band_of(f, width)];
        for (double value : values) field.call_and_hash(fn, value, width, hash);
    }
    // Odd answers are consulted only while the kernel records.
    kernel.set_recording(true);
    const std::vector<double> odd_values = odd_host_values(f.unit);
    for (const Setup &setup : odd_hosts()) {
        kernel.restore_services();
        setup(kernel);
        for (int32_t width = -1; width <= f.max_width + 1; ++width) {
            Fnv1a &hash = hashes[band_of(f, width)];
            for (double value : odd_values) field.call_and_hash(fn, value, width, hash);
        }
    }
    kernel.restore_services();
    writes_outside = field.writes_outside;
    for (int b = 0; b < kBands; ++b) digests[static_cast<std::size_t>(b)] = hashes[static_cast<std::size_t>(b)].state;
    return digests;
}

// ---- The expected digests, in catalog order ----

struct Golden {
    const char *name;
    int slot;
    Digests digests;
};

// clang-format off
const std::vector<Golden> kGolden = {
    {"fmt_day_month_abbrev_year", 1, {0x3d681d40df68d6b9u, 0x73bdd34b7ff8981bu, 0xb86a827ad388fb66u}},
    {"fmt_day_of_month", 2, {0x1ed0852aba234e63u, 0xde4f6a7134566feau, 0xe8327e7b80d9a02au}},
    {"fmt_day_month_year_slash", 3, {0x68a59e9c7d6ae032u, 0x719ed8112702229du, 0x9af9db956276edd9u}},
    {"fmt_day_month_year_blank", 4, {0x68a59e9c7d6ae032u, 0x815590ae00f44fe0u, 0x4d5172209c873385u}},
    {"fmt_day_month_year_colon", 5, {0x68a59e9c7d6ae032u, 0xdcd438dd8c4855b6u, 0x07a039a2ac39cf75u}},
    {"fmt_day_month_year_dash", 6, {0x68a59e9c7d6ae032u, 0x3d949c6134ebfe97u, 0x5c82a58c899d83d9u}},
    {"fmt_day_month_year_plain", 7, {0x68a59e9c7d6ae032u, 0x898c4a12a8bc6323u, 0x0599c12aee582b93u}},
    {"fmt_day_month_year_dot", 8, {0x68a59e9c7d6ae032u, 0x9456ac39d8e7de62u, 0xedc3f0a2c2f7fa55u}},
    {"fmt_day_month_year_slash", 9, {0x68a59e9c7d6ae032u, 0x719ed8112702229du, 0x9af9db956276edd9u}},
    {"fmt_weekday_name", 10, {0xb26a3cd512488afeu, 0xe8ec3e08d5af3cdfu, 0x2ddc3709ca2cd1d2u}},
    {"fmt_ordinal_date", 11, {0xe68314426b9e7e90u, 0x7777b412a5142412u, 0xd2ec30ad75675e7au}},
    {"fmt_day_of_year", 12, {0xb0b29c1d2a70abedu, 0xc67058783265c6c5u, 0x3b33d6e5e3a05147u}},
    {"fmt_ordinal_date", 13, {0xe68314426b9e7e90u, 0x7777b412a5142412u, 0xd2ec30ad75675e7au}},
    {"fmt_month_day_year_slash", 14, {0x2223d3fe7985b374u, 0xe0811f0730c55d63u, 0x481729835d6c69d9u}},
    {"fmt_month_day_year_blank", 15, {0x2223d3fe7985b374u, 0x022f2fffb3293a16u, 0x8d8e44ea2df54985u}},
    {"fmt_month_day_year_colon", 16, {0x2223d3fe7985b374u, 0x11d5e7daf2bc816cu, 0x7665b3c545b39f75u}},
    {"fmt_month_day_year_dash", 17, {0x2223d3fe7985b374u, 0x1b11f93cf85527c5u, 0x1279fd86f59b5fd9u}},
    {"fmt_month_day_year_plain", 18, {0x2223d3fe7985b374u, 0xed042dc7e766294du, 0xd8c95d85481135b3u}},
    {"fmt_month_day_year_dot", 19, {0x2223d3fe7985b374u, 0x0202038354e621c8u, 0xdb92795fe6f15255u}},
    {"fmt_month_day_year_slash", 20, {0x2223d3fe7985b374u, 0xe0811f0730c55d63u, 0x481729835d6c69d9u}},
    {"fmt_month_year_m", 21, {0xb40e770a6070b910u, 0xcfefda7de1de81a9u, 0x795a5131f7da43c2u}},
    {"fmt_month_year_colon", 22, {0xeed40f4d9d5af6c8u, 0x6ba2f5f2b08a29edu, 0xf5af4254f7da43c2u}},
    {"fmt_month_year_dash", 23, {0x104092a48dd58f90u, 0x880b4e2284cb1ea9u, 0x873dcdd1f7da43c2u}},
    {"fmt_month_year_plain", 24, {0x13027107b41eb51eu, 0x742fcd4e81ad7744u, 0x9722fc41b706cacau}},
    {"fmt_month_year_dot", 25, {0xbd994f8beaec7438u, 0x62675c5cdda680adu, 0xa6544e78f7da43c2u}},
    {"fmt_month_year_slash", 26, {0x1191ebd41bbd8ed8u, 0x08aaeffba8a58f65u, 0x54eafa63f7da43c2u}},
    {"fmt_month_name", 27, {0xb26a3cd512488afeu, 0xe161873f9b82c649u, 0xe1d867dc54c9df14u}},
    {"fmt_month_number", 28, {0x75e8386d12488afeu, 0x88c9289dc3dd2d02u, 0x9f2cff36455bc059u}},
    {"fmt_month_abbrev_year", 29, {0xe9358e1d439ed34bu, 0xf0b31e50b6fe2be1u, 0xd27c6e351b1a2cd7u}},
    {"fmt_era_date", 30, {0x2f6b52ecceb9f7c3u, 0x93cae29dae3afa07u, 0x9cc6e3d163ab228du}},
    {"fmt_quarter_number", 31, {0x37df7ec912488afeu, 0x496363f372e9a6a5u, 0xc8f7756a1ac784afu}},
    {"fmt_quarter_roman", 32, {0x47f1f2d2db379557u, 0xbfc0fd3c1e444061u, 0x3a0eee68ae999a22u}},
    {"fmt_weekday_date", 33, {0x779a09c7a863f116u, 0x6f31557ac662ce2du, 0xb0a88fa8dec134e8u}},
    {"fmt_weekday_date_day_first", 34, {0x779a09c7a863f116u, 0x278fa658e7bf0a10u, 0xc00ff2b1f0633d6au}},
    {"fmt_weekday_number", 35, {0x75e8386d12488afeu, 0x2b0351f159278c35u, 0x6212fa21fd9c5a84u}},
    {"fmt_word_date", 36, {0xa1427f357576a460u, 0xee4f02f7f4f4f04bu, 0x5dc01664d4b1e1a3u}},
    {"fmt_word_date_day_first", 37, {0xa1427f357576a460u, 0xc53ed3de8fbb06b4u, 0x96cba61e69de1e63u}},
    {"fmt_year_number", 38, {0x6425d28367d3cf7eu, 0x462858ee3c68e271u, 0x9532d26bb83b7f7fu}},
    {"fmt_year_month_m", 39, {0x2df7106d9178dc3fu, 0x611b6cde29c4f144u, 0x6a07e2b6eea5f5d9u}},
    {"fmt_year_month_colon", 40, {0xa91304d7307aa663u, 0xdeaf1f50d93374a4u, 0x8588e2b6eea5f5d9u}},
    {"fmt_year_month_dash", 41, {0xa4c485652650473fu, 0x0979b9c6423a4c84u, 0x4fa7e2b6eea5f5d9u}},
    {"fmt_year_month_day_dash", 42, {0x65ed88e330433d6fu, 0x523b07a6e14b1ec1u, 0xa6808c527ccf40f5u}},
    {"fmt_year_month_day_blank", 43, {0x65ed88e330433d6fu, 0xed929a90e821cf86u, 0xfa157647077bebc0u}},
    {"fmt_year_month_day_colon", 44, {0x65ed88e330433d6fu, 0x55bd13d548f78da4u, 0x982994410e45fc92u}},
    {"fmt_year_month_day_dash", 45, {0x65ed88e330433d6fu, 0x523b07a6e14b1ec1u, 0xa6808c527ccf40f5u}},
    {"fmt_year_month_day_plain", 46, {0x65ed88e330433d6fu, 0xbafdeafcc88c21d0u, 0xc597055166198c57u}},
    {"fmt_year_month_day_dot", 47, {0x65ed88e330433d6fu, 0x5a4b1884f1eecc20u, 0x516d326c960a8c1eu}},
    {"fmt_year_month_day_slash", 48, {0x65ed88e330433d6fu, 0xeada6e499b70584fu, 0x95228915963f9577u}},
    {"fmt_year_month_plain", 49, {0x7562f9391e2defd9u, 0x59e8609312f1f828u, 0xaca4b0fea61e5a1du}},
    {"fmt_year_month_dot", 50, {0x497b894d1eb9adabu, 0x84c3479b9a22152cu, 0x4614e2b6eea5f5d9u}},
    {"fmt_year_month_slash", 51, {0x16bae1fdbfeb42bfu, 0x388a68c49154e94cu, 0x7451e2b6eea5f5d9u}},
    {"fmt_year_month_abbrev", 52, {0x755d73f10b151dfcu, 0x0cacfaf484646a7bu, 0xc8574f930c213522u}},
    {"fmt_year_quarter_q", 53, {0x9964d4cadbb886fau, 0x5b4dec9645053eafu, 0x93d8a260c1b8fc77u}},
    {"fmt_year_quarter_colon", 54, {0x517320570db232f5u, 0x15f22be1634d4ab4u, 0x4bc9b75e69db8125u}},
    {"fmt_year_quarter_dash", 55, {0xb7d88ffc6c57331du, 0x20d0d237ffc9c9a4u, 0x6ec9b75e69db8125u}},
    {"fmt_year_quarter_plain", 56, {0x68af99d7d356d389u, 0x1ea3e040dab8d5bcu, 0x999b75b9c5689305u}},
    {"fmt_year_quarter_dot", 57, {0x0d0852c33b0311cdu, 0xe56c4c40c98c58acu, 0x07c9b75e69db8125u}},
    {"fmt_year_quarter_roman_q", 58, {0x808deaacf716ffafu, 0xfb8f92a6f7588c6au, 0x6dc9e9ebd0e5f7d1u}},
    {"fmt_year_quarter_roman_colon", 59, {0x8e073c2398436545u, 0xf9f40bf854e762b0u, 0xbdf283d9f3361b11u}},
    {"fmt_year_quarter_roman_dash", 60, {0x27f5e4a3b7c41da7u, 0x9dbbf50928693dc2u, 0x5984ab38b26bbcd1u}},
    {"fmt_year_quarter_roman_plain", 61, {0x77883c8211b64e54u, 0x521f4389a8821531u, 0x0d8cc51ef8dcd6cau}},
    {"fmt_year_quarter_roman_dot", 62, {0x178214ead1255a8du, 0xbd460b26d1c08e80u, 0xdfba184972e19dd1u}},
    {"fmt_year_quarter_roman_slash", 63, {0x5ff5a390562b7b6fu, 0xde01310641f819deu, 0x3f596d6de7f62b11u}},
    {"fmt_year_quarter_slash", 64, {0x9ba0c6bec950e8d1u, 0x66a04980f588bc80u, 0xbcc9b75e69db8125u}},
    {"DTWKDATX", 0, {0x73bc478bcffb0129u, 0x089d63e7ce589bd1u, 0x1c47150d371c98c3u}},
    {"DTDATE", 0, {0x1bc644e2ad6b7c5fu, 0x10069002fc57073fu, 0x44617c7db3cf1444u}},
};
// clang-format on

bool print_digests() {
    const char *env = std::getenv("CALFMT_PRINT_DIGESTS");
    return env != nullptr && *env != '\0' && std::strcmp(env, "0") != 0;
}

using GoldenDigestTest = EveryFormatTest;

TEST_P(GoldenDigestTest, EveryWidthValueAndHostAnswer) {
    const FormatInfo &f = format();
    long writes_outside = 0;
    const Digests got = digests_of(f, kernel, routine, writes_outside);
    EXPECT_EQ(writes_outside, 0) << f.name << " wrote outside its field";
    if (grid_stride() > 1) return;  // the plain run checks the digests
    if (print_digests()) {
        std::printf("    {\"%s\", %d, {0x%016" PRIx64 "u, 0x%016" PRIx64 "u, 0x%016" PRIx64 "u}},\n",
                    std::string(f.name).c_str(), f.slot, got[0], got[1], got[2]);
        return;
    }
    ASSERT_EQ(std::size(kGolden), std::size(host::kFormats)) << "kGolden holds a row per format of the catalog";
    const Golden &want = kGolden[GetParam()];
    ASSERT_EQ(want.name, f.name);
    ASSERT_EQ(want.slot, f.slot);
    for (int b = 0; b < kBands; ++b) {
        const auto i = static_cast<std::size_t>(b);
        EXPECT_EQ(got[i], want.digests[i])
            << f.name << " (" << f.module << (f.slot > 0 ? " slot " + std::to_string(f.slot) : "")
            << "): the output " << kBandNames[b] << " changed";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, GoldenDigestTest, every_format_index(),
                         format_test_name);

}  // namespace
}  // namespace calfmt::test
