// The testing host: the production host (host/host.h) with the hooks tests,
// fuzzers and benchmarks need. It puts its own services into the group
// table, each of which records the call and consults the test's odd answers
// before it hands over to the production answer; it also places the locale
// texts against guard pages, fails allocations on demand and keeps what the
// modules reported. Never linked into calfmt or any other product.
//
// Its services find their kernel as the production ones find their host: by
// the kernel's seat (host/host_seats.h). Kernels alive at once keep their
// own records and answers, beside production hosts too.
#pragma once

#include <calfmt/calfmt.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/guard_pages.h"
#include "host/host.h"
#include "host/locale_texts.h"

namespace calfmt::testing {

class HostKernel : public host::Host {
public:
    HostKernel();
    ~HostKernel() override;

    // The host vector to hand to mcn_main: host::Host::vector().

    // ---- Locale texts ----
    // As with the production host (host::Host::set_locale), the texts are set
    // before any routine runs: the services read them without a lock.
    // Items of the three families also change locale(), which the date-texts
    // service (164/19) reads; item numbers outside 0..120 throw std::out_of_range.
    void set_locale_item(int item, std::string_view chars);  // raw item, length byte = size (max 255)
    void remove_locale_item(int item);                       // item pointer becomes null
    void set_locale_table_present(bool present);             // false: the chain holds no table
    void set_locale_guard(uint64_t word);                    // host vector word 0x2F8
    // bytes: items and table on the heap. page_after / page_before: every item
    // and the table against a PROT_NONE page, so a read past a text faults.
    void place_locale_texts(Guard guard);

    // ---- Allocator ----
    struct Allocation {
        std::size_t size;
        uint32_t flags;
        void *block;  // null when the allocation failed
    };
    // Fresh blocks are filled with this byte, so a test can see what a module left alone.
    static constexpr unsigned char kFreshByte = 0xA5;
    void fail_allocations(bool fail);
    std::vector<Allocation> allocations() const;

    // ---- Missing-value writer (39/186): the missing text ("." unless set) right-justified, output length set ----
    struct MissingCall {
        int32_t width;
        int32_t decimals;
        double value;
    };
    void set_missing_status(calfmt_status status);  // what the writer returns (ST_OK by default)
    std::vector<MissingCall> missing_calls() const;

    // ---- Error reporter (39/4) ----
    std::vector<std::pair<int32_t, intptr_t>> reported_errors() const;

    // ---- Recording: which services were called, in order ----
    // On by default. Off, the services answer as the production host's do:
    // no call is recorded, no override is consulted and no lock is taken (a
    // fuzzer or benchmark that pushes millions of values through calfmt's
    // code). The missing-value writer still returns set_missing_status's
    // status, and the errors the modules report are still kept. Switch it
    // before any routine runs.
    void set_recording(bool on);
    void reset_records();                               // calls, marks, allocations, errors
    int calls(int group, int routine) const;
    // (group, routine) in call order; keeps the first 2^20 calls after a reset
    // (calls() keeps counting).
    std::vector<std::pair<int, int>> call_log() const;
    bool marked(int group) const;                       // the module set the group's byte

    // ---- Odd answers for tests; an empty function restores the real service ----
    // routine: a day-value service (5, 9, 13, 14, 18, 20); others throw std::invalid_argument.
    void override_calendar(int routine, std::function<double(double)> answer);
    void override_split(std::function<void(double *, double *, double *, double)> answer);
    void override_date_texts(std::function<void(double, double, double, char *, char *, char *)> answer);
    void remove_service(int group, int routine);        // null pointer in the group's table
    void restore_services();                            // undoes overrides and removals

    struct State;  // internal

protected:
    // The heap copy, or a copy against a guard page (place_locale_texts).
    const unsigned char *place_text(std::size_t slot, const unsigned char *bytes, std::size_t size) override;

private:
    struct Services;  // the services, as copies per seat
    std::unique_ptr<State> state_;
    // Read by every service call, so it sits beside the host the seat gives.
    std::atomic<bool> recording_{true};
};

}  // namespace calfmt::testing
