// The entry routine of a module that offers one format, and the list builder
// behind it: kind 1 hands the host a list holding the format's descriptor,
// kind 2 a list holding its routine. One source for both timestamp modules;
// each passes in its own descriptor and routine.
#pragma once

#include <calfmt/calfmt.h>

#include <cstdint>

#include "frame/image_info.h"
#include "frame/request.h"

namespace calfmt {

// A format as a single-format module presents it: the name, the bounds its
// routine enforces when asked to validate (minimum decimals 0) and the width
// the host uses when it is given none.
struct FormatDefinition {
    const char *name;
    Bounds bounds;
    int32_t default_width;
};

// The 56-byte record the host reads in place: the name zero-filled to 38
// characters, the three widths, a word 1 and a zero word.
constexpr calfmt_format_descriptor make_format_descriptor(const FormatDefinition &format) {
    calfmt_format_descriptor d{};
    for (std::size_t i = 0; i < sizeof d.name && format.name[i] != '\0'; ++i) d.name[i] = format.name[i];
    d.min_width = static_cast<uint16_t>(format.bounds.min_width);
    d.max_width = static_cast<uint16_t>(format.bounds.max_width);
    d.default_width = static_cast<uint16_t>(format.default_width);
    d.word_2c = 1;
    return d;
}

// A new list from the host allocator (flags 0x2006): kind 1 is 16 bytes with
// `count` and `descriptor`; kind 2 is 8 + 8 * count bytes with the routines in
// words 1 to count. Word 0 of a routine list and bytes 4 to 7 of a
// descriptor list keep what the allocator left there. Null for any other
// kind (nothing allocated), and null after reporting code 1016 once when the
// allocator has no block.
void *build_format_list(int32_t kind, int32_t count, const calfmt_format_descriptor *descriptor,
                        const calfmt_routine *routines);

// The entry routine's work: the descriptor list for kind 1, the routine list
// for kind 2, null for anything else.
void *format_list_entry(int32_t request_kind, const calfmt_format_descriptor *descriptor,
                        calfmt_routine routine);

// The module descriptor's entry routine for one format.
template <const calfmt_format_descriptor &Descriptor, calfmt_routine Routine>
void *single_format_entry(int32_t request_kind) {
    return format_list_entry(request_kind, &Descriptor, Routine);
}

}  // namespace calfmt

// The identity and static records of a module that offers one format: its
// 8-character name and number, the format, its routine and the module's
// description (as long as its record, 18 or 20 characters).
#define CALFMT_DEFINE_SINGLE_FORMAT_MODULE(name, number, format, routine, description)             \
    namespace calfmt {                                                                             \
    namespace {                                                                                    \
    constexpr calfmt_format_descriptor kDescriptor = make_format_descriptor(format);               \
    constexpr auto kDescription = padded<sizeof(description) - 1>(description);                    \
    constexpr ModuleIdentity kIdentity{name, single_format_entry<kDescriptor, routine>, number, "base", \
                                       kDescription.chars};                                        \
    }                                                                                              \
    }                                                                                              \
    CALFMT_DEFINE_MODULE_RECORDS(kIdentity)
