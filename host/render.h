// Calling a format routine as a host does, with a guarded field: the bytes
// just outside the field are checked after the call, so any write outside it
// is seen.
#pragma once

#include <calfmt/calfmt.h>

#include <string>

namespace calfmt::host {

struct RenderCall {
    double value = 0;
    int32_t width = 0;
    int32_t decimals = 0;
    bool validate = false;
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
Rendered render(calfmt_routine routine, const RenderCall &call);

// Status as its name ("ST_OK", ...) or in hex.
std::string status_name(calfmt_status status);

}  // namespace calfmt::host
