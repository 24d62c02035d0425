// The production host: the host vector and the records it points to, the
// services behind the group table, the allocator.
#include "host/host.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "host/calendar.h"
#include "host/host_seats.h"

namespace calfmt::host {
namespace {

// A record the modules walk through: `Bytes / 8` pointer-sized words, zeroed.
template <std::size_t Bytes>
struct Record {
    static_assert(Bytes % 8 == 0);
    std::array<void *, Bytes / 8> words{};
    void set(std::size_t offset, void *target) { words.at(offset / 8) = target; }
    void *data() { return words.data(); }
};

void *allocate_service(void *allocator, std::size_t size, uint32_t flags);

// The allocator object of host vector word 0x50: the allocate routine first,
// then the host it belongs to, so allocation needs no global.
struct AllocatorObject {
    calfmt_allocate_fn allocate;
    Host *host;
};

// Which family an item belongs to, for keeping LocaleTexts in step with the table.
std::string *family_text(LocaleTexts &texts, int item) {
    if (item > CALFMT_ITEM_MONTH_NAME && item <= CALFMT_ITEM_MONTH_NAME + 12)
        return &texts.month_names[static_cast<std::size_t>(item - CALFMT_ITEM_MONTH_NAME - 1)];
    if (item > CALFMT_ITEM_MONTH_ABBREV && item <= CALFMT_ITEM_MONTH_ABBREV + 12)
        return &texts.month_abbrevs[static_cast<std::size_t>(item - CALFMT_ITEM_MONTH_ABBREV - 1)];
    if (item > CALFMT_ITEM_WEEKDAY_NAME && item <= CALFMT_ITEM_WEEKDAY_NAME + 7)
        return &texts.weekday_names[static_cast<std::size_t>(item - CALFMT_ITEM_WEEKDAY_NAME - 1)];
    return nullptr;
}

// An item as the table holds it: a length byte (at most 255) and the characters.
std::vector<unsigned char> make_item(std::string_view chars) {
    const std::size_t length = std::min<std::size_t>(chars.size(), 255);
    std::vector<unsigned char> item(length + 1);
    item[0] = static_cast<unsigned char>(length);
    if (length > 0) std::memcpy(item.data() + 1, chars.data(), length);
    return item;
}

}  // namespace

struct Host::State {
    alignas(16) unsigned char vector[CALFMT_HV_SIZE]{};

    // ---- Group table and marks ----
    std::array<void *, CALFMT_GROUP_COUNT> groups{};
    std::array<void *, kRoutinesPerGroup> calendar_routines{};
    std::array<void *, kRoutinesPerGroup> kernel_routines{};
    std::array<void *, kRoutinesPerGroup> math_routines{};
    // Set by the modules before a call.
    alignas(8) unsigned char marks[CALFMT_GROUP_COUNT]{};

    // ---- Locale chain: root -> record -> node 1 -> r1 (no table) -> node 2 -> r2 -> table ----
    Record<CALFMT_LOCALE_ROOT_RECORD + 8> root;
    Record<CALFMT_LOCALE_RECORD_NODE + 8> record;
    Record<CALFMT_LOCALE_NODE_R + 8> node1, node2;
    Record<CALFMT_LOCALE_R_STEP1 + 8> r1, r2;
    Record<CALFMT_LOCALE_STEP2 + 8> step1;
    Record<CALFMT_LOCALE_STEP3_TABLE + 8> step2;
    std::array<const unsigned char *, CALFMT_LOCALE_ITEMS> table{};
    std::array<std::vector<unsigned char>, CALFMT_LOCALE_ITEMS> items;
    LocaleTexts texts;
    std::string missing_text = ".";
    bool table_present = true;

    AllocatorObject allocator;
    std::mutex blocks_mutex;     // modules may be bound on any thread
    std::vector<void *> blocks;  // every block handed out, freed with the host

    explicit State(Host *host) : allocator{&allocate_service, host} {}
    ~State() {
        for (void *block : blocks) std::free(block);
    }
    void set_word(std::size_t offset, const void *word) { std::memcpy(vector + offset, &word, sizeof word); }
};

namespace {

// ---- Services: each answers straight away (the calendar's own functions serve as they are) ----

// The date texts in the texts of the host at seat N.
struct DateTextsService {
    template <std::size_t N>
    static void call(double month, double day, double year, char *month_name32, char *day_text16,
                     char *year_text8) {
        const Host *host = HostSeats::host_at<N>();
        calendar::date_texts(month, day, year, month_name32, day_text16, year_text8,
                             host != nullptr ? host->locale() : english_texts());
    }
};

// The missing text of the host at seat N.
struct WriteMissingService {
    template <std::size_t N>
    static calfmt_status call(calfmt_request *request) {
        const Host *host = HostSeats::host_at<N>();
        return write_missing_text(request, host != nullptr ? host->missing_text() : std::string_view("."));
    }
};

// A production host keeps no list of the errors the modules report.
void report_error_service(int32_t /*code*/, intptr_t /*zero*/) {}

// The math library's error callback: 0 leaves the record's result as the
// function's answer.
int math_error_service(calfmt_math_error * /*record*/) { return 0; }

void *allocate_service(void *allocator, std::size_t size, uint32_t /*flags*/) {
    return static_cast<AllocatorObject *>(allocator)->host->allocate(size);
}

}  // namespace

calfmt_status write_missing_text(calfmt_request *request, std::string_view text) {
    const int32_t width = request->width;
    if (width > 0 && request->field != nullptr) {
        const auto n = static_cast<std::size_t>(width);
        const std::size_t shown = std::min(text.size(), n);
        std::memset(request->field, ' ', n - shown);
        std::memcpy(request->field + (n - shown), text.data(), shown);
    }
    request->output_length = width;
    return ST_OK;
}

Host::Host() : state_(std::make_unique<State>(this)), seat_(*this) {
    State &s = *state_;
    s.groups[CALFMT_GROUP_CALENDAR] = s.calendar_routines.data();
    s.groups[CALFMT_GROUP_KERNEL] = s.kernel_routines.data();
    s.groups[CALFMT_GROUP_MATH] = s.math_routines.data();
    install_services();

    s.root.set(CALFMT_LOCALE_ROOT_RECORD, s.record.data());
    s.record.set(CALFMT_LOCALE_RECORD_NODE, s.node1.data());
    s.node1.set(CALFMT_LOCALE_NODE_R, s.r1.data());
    s.r1.set(CALFMT_LOCALE_R_NEXT, s.node2.data());  // r1's step 1 stays zero: no table here
    s.node2.set(CALFMT_LOCALE_NODE_R, s.r2.data());
    s.r2.set(CALFMT_LOCALE_R_STEP1, s.step1.data());
    s.step1.set(CALFMT_LOCALE_STEP2, s.step2.data());
    set_locale(english_texts());

    s.set_word(CALFMT_HV_GROUP_TABLE, s.groups.data());
    s.set_word(CALFMT_HV_GROUP_MARKS, s.marks);
    s.set_word(CALFMT_HV_LOCALE_ROOT, s.root.data());
    s.set_word(CALFMT_HV_ALLOCATOR, &s.allocator);
}

Host::~Host() = default;

void *Host::vector() { return state_->vector; }

void Host::install_services() {
    State &s = *state_;
    s.calendar_routines.fill(nullptr);
    s.kernel_routines.fill(nullptr);
    s.math_routines.fill(nullptr);
    s.calendar_routines[CALFMT_CAL_DAY_OF_MONTH] = service_word<calfmt_calendar_fn>(&calendar::day_of_month);
    s.calendar_routines[CALFMT_CAL_ORDINAL] = service_word<calfmt_calendar_fn>(&calendar::ordinal_date);
    s.calendar_routines[CALFMT_CAL_MONTH] = service_word<calfmt_calendar_fn>(&calendar::month);
    s.calendar_routines[CALFMT_CAL_QUARTER] = service_word<calfmt_calendar_fn>(&calendar::quarter);
    s.calendar_routines[CALFMT_CAL_WEEKDAY] = service_word<calfmt_calendar_fn>(&calendar::weekday);
    s.calendar_routines[CALFMT_CAL_YEAR] = service_word<calfmt_calendar_fn>(&calendar::year);
    s.calendar_routines[CALFMT_CAL_SPLIT] = service_word<calfmt_split_fn>(&calendar::split);
    s.calendar_routines[CALFMT_CAL_DATE_TEXTS] = service_word<calfmt_date_texts_fn>(service_at<DateTextsService>(seat()));
    s.kernel_routines[CALFMT_KERNEL_WRITE_MISSING] = service_word<calfmt_write_missing_fn>(service_at<WriteMissingService>(seat()));
    s.kernel_routines[CALFMT_KERNEL_REPORT_ERROR] = service_word<calfmt_report_error_fn>(&report_error_service);
    s.math_routines[CALFMT_MATH_ERROR] = service_word<calfmt_math_error_fn>(&math_error_service);
}

void **Host::services(int group) {
    State &s = *state_;
    switch (group) {
        case CALFMT_GROUP_CALENDAR: return s.calendar_routines.data();
        case CALFMT_GROUP_KERNEL: return s.kernel_routines.data();
        case CALFMT_GROUP_MATH: return s.math_routines.data();
        default: return nullptr;
    }
}

// The modules write the marks with plain stores; the host reads and clears
// them with atomic builtins.
bool Host::group_marked(int group) const { return __atomic_load_n(&state_->marks[group], __ATOMIC_RELAXED) != 0; }

void Host::clear_group_marks() {
    for (unsigned char &mark : state_->marks) __atomic_store_n(&mark, 0, __ATOMIC_RELAXED);
}

void Host::set_word(std::size_t offset, const void *word) { state_->set_word(offset, word); }

void *Host::allocate(std::size_t size) {
    void *block = std::malloc(std::max<std::size_t>(size, 1));
    if (block != nullptr) {
        std::lock_guard lock(state_->blocks_mutex);
        state_->blocks.push_back(block);
    }
    return block;
}

// Every item gets a text, empty where the texts have none, so no pointer is null.
void Host::set_locale(const LocaleTexts &texts) {
    State &s = *state_;
    s.texts = texts;
    for (int item = 0; item < CALFMT_LOCALE_ITEMS; ++item) {
        const std::string *text = family_text(s.texts, item);
        auto &chars = s.items[static_cast<std::size_t>(item)];
        chars = make_item(text != nullptr ? std::string_view(*text) : std::string_view());
        s.table[static_cast<std::size_t>(item)] = place_text(static_cast<std::size_t>(item), chars.data(), chars.size());
    }
    show_locale_table(s.table_present);
}

const LocaleTexts &Host::locale() const { return state_->texts; }

void Host::set_missing_text(std::string_view text) { state_->missing_text.assign(text); }

std::string_view Host::missing_text() const { return state_->missing_text; }

void Host::put_locale_item(int item, std::string_view chars) {
    State &s = *state_;
    auto &slot = s.items[static_cast<std::size_t>(item)];
    slot = make_item(chars);
    s.table[static_cast<std::size_t>(item)] = place_text(static_cast<std::size_t>(item), slot.data(), slot.size());
    show_locale_table(s.table_present);
    // The date-texts service reads the same month names as the table holds.
    if (std::string *text = family_text(s.texts, item))
        text->assign(reinterpret_cast<const char *>(slot.data() + 1), slot[0]);
}

void Host::drop_locale_item(int item) {
    State &s = *state_;
    s.table[static_cast<std::size_t>(item)] = nullptr;
    show_locale_table(s.table_present);
    if (std::string *text = family_text(s.texts, item)) text->clear();
}

// Points the chain at the table as place_text hands it out, or at nothing.
void Host::show_locale_table(bool present) {
    State &s = *state_;
    s.table_present = present;
    const unsigned char *at =
        place_text(CALFMT_LOCALE_ITEMS, reinterpret_cast<const unsigned char *>(s.table.data()), sizeof s.table);
    s.step2.set(CALFMT_LOCALE_STEP3_TABLE, present ? const_cast<unsigned char *>(at) : nullptr);
}

void Host::republish_locale_texts() {
    State &s = *state_;
    for (int item = 0; item < CALFMT_LOCALE_ITEMS; ++item) {
        auto &entry = s.table[static_cast<std::size_t>(item)];
        const auto &chars = s.items[static_cast<std::size_t>(item)];
        // Removed items stay removed.
        if (entry != nullptr) entry = place_text(static_cast<std::size_t>(item), chars.data(), chars.size());
    }
    show_locale_table(s.table_present);
}

const unsigned char *Host::place_text(std::size_t /*slot*/, const unsigned char *bytes, std::size_t /*size*/) {
    return bytes;
}

}  // namespace calfmt::host
