// Prepared renders: a format at a width checked once and its writer kept
// with the formatter, for callers that render one value per call (a database
// calls a function once per row, and finding the format's routine, checking
// the width and setting up the writer again each time is a good part of
// such a call).
#include <calfmt/libcalfmt.h>

#include <mutex>

#include "lib/c_api_internal.h"

using calfmt::capi::fail;
using calfmt::lib::FieldWriter;

CALFMT_EXPORT calfmt_error calfmt_prepare_render(const calfmt_formatter *formatter, int format, int32_t width,
                                                 const calfmt_prepared_render **out) {
    if (out != nullptr) *out = nullptr;
    if (formatter == nullptr || out == nullptr) return fail(CALFMT_E_ARGUMENT, "calfmt_prepare_render: a NULL argument");
    FieldWriter writer;
    if (const calfmt_error e = formatter->writer(format, width, writer); e != CALFMT_OK) return e;
    const auto id = static_cast<std::size_t>(format);
    const auto at = static_cast<std::size_t>(width != 0 ? width : formatter->entries[id].default_width);
    return calfmt::capi::guarded([&] {
        // The list of prepared renders is the formatter's only part that changes after open.
        auto &owner = const_cast<calfmt_formatter &>(*formatter);
        std::lock_guard lock(owner.prepared_mutex);
        auto &by_width = owner.prepared[id];
        if (by_width.size() <= at) by_width.resize(at + 1);
        if (by_width[at] == nullptr) by_width[at].reset(new calfmt_prepared_render{writer});
        *out = by_width[at].get();
        return CALFMT_OK;
    });
}

CALFMT_EXPORT size_t calfmt_prepared_field_bytes(const calfmt_prepared_render *prepared) {
    return prepared != nullptr ? prepared->writer.field_bytes() : 0;
}

CALFMT_EXPORT calfmt_error calfmt_render_prepared(const calfmt_prepared_render *prepared, double value, char *out,
                                                  size_t out_size, size_t *length, uint32_t *status) {
    if (prepared == nullptr || out == nullptr || length == nullptr || status == nullptr)
        return fail(CALFMT_E_ARGUMENT, "calfmt_render_prepared: a NULL argument");
    return calfmt::capi::write_field(prepared->writer, "calfmt_render_prepared", value, out, out_size, length, status);
}
