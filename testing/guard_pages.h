// Memory that faults at the first byte outside it. Each slot of a
// GuardedPages mapping is a run of readable and writable pages between two
// PROT_NONE pages, so an object placed against either end of its slot turns a
// read or write one byte past its end (or before its start) into SIGSEGV, in
// a plain build too, where no sanitizer watches the modules.
#pragma once

#include <cstddef>

namespace calfmt::testing {

// Where a host puts what it hands a module: on the heap (a field then gets
// checked guard bytes on both sides), or against a PROT_NONE page after it or
// before it.
enum class Guard { bytes, page_after, page_before };

// Where an object sits in its slot: its last byte against the guard page
// after it, or its first byte against the guard page before it.
enum class GuardSide { after, before };

class GuardedPages {
public:
    // `slots` slots of at least `bytes_per_slot` bytes each; `label` names the
    // mapping in the fault report. Throws std::system_error when mmap fails.
    GuardedPages(std::size_t slots, std::size_t bytes_per_slot, const char *label);
    ~GuardedPages();
    GuardedPages(const GuardedPages &) = delete;
    GuardedPages &operator=(const GuardedPages &) = delete;

    std::size_t slot_bytes() const { return slot_bytes_; }
    std::size_t slots() const { return slots_; }

    // The start of an object of `size` bytes (at most slot_bytes()) placed
    // against the guard on `side` of slot `slot`. A size of 0 gives the
    // guard page's own address for `after`: any access faults.
    unsigned char *place(std::size_t slot, std::size_t size, GuardSide side) const;

private:
    unsigned char *base_ = nullptr;
    std::size_t mapped_ = 0;
    std::size_t slots_ = 0;
    std::size_t slot_bytes_ = 0;  // whole pages
    std::size_t page_ = 0;
};

// Describes the access that faulted, when it hit a guard page, on standard
// error before the process dies of it. Installed by the first GuardedPages,
// and only where SIGSEGV still has its default action (a sanitizer's or
// libFuzzer's own handler is left in charge).
void install_guard_fault_report();

// What the calling thread is doing, added to the fault report (copied; at
// most 255 characters kept).
void set_guard_fault_context(const char *text);

}  // namespace calfmt::testing
