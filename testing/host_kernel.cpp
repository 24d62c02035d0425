// The testing host: its services in the production host's group table, its
// allocator in word 0x50, the recording, the odd answers and the guarded
// locale texts.
#include "testing/host_kernel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>

#include "host/calendar.h"
#include "host/host_seats.h"

namespace calfmt::testing {
namespace {

constexpr int kRoutinesPerGroup = host::Host::kRoutinesPerGroup;
// The call log keeps this many entries after a reset; counts stay exact. A
// test that pushes millions of values through a module would otherwise keep
// hundreds of megabytes of log it never reads.
constexpr std::size_t kMaxLogged = std::size_t{1} << 20;

// The calendar services that answer a double for a day value.
constexpr std::array<int, 6> kDayServices = {CALFMT_CAL_DAY_OF_MONTH, CALFMT_CAL_ORDINAL,
                                             CALFMT_CAL_MONTH,        CALFMT_CAL_QUARTER,
                                             CALFMT_CAL_WEEKDAY,      CALFMT_CAL_YEAR};

bool is_day_service(int routine) {
    return std::find(kDayServices.begin(), kDayServices.end(), routine) != kDayServices.end();
}

double real_calendar(int routine, double day) {
    switch (routine) {
        case CALFMT_CAL_DAY_OF_MONTH: return host::calendar::day_of_month(day);
        case CALFMT_CAL_ORDINAL: return host::calendar::ordinal_date(day);
        case CALFMT_CAL_MONTH: return host::calendar::month(day);
        case CALFMT_CAL_QUARTER: return host::calendar::quarter(day);
        case CALFMT_CAL_WEEKDAY: return host::calendar::weekday(day);
        case CALFMT_CAL_YEAR: return host::calendar::year(day);
        default: return std::numeric_limits<double>::quiet_NaN();
    }
}

// The testing allocator object of host vector word 0x50: the allocate
// routine first, then the kernel it belongs to, so allocation needs no global.
struct AllocatorObject {
    calfmt_allocate_fn allocate;
    HostKernel::State *state;
};

void *testing_allocate(void *allocator, std::size_t size, uint32_t flags);

void check_item(int item) {
    if (item < 0 || item >= CALFMT_LOCALE_ITEMS)
        throw std::out_of_range("locale item " + std::to_string(item) + " is not in 0..120");
}

void check_service(int group, int routine) {
    if (group < 0 || group >= CALFMT_GROUP_COUNT || routine < 0 || routine >= kRoutinesPerGroup)
        throw std::out_of_range("no service " + std::to_string(group) + "/" + std::to_string(routine));
}

}  // namespace

struct HostKernel::State {
    HostKernel *kernel;

    // The testing allocator, in host vector word 0x50 instead of the production one.
    AllocatorObject allocator{&testing_allocate, this};

    // Guarded copies of the items (slots 0..120) and of the table (slot 121).
    Guard text_guard = Guard::bytes;
    std::unique_ptr<GuardedPages> text_pages;

    // ---- Recording: lock-free, so a service call costs a few atomic adds ----
    // Calloc'd, so a kernel that never records never touches its pages.
    static constexpr std::size_t kCounts = CALFMT_GROUP_COUNT * kRoutinesPerGroup;
    std::unique_ptr<int[], decltype(&std::free)> counts{static_cast<int *>(std::calloc(kCounts, sizeof(int))), &std::free};
    std::atomic_ref<int> count(int group, int routine) const {
        return std::atomic_ref<int>(counts[static_cast<std::size_t>(group * kRoutinesPerGroup + routine)]);
    }
    // group << 8 | routine, in call order; `logged` counts past the end.
    std::unique_ptr<uint16_t[]> log = std::make_unique_for_overwrite<uint16_t[]>(kMaxLogged);
    std::atomic<std::size_t> logged{0};
    // Set once any answer is overridden: until then a service never takes the lock.
    std::atomic<bool> overridden{false};

    // ---- Everything below is shared with service calls on any thread ----
    mutable std::mutex mutex;
    std::vector<Allocation> allocations;
    std::vector<MissingCall> missing_calls;
    std::vector<std::pair<int32_t, intptr_t>> errors;
    bool fail_allocations = false;
    std::atomic<calfmt_status> missing_status{ST_OK};
    std::array<std::function<double(double)>, kRoutinesPerGroup> calendar_overrides;
    std::function<void(double *, double *, double *, double)> split_override;
    std::function<void(double, double, double, char *, char *, char *)> date_texts_override;

    explicit State(HostKernel *owner) : kernel(owner) {
        if (!counts) throw std::bad_alloc();
    }

    void install_services();

    bool recording() const { return kernel->recording_.load(std::memory_order_relaxed); }

    void record_call(int group, int routine) {
        if (!recording()) return;
        count(group, routine).fetch_add(1, std::memory_order_relaxed);
        const std::size_t at = logged.fetch_add(1, std::memory_order_relaxed);
        if (at < kMaxLogged) log[at] = static_cast<uint16_t>(group << 8 | routine);
    }

    bool any_override() const { return overridden.load(std::memory_order_acquire); }

    // A copy of the override the test installed for a service (maybe empty),
    // so it runs outside the lock and may ask the kernel things.
    template <class Fn>
    Fn override_of(const Fn &installed) {
        std::lock_guard lock(mutex);
        return installed;
    }
};

namespace {

// ---- Services: each records, looks for the test's answer, then answers as the production host ----

// Recorded calls take the long road: the count, the log and, once a test
// has overridden some answer, a look for its override. Kept out of line so
// the straight road stays a few instructions long.
template <int Routine>
[[gnu::noinline]] double recorded_calendar(HostKernel::State *state, double day) {
    state->record_call(CALFMT_GROUP_CALENDAR, Routine);
    if (state->any_override()) {
        if (const auto answer = state->override_of(state->calendar_overrides[Routine])) return answer(day);
    }
    return real_calendar(Routine, day);
}

[[gnu::noinline]] void recorded_split(HostKernel::State *state, double *year, double *month, double *day,
                                      double ordinal) {
    state->record_call(CALFMT_GROUP_CALENDAR, CALFMT_CAL_SPLIT);
    if (state->any_override()) {
        if (const auto answer = state->override_of(state->split_override)) {
            answer(year, month, day, ordinal);
            return;
        }
    }
    host::calendar::split(year, month, day, ordinal);
}

[[gnu::noinline]] void recorded_date_texts(HostKernel::State *state, double month, double day, double year,
                                           char *month_name32, char *day_text16, char *year_text8) {
    state->record_call(CALFMT_GROUP_CALENDAR, CALFMT_CAL_DATE_TEXTS);
    if (state->any_override()) [[unlikely]] {
        if (const auto answer = state->override_of(state->date_texts_override)) {
            answer(month, day, year, month_name32, day_text16, year_text8);
            return;
        }
    }
    host::calendar::date_texts(month, day, year, month_name32, day_text16, year_text8, state->kernel->locale());
}

calfmt_status recorded_write_missing(HostKernel::State *state, const calfmt_request *request) {
    state->record_call(CALFMT_GROUP_KERNEL, CALFMT_KERNEL_WRITE_MISSING);
    const double value =
        request->value != nullptr ? *request->value : std::numeric_limits<double>::quiet_NaN();
    std::lock_guard lock(state->mutex);
    state->missing_calls.push_back({request->width, request->decimals, value});
    return state->missing_status.load();
}

void recorded_error(HostKernel::State *state, int32_t code, intptr_t zero) {
    state->record_call(CALFMT_GROUP_KERNEL, CALFMT_KERNEL_REPORT_ERROR);
    std::lock_guard lock(state->mutex);
    state->errors.emplace_back(code, zero);
}

}  // namespace

// The services of the kernel at seat N. Each finds its kernel as the
// production services find their host; with none there (a module calling
// after the kernel's end), it answers as the production host would.
struct HostKernel::Services {
    template <std::size_t N>
    static HostKernel *kernel_at() {
        return static_cast<HostKernel *>(host::HostSeats::host_at<N>());
    }

    // The kernel's state when it records; null when it answers straight.
    template <std::size_t N>
    static State *recording_at() {
        HostKernel *kernel = kernel_at<N>();
        return kernel != nullptr && kernel->recording_.load(std::memory_order_relaxed) ? kernel->state_.get()
                                                                                       : nullptr;
    }

    template <int Routine>
    struct Calendar {
        template <std::size_t N>
        static double call(double day) {
            if (State *state = recording_at<N>()) [[unlikely]] return recorded_calendar<Routine>(state, day);
            return real_calendar(Routine, day);
        }
    };

    template <int Routine>
    static void *day_service(std::size_t seat) {
        return host::service_word<calfmt_calendar_fn>(host::service_at<Calendar<Routine>>(seat));
    }

    struct Split {
        template <std::size_t N>
        static void call(double *year, double *month, double *day, double ordinal) {
            if (State *state = recording_at<N>()) [[unlikely]] return recorded_split(state, year, month, day, ordinal);
            host::calendar::split(year, month, day, ordinal);
        }
    };

    struct DateTexts {
        template <std::size_t N>
        static void call(double month, double day, double year, char *month_name32, char *day_text16,
                         char *year_text8) {
            const HostKernel *kernel = kernel_at<N>();
            if (kernel != nullptr && kernel->recording_.load(std::memory_order_relaxed))
                return recorded_date_texts(kernel->state_.get(), month, day, year, month_name32, day_text16,
                                           year_text8);
            host::calendar::date_texts(month, day, year, month_name32, day_text16, year_text8,
                                 kernel != nullptr ? kernel->locale() : host::english_texts());
        }
    };

    // The production writer's missing text at the right end of the field,
    // then the status the test asked for.
    struct WriteMissing {
        template <std::size_t N>
        static calfmt_status call(calfmt_request *request) {
            const HostKernel *kernel = kernel_at<N>();
            if (kernel == nullptr) return host::write_missing_text(request, ".");
            host::write_missing_text(request, kernel->missing_text());
            if (!kernel->recording_.load(std::memory_order_relaxed)) return kernel->state_->missing_status.load();
            return recorded_write_missing(kernel->state_.get(), request);
        }
    };

    // What the modules report is kept, recording or not.
    struct ReportError {
        template <std::size_t N>
        static void call(int32_t code, intptr_t zero) {
            if (HostKernel *kernel = kernel_at<N>()) recorded_error(kernel->state_.get(), code, zero);
        }
    };

    // The math library's error callback: 0 leaves the record's result as the
    // function's answer.
    struct MathError {
        template <std::size_t N>
        static int call(calfmt_math_error * /*record*/) {
            if (HostKernel *kernel = kernel_at<N>()) kernel->state_->record_call(CALFMT_GROUP_MATH, CALFMT_MATH_ERROR);
            return 0;
        }
    };
};

namespace {

// The production allocator's block, filled with the fresh byte, or none when
// the test fails allocations; every request is kept.
void *testing_allocate(void *allocator, std::size_t size, uint32_t flags) {
    HostKernel::State *state = static_cast<AllocatorObject *>(allocator)->state;
    std::lock_guard lock(state->mutex);
    void *block = nullptr;
    if (!state->fail_allocations) {
        block = state->kernel->host::Host::allocate(size);
        if (block != nullptr) std::memset(block, HostKernel::kFreshByte, size);
    }
    state->allocations.push_back({size, flags, block});
    return block;
}

}  // namespace

void HostKernel::State::install_services() {
    kernel->install_services();  // the production table: the groups' other entries null
    const std::size_t seat = kernel->seat();
    void **calendar_routines = kernel->services(CALFMT_GROUP_CALENDAR);
    void **kernel_routines = kernel->services(CALFMT_GROUP_KERNEL);
    void **math_routines = kernel->services(CALFMT_GROUP_MATH);
    calendar_routines[CALFMT_CAL_DAY_OF_MONTH] = Services::day_service<CALFMT_CAL_DAY_OF_MONTH>(seat);
    calendar_routines[CALFMT_CAL_ORDINAL] = Services::day_service<CALFMT_CAL_ORDINAL>(seat);
    calendar_routines[CALFMT_CAL_MONTH] = Services::day_service<CALFMT_CAL_MONTH>(seat);
    calendar_routines[CALFMT_CAL_QUARTER] = Services::day_service<CALFMT_CAL_QUARTER>(seat);
    calendar_routines[CALFMT_CAL_WEEKDAY] = Services::day_service<CALFMT_CAL_WEEKDAY>(seat);
    calendar_routines[CALFMT_CAL_YEAR] = Services::day_service<CALFMT_CAL_YEAR>(seat);
    calendar_routines[CALFMT_CAL_SPLIT] = host::service_word<calfmt_split_fn>(host::service_at<Services::Split>(seat));
    calendar_routines[CALFMT_CAL_DATE_TEXTS] = host::service_word<calfmt_date_texts_fn>(host::service_at<Services::DateTexts>(seat));
    kernel_routines[CALFMT_KERNEL_WRITE_MISSING] =
        host::service_word<calfmt_write_missing_fn>(host::service_at<Services::WriteMissing>(seat));
    kernel_routines[CALFMT_KERNEL_REPORT_ERROR] = host::service_word<calfmt_report_error_fn>(host::service_at<Services::ReportError>(seat));
    math_routines[CALFMT_MATH_ERROR] = host::service_word<calfmt_math_error_fn>(host::service_at<Services::MathError>(seat));
}

// ---- HostKernel ----

HostKernel::HostKernel() : state_(std::make_unique<State>(this)) {
    state_->install_services();
    set_word(CALFMT_HV_ALLOCATOR, &state_->allocator);
}

HostKernel::~HostKernel() = default;

void HostKernel::set_locale_item(int item, std::string_view chars) {
    check_item(item);
    put_locale_item(item, chars);
}

void HostKernel::remove_locale_item(int item) {
    check_item(item);
    drop_locale_item(item);
}

void HostKernel::set_locale_table_present(bool present) {
    show_locale_table(present);
}

void HostKernel::place_locale_texts(Guard guard) {
    if (guard != Guard::bytes && !state_->text_pages) {
        // One slot per item (at most 256 bytes) and one for the table.
        state_->text_pages = std::make_unique<GuardedPages>(
            CALFMT_LOCALE_ITEMS + 1, std::max<std::size_t>(256, sizeof(const unsigned char *) * CALFMT_LOCALE_ITEMS),
            "the guarded locale items (slot = item; 121 the table)");
    }
    state_->text_guard = guard;
    republish_locale_texts();
}

// The item or the table as the modules see it: the host's copy, or a copy against a guard page.
const unsigned char *HostKernel::place_text(std::size_t slot, const unsigned char *bytes, std::size_t size) {
    if (state_->text_guard == Guard::bytes) return bytes;
    const GuardSide side = state_->text_guard == Guard::page_after ? GuardSide::after : GuardSide::before;
    unsigned char *at = state_->text_pages->place(slot, size, side);
    std::memcpy(at, bytes, size);
    return at;
}

void HostKernel::set_locale_guard(uint64_t word) {
    std::memcpy(static_cast<unsigned char *>(vector()) + CALFMT_HV_LOCALE_GUARD, &word, sizeof word);
}

void HostKernel::fail_allocations(bool fail) {
    std::lock_guard lock(state_->mutex);
    state_->fail_allocations = fail;
}

std::vector<HostKernel::Allocation> HostKernel::allocations() const {
    std::lock_guard lock(state_->mutex);
    return state_->allocations;
}

void HostKernel::set_missing_status(calfmt_status status) { state_->missing_status.store(status); }

std::vector<HostKernel::MissingCall> HostKernel::missing_calls() const {
    std::lock_guard lock(state_->mutex);
    return state_->missing_calls;
}

std::vector<std::pair<int32_t, intptr_t>> HostKernel::reported_errors() const {
    std::lock_guard lock(state_->mutex);
    return state_->errors;
}

void HostKernel::set_recording(bool on) { recording_.store(on, std::memory_order_relaxed); }

void HostKernel::reset_records() {
    std::lock_guard lock(state_->mutex);
    for (std::size_t i = 0; i < State::kCounts; ++i)
        std::atomic_ref<int>(state_->counts[i]).store(0, std::memory_order_relaxed);
    state_->logged.store(0, std::memory_order_relaxed);
    state_->allocations.clear();  // the blocks stay alive: a module's table may still be in use
    state_->missing_calls.clear();
    state_->errors.clear();
    clear_group_marks();
}

int HostKernel::calls(int group, int routine) const {
    if (group < 0 || group >= CALFMT_GROUP_COUNT || routine < 0 || routine >= kRoutinesPerGroup) return 0;
    return state_->count(group, routine).load(std::memory_order_relaxed);
}

std::vector<std::pair<int, int>> HostKernel::call_log() const {
    const std::size_t n = std::min(state_->logged.load(std::memory_order_relaxed), kMaxLogged);
    std::vector<std::pair<int, int>> log;
    log.reserve(n);
    for (std::size_t i = 0; i < n; ++i) log.emplace_back(state_->log[i] >> 8, state_->log[i] & 0xFF);
    return log;
}

bool HostKernel::marked(int group) const {
    if (group < 0 || group >= CALFMT_GROUP_COUNT) return false;
    return group_marked(group);
}

void HostKernel::override_calendar(int routine, std::function<double(double)> answer) {
    if (!is_day_service(routine))
        throw std::invalid_argument("164/" + std::to_string(routine) + " is not a day-value service");
    std::lock_guard lock(state_->mutex);
    state_->calendar_overrides[static_cast<std::size_t>(routine)] = std::move(answer);
    state_->overridden.store(true, std::memory_order_release);
}

void HostKernel::override_split(std::function<void(double *, double *, double *, double)> answer) {
    std::lock_guard lock(state_->mutex);
    state_->split_override = std::move(answer);
    state_->overridden.store(true, std::memory_order_release);
}

void HostKernel::override_date_texts(
    std::function<void(double, double, double, char *, char *, char *)> answer) {
    std::lock_guard lock(state_->mutex);
    state_->date_texts_override = std::move(answer);
    state_->overridden.store(true, std::memory_order_release);
}

void HostKernel::remove_service(int group, int routine) {
    check_service(group, routine);
    if (void **routines = services(group)) routines[routine] = nullptr;
}

void HostKernel::restore_services() {
    std::lock_guard lock(state_->mutex);
    state_->install_services();
    for (auto &answer : state_->calendar_overrides) answer = nullptr;
    state_->split_override = nullptr;
    state_->date_texts_override = nullptr;
    state_->overridden.store(false, std::memory_order_release);
}

}  // namespace calfmt::testing
