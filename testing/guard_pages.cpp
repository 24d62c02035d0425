/*
 * Maps slots of readable, writable pages separated by PROT_NONE guard pages, and explains a
 * SIGSEGV that lands on one. Each GuardedPages records its mapping in a fixed table of atomics,
 * which the fault handler scans to name the slot and the mapping's label. The calling thread's
 * fault context is appended to that message. The handler is installed once, by the first
 * constructor, and only while SIGSEGV keeps its default action. It builds its message in a stack
 * buffer and sends it with a single write to standard error.
 */
#include "testing/guard_pages.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

#include "core/decimal.h"

namespace calfmt::testing {
namespace {

// The mappings alive, for the fault report. A fixed table of atomics: the
// signal handler may read it at any moment and must not take a lock.
struct Known {
    std::atomic<unsigned char *> base{nullptr};
    std::atomic<std::size_t> mapped{0};
    std::atomic<std::size_t> stride{0};  // guard page + slot pages
    std::atomic<std::size_t> slots{0};
    std::atomic<const char *> label{nullptr};
};
constexpr std::size_t kKnown = 64;
Known known[kKnown];

thread_local char fault_context[256];

// Takes the first free entry and sets the base last, so the handler skips the entry until its
// sizes are stored. With all 64 entries taken, the mapping is left out and its faults report only
// the address.
void register_mapping(unsigned char *base, std::size_t mapped, std::size_t stride, std::size_t slots,
                      const char *label) {
    for (Known &k : known) {
        unsigned char *expected = nullptr;
        if (k.base.load() != nullptr) continue;
        k.mapped.store(mapped);
        k.stride.store(stride);
        k.slots.store(slots);
        k.label.store(label);
        if (k.base.compare_exchange_strong(expected, base)) return;
    }
}

// Only an entry whose base matches is cleared; an unregistered base changes nothing.
void unregister_mapping(unsigned char *base) {
    for (Known &k : known) {
        unsigned char *expected = base;
        if (k.base.compare_exchange_strong(expected, nullptr)) return;
    }
}

// ---- Async-signal-safe output ----
struct Line {
    char text[768];
    std::size_t used = 0;
    // Stops one byte short of the buffer, so text past 767 characters is dropped.
    void add(const char *s) {
        while (*s != '\0' && used + 1 < sizeof text) text[used++] = *s++;
    }
    void add_number(std::size_t n) {
        constexpr int32_t kRoom = 24;  // a 64-bit count has at most 20 digits
        char digits[kRoom];
        put_decimal(digits, kRoom, static_cast<int64_t>(n));
        // Leading blanks are skipped, then the rest of the digit buffer is copied.
        const char *p = digits;
        while (*p == ' ') ++p;
        while (p < digits + sizeof digits && used + 1 < sizeof text) text[used++] = *p++;
    }
    void add_hex(std::uintptr_t n) {
        add("0x");
        // Shifts 60 down to 0 give 16 hex digits, with leading zeros kept.
        for (int shift = 60; shift >= 0; shift -= 4) {
            if (used + 1 < sizeof text) text[used++] = "0123456789abcdef"[(n >> shift) & 0xF];
        }
    }
};

void report_fault(int signal, siginfo_t *info, void * /*context*/) {
    auto *address = static_cast<unsigned char *>(info->si_addr);
    Line line;
    line.add("calfmt guard pages: access at ");
    line.add_hex(reinterpret_cast<std::uintptr_t>(address));
    for (const Known &k : known) {
        unsigned char *base = k.base.load();
        if (base == nullptr || address < base || address >= base + k.mapped.load()) continue;
        const std::size_t offset = static_cast<std::size_t>(address - base);
        const std::size_t stride = k.stride.load();
        // With 4096-byte pages and one-page slots the stride is 8192. An offset of 8192 gives
        // guard 1, the page between slot 0 and slot 1; an offset of 12288 leaves 4096 past the
        // stride start and falls inside slot 1.
        const std::size_t guard = offset / stride;  // guard page number: before slot `guard`
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        if (offset % stride >= page) {
            line.add(" inside ");
        } else if (guard == 0) {
            line.add(" before slot 0 of ");
        } else if (guard == k.slots.load()) {
            line.add(" past the end of slot ");
            line.add_number(guard - 1);
            line.add(" of ");
        } else {
            line.add(" past the end of slot ");
            line.add_number(guard - 1);
            line.add(" (or before slot ");
            line.add_number(guard);
            line.add(") of ");
        }
        line.add(k.label.load());
        break;
    }
    if (fault_context[0] != '\0') {
        line.add("\n  while ");
        line.add(fault_context);
    }
    line.add("\n");
    ssize_t ignored = write(STDERR_FILENO, line.text, line.used);
    (void)ignored;
    // SA_RESETHAND put the default action back: the access repeats and ends the process.
    (void)signal;
}

}  // namespace

GuardedPages::GuardedPages(std::size_t slots, std::size_t bytes_per_slot, const char *label)
    : slots_(slots), page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    install_guard_fault_report();
    // Rounds up to whole pages: 5000 bytes with 4096-byte pages gives 8192, and 0 bytes still gets
    // one page.
    slot_bytes_ = (bytes_per_slot + page_ - 1) / page_ * page_;
    if (slot_bytes_ == 0) slot_bytes_ = page_;
    // guard, slot, guard, slot, ..., guard
    mapped_ = slots_ * (slot_bytes_ + page_) + page_;
    // Everything starts as PROT_NONE, and only the slots are opened, so the pages between them
    // stay guards.
    void *map = mmap(nullptr, mapped_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "mmap");
    base_ = static_cast<unsigned char *>(map);
    for (std::size_t s = 0; s < slots_; ++s) {
        if (mprotect(place(s, slot_bytes_, GuardSide::before), slot_bytes_, PROT_READ | PROT_WRITE) != 0) {
            const int error = errno;
            // A throwing constructor runs no destructor, so the mapping is released here.
            munmap(base_, mapped_);
            throw std::system_error(error, std::generic_category(), "mprotect");
        }
    }
    register_mapping(base_, mapped_, slot_bytes_ + page_, slots_, label);
}

GuardedPages::~GuardedPages() {
    // Unregistering first means the handler never matches an address range that has already been
    // unmapped.
    unregister_mapping(base_);
    munmap(base_, mapped_);
}

unsigned char *GuardedPages::place(std::size_t slot, std::size_t size, GuardSide side) const {
    unsigned char *start = base_ + page_ + slot * (slot_bytes_ + page_);
    // For `after`, the object's last byte sits against the next guard page.
    return side == GuardSide::before ? start : start + slot_bytes_ - size;
}

void install_guard_fault_report() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current{};
        if (sigaction(SIGSEGV, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
        struct sigaction report{};
        report.sa_sigaction = &report_fault;
        // SA_RESETHAND restores the default action, so the repeated access ends the process after
        // one report.
        report.sa_flags = static_cast<int>(SA_SIGINFO | SA_RESETHAND | SA_NODEFER);
        sigemptyset(&report.sa_mask);
        sigaction(SIGSEGV, &report, nullptr);
    });
}

void set_guard_fault_context(const char *text) {
    // At most 255 characters are kept; null empties the context and drops the "while" line.
    std::strncpy(fault_context, text != nullptr ? text : "", sizeof fault_context - 1);
    fault_context[sizeof fault_context - 1] = '\0';
}

}  // namespace calfmt::testing
