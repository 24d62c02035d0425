#include "testing/guarded_render.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/prepared_field.h"
#include "testing/guard_pages.h"

namespace calfmt::testing {
namespace {

constexpr std::size_t kGuardBytes = 16;
constexpr char kFill = '~';
// Not a character any routine writes, and not the fill.
constexpr char kGuard = static_cast<char>(0xEE);

// Where one call's field, request and value live, and which bytes around
// the field hold kGuard.
struct Placement {
    char *field;
    calfmt_request *request;
    double *value;
    char *guard_before;  // kGuardBytes before the field, or null
    char *guard_after;   // kGuardBytes after the field, or null
};

// The calling thread's guard pages: slot 0 of `field` for the field (grown
// on demand), slots 0 and 1 of `records` for the request and the value.
struct PageArena {
    std::unique_ptr<GuardedPages> field;
    std::unique_ptr<GuardedPages> records;

    Placement place(std::size_t width, GuardSide side) {
        if (!field || field->slot_bytes() < width + kGuardBytes)
            field = std::make_unique<GuardedPages>(1, width + kGuardBytes, "the guarded field");
        if (!records) records = std::make_unique<GuardedPages>(2, sizeof(calfmt_request), "the guarded request (slot 0) and value (slot 1)");
        Placement p{};
        p.field = reinterpret_cast<char *>(field->place(0, width, side));
        p.request = reinterpret_cast<calfmt_request *>(records->place(0, sizeof(calfmt_request), side));
        p.value = reinterpret_cast<double *>(records->place(1, sizeof(double), side));
        if (side == GuardSide::after) {
            p.guard_before = p.field - kGuardBytes;
        } else {
            p.guard_after = p.field + width;
        }
        return p;
    }
};

thread_local PageArena arena;

bool guard_intact(const char *zone) {
    return zone == nullptr || std::all_of(zone, zone + kGuardBytes, [](char c) { return c == kGuard; });
}

void describe_call(const RenderCall &call) {
    char text[160];
    std::snprintf(text, sizeof text, "rendering width %d decimals %d%s value %.17g with %s", call.width,
                  call.decimals, call.validate ? " validated" : "", call.value, guard_name(call.guard));
    set_guard_fault_context(text);
}

}  // namespace

Rendered render(calfmt_routine routine, const RenderCall &call) {
    const std::size_t width = call.width > 0 ? static_cast<std::size_t>(call.width) : 0;
    std::vector<char> heap;
    calfmt_request local_request;
    double local_value;
    Placement at{};
    if (call.guard == Guard::bytes) {
        heap.assign(kGuardBytes + width + kGuardBytes, kGuard);
        at = {heap.data() + kGuardBytes, &local_request, &local_value, heap.data(),
              heap.data() + kGuardBytes + width};
    } else {
        at = arena.place(width, call.guard == Guard::page_after ? GuardSide::after : GuardSide::before);
        describe_call(call);
    }
    if (at.guard_before != nullptr) std::fill_n(at.guard_before, kGuardBytes, kGuard);
    if (at.guard_after != nullptr) std::fill_n(at.guard_after, kGuardBytes, kGuard);
    std::fill_n(at.field, width, kFill);

    // The request a host prepares, placed where the guard puts it; the
    // field is the guard's, not blanked, so untouched positions show the fill.
    *at.value = call.value;
    calfmt_request &request = *at.request;
    request = PreparedField(routine, call.width, {}, call.decimals, call.validate).request();
    request.value = at.value;
    request.field = at.field;
    request.output_length = Rendered::kUnwritten;
    const calfmt_request sent = request;

    Rendered result;
    result.status = routine(&request);
    result.field.assign(at.field, width);
    result.output_length = request.output_length;
    result.guards_intact = guard_intact(at.guard_before) && guard_intact(at.guard_after);
    // The record has no padding, so comparing bytes compares every field.
    calfmt_request returned = request;
    returned.output_length = sent.output_length;
    result.request_intact = std::memcmp(&returned, &sent, sizeof sent) == 0;
    result.value_after = *at.value;
    if (call.guard != Guard::bytes) set_guard_fault_context(nullptr);
    return result;
}

const char *guard_name(Guard guard) {
    switch (guard) {
        case Guard::bytes: return "guard bytes";
        case Guard::page_after: return "guard pages after";
        case Guard::page_before: return "guard pages before";
    }
    return "?";
}

}  // namespace calfmt::testing
