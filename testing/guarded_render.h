// Calling a format routine as a host does, with a guarded field: the bytes
// just outside the field are checked after the call, so any write outside it
// is seen. With guard pages the field, the request and the value also sit
// against a PROT_NONE page, so a read or write past them faults at once.
#pragma once

#include <calfmt/calfmt.h>

#include <string>

#include "testing/guard_pages.h"
#include "host/statuses.h"  // status names for the reports of the callers

namespace calfmt::testing {

struct RenderCall {
    double value = 0;
    int32_t width = 0;
    int32_t decimals = 0;
    bool validate = false;
    // bytes: field, request and value on the heap, guard bytes on both sides
    // of the field. page_after / page_before: each against a guard page, and
    // guard bytes on the field's other side.
    Guard guard = Guard::bytes;
};

struct Rendered {
    calfmt_status status = ST_OK;
    std::string field;            // the `width` bytes of the field (empty for width <= 0)
    int32_t output_length = 0;    // kUnwritten when the routine did not set it
    bool guards_intact = true;    // nothing written outside the field
    bool request_intact = true;   // the request came back as sent, but for field and output length
    double value_after = 0;       // the value the request pointed at, after the call

    static constexpr int32_t kUnwritten = -7777;
};

// Fills the field with a fill byte first ('~'), so untouched positions show.
// The guard pages are the calling thread's own and kept for its later calls.
Rendered render(calfmt_routine routine, const RenderCall &call);

// Every guard, in the order a test or fuzzer cycles through them.
inline constexpr Guard kGuards[] = {Guard::bytes, Guard::page_after, Guard::page_before};
const char *guard_name(Guard guard);

}  // namespace calfmt::testing
