#include "frame/host_services.h"

#include <cmath>
#include <cstring>

namespace calfmt {
namespace {

// Written once by mcn_main and only read afterwards; the atomic builtins keep
// a host that binds on one thread and calls on others free of data races.
const unsigned char *host_vector_ptr = nullptr;

const unsigned char *host_vector() { return __atomic_load_n(&host_vector_ptr, __ATOMIC_ACQUIRE); }

template <class T>
T word_at(const void *record, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const unsigned char *>(record) + offset, sizeof value);
    return value;
}

// Marks the group as used, then finds routine `routine` of group `group`;
// null when the host has no such routine. Inlined into each host call: a
// call of its own costs a quarter of the lookup again.
[[gnu::always_inline]] inline void *service(int group, int routine) {
    const unsigned char *hv = host_vector();
    if (hv == nullptr) return nullptr;
    auto *marks = word_at<unsigned char *>(hv, CALFMT_HV_GROUP_MARKS);
    // Concurrent calls all write 1 into the same byte; atomic stores keep that race-free.
    // A byte already 1 is left alone: a store would pull its cache line away from
    // every other core calling a routine at the same time.
    if (marks != nullptr && __atomic_load_n(&marks[group], __ATOMIC_RELAXED) != 1)
        __atomic_store_n(&marks[group], static_cast<unsigned char>(1), __ATOMIC_RELAXED);
    auto *groups = word_at<void *const *>(hv, CALFMT_HV_GROUP_TABLE);
    if (groups == nullptr || groups[group] == nullptr) return nullptr;
    return static_cast<void *const *>(groups[group])[routine];
}

template <class Fn>
[[gnu::always_inline]] inline Fn service_as(int group, int routine) {
    return reinterpret_cast<Fn>(service(group, routine));
}

// A chain that loops back on itself would never end; no real chain is this long.
constexpr int kMaxLocaleNodes = 256;

}  // namespace

void set_host_vector(void *host_vector) {
    __atomic_store_n(&host_vector_ptr, static_cast<const unsigned char *>(host_vector),
                     __ATOMIC_RELEASE);
}

double host_calendar(int routine, double day) {
    auto fn = service_as<calfmt_calendar_fn>(CALFMT_GROUP_CALENDAR, routine);
    return fn != nullptr ? fn(day) : NAN;
}

void host_split(double *year, double *month, double *day, double ordinal) {
    auto fn = service_as<calfmt_split_fn>(CALFMT_GROUP_CALENDAR, CALFMT_CAL_SPLIT);
    if (fn != nullptr) {
        fn(year, month, day, ordinal);
    } else {
        *year = *month = *day = NAN;
    }
}

void host_date_texts(double month, double day, double year, char *month_name32,
                     char *day_text16, char *year_text8) {
    auto fn = service_as<calfmt_date_texts_fn>(CALFMT_GROUP_CALENDAR, CALFMT_CAL_DATE_TEXTS);
    if (fn != nullptr) {
        fn(month, day, year, month_name32, day_text16, year_text8);
    } else {
        month_name32[0] = day_text16[0] = year_text8[0] = '\0';
    }
}

calfmt_status host_write_missing(calfmt_request *request) {
    auto fn = service_as<calfmt_write_missing_fn>(CALFMT_GROUP_KERNEL, CALFMT_KERNEL_WRITE_MISSING);
    return fn != nullptr ? fn(request) : ST_OK;
}

void host_report_error(int32_t code) {
    auto fn = service_as<calfmt_report_error_fn>(CALFMT_GROUP_KERNEL, CALFMT_KERNEL_REPORT_ERROR);
    if (fn != nullptr) fn(code, 0);
}

void *host_allocate(std::size_t size) {
    const unsigned char *hv = host_vector();
    if (hv == nullptr) return nullptr;
    auto *allocator = word_at<void *>(hv, CALFMT_HV_ALLOCATOR);
    if (allocator == nullptr) return nullptr;
    auto allocate = word_at<calfmt_allocate_fn>(allocator, 0);
    return allocate != nullptr ? allocate(allocator, size, CALFMT_ALLOC_FLAGS) : nullptr;
}

LocaleTable host_locale_table() {
    const unsigned char *hv = host_vector();
    if (hv == nullptr || word_at<std::uint64_t>(hv, CALFMT_HV_LOCALE_GUARD) != 0) return nullptr;
    auto *root = word_at<const void *>(hv, CALFMT_HV_LOCALE_ROOT);
    if (root == nullptr) return nullptr;
    auto *record = word_at<const void *>(root, CALFMT_LOCALE_ROOT_RECORD);
    if (record == nullptr) return nullptr;
    auto *node = word_at<const void *>(record, CALFMT_LOCALE_RECORD_NODE);
    for (int hops = 0; node != nullptr && hops < kMaxLocaleNodes; ++hops) {
        auto *r = word_at<const void *>(node, CALFMT_LOCALE_NODE_R);
        if (r == nullptr) return nullptr;
        // A node whose path breaks off early holds no table; go on to the next.
        if (auto *step1 = word_at<const void *>(r, CALFMT_LOCALE_R_STEP1)) {
            if (auto *step2 = word_at<const void *>(step1, CALFMT_LOCALE_STEP2)) {
                if (auto table = word_at<LocaleTable>(step2, CALFMT_LOCALE_STEP3_TABLE)) return table;
            }
        }
        node = word_at<const void *>(r, CALFMT_LOCALE_R_NEXT);
    }
    return nullptr;
}

}  // namespace calfmt
