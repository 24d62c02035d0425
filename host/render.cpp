/*
 * Runs one format routine on a request built from a RenderCall. The field sits between 16 guard
 * bytes on each side and is prefilled. Afterwards render reports the status, the field's bytes,
 * the output length, whether the guards and the request came back unchanged, and the value as the
 * routine left it. status_name turns a status into its name or its hex.
 */
#include "render.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace calfmt::host {
namespace {

constexpr std::size_t kGuardBytes = 16;
constexpr char kFill = '~';
// Not a character any routine writes, and not the fill.
constexpr char kGuard = static_cast<char>(0xEE);

}  // namespace

Rendered render(calfmt_routine routine, const RenderCall &call) {
    // A negative width gives an empty field, but the request still carries that width: width -3
    // gives a 32-byte buffer of guards alone, and the routine sees -3.
    const std::size_t width = call.width > 0 ? static_cast<std::size_t>(call.width) : 0;
    std::vector<char> buffer(kGuardBytes + width + kGuardBytes, kGuard);
    char *field = buffer.data() + kGuardBytes;
    std::fill_n(field, width, kFill);

    // The routine gets a pointer to this local copy, so any write to it shows in value_after and
    // never reaches call.
    double value = call.value;
    calfmt_request request;
    std::memset(&request, 0, sizeof request);
    request.width = call.width;
    request.decimals = call.decimals;
    request.value = &value;
    request.field = field;
    // A routine that never sets the length leaves -7777, which render passes back as
    // Rendered::kUnwritten.
    request.output_length = Rendered::kUnwritten;
    request.flags = call.validate ? CALFMT_FLAG_VALIDATE : 0;
    // The copy is taken before the call so request_intact can compare against it.
    const calfmt_request sent = request;

    Rendered result;
    result.status = routine(&request);
    result.field.assign(field, width);
    result.output_length = request.output_length;
    result.guards_intact =
        std::all_of(buffer.begin(), buffer.begin() + kGuardBytes, [](char c) { return c == kGuard; }) &&
        std::all_of(buffer.end() - kGuardBytes, buffer.end(), [](char c) { return c == kGuard; });
    // The record has no padding, so comparing bytes compares every field.
    calfmt_request returned = request;
    // output_length is the one field a routine sets, so it is put back before comparing; every
    // other byte, the field pointer included, must match.
    returned.output_length = sent.output_length;
    result.request_intact = std::memcmp(&returned, &sent, sizeof sent) == 0;
    result.value_after = value;
    return result;
}

std::string status_name(calfmt_status status) {
    struct Name {
        calfmt_status status;
        const char *name;
    };
    static constexpr std::array<Name, 9> kNames = {{
        {ST_OK, "ST_OK"},
        {ST_FIELD_OVERFLOW, "ST_FIELD_OVERFLOW"},
        {ST_WIDTH_TOO_SMALL, "ST_WIDTH_TOO_SMALL"},
        {ST_WIDTH_TOO_LARGE, "ST_WIDTH_TOO_LARGE"},
        {ST_DECIMALS_TOO_SMALL, "ST_DECIMALS_TOO_SMALL"},
        {ST_DECIMALS_TOO_LARGE, "ST_DECIMALS_TOO_LARGE"},
        {ST_INVALID_DATE, "ST_INVALID_DATE"},
        {ST_VALUE_OUT_OF_RANGE, "ST_VALUE_OUT_OF_RANGE"},
        {ST_NEGATIVE_YEAR, "ST_NEGATIVE_YEAR"},
    }};
    for (const Name &entry : kNames) {
        if (entry.status == status) return entry.name;
    }
    char hex[16];
    // An unlisted status prints as eight hex digits, e.g. 0x12 as "0x00000012".
    std::snprintf(hex, sizeof hex, "0x%08X", status);
    return hex;
}

}  // namespace calfmt::host
