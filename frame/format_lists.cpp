#include "frame/format_lists.h"

#include <cstring>

#include "frame/host_services.h"

namespace calfmt {
namespace {

constexpr std::size_t kWord = sizeof(void *);

// A block of `size` bytes, or null with the failure reported to the host.
unsigned char *allocate_list(std::size_t size) {
    auto *block = static_cast<unsigned char *>(host_allocate(size));
    if (block == nullptr) host_report_error(CALFMT_ERROR_ALLOCATION);
    return block;
}

}  // namespace

void *build_format_list(int32_t kind, int32_t count, const calfmt_format_descriptor *descriptor,
                        const calfmt_routine *routines) {
    switch (kind) {
    case CALFMT_REQUEST_DESCRIPTORS: {
        unsigned char *block = allocate_list(sizeof(calfmt_descriptor_list));
        if (block == nullptr) return nullptr;
        std::memcpy(block + offsetof(calfmt_descriptor_list, count), &count, sizeof count);
        std::memcpy(block + offsetof(calfmt_descriptor_list, descriptor), &descriptor, kWord);
        return block;
    }
    case CALFMT_REQUEST_ROUTINES: {
        // Sized in 64 bits, so no count can wrap the size below what is copied.
        const std::size_t routine_count = count > 0 ? static_cast<std::size_t>(count) : 0;
        unsigned char *block = allocate_list(kWord + kWord * routine_count);
        if (block == nullptr) return nullptr;
        if (routine_count > 0) {
            std::memcpy(block + offsetof(calfmt_routine_list, routine), routines, kWord * routine_count);
        }
        return block;
    }
    default:
        return nullptr;
    }
}

void *format_list_entry(int32_t request_kind, const calfmt_format_descriptor *descriptor,
                        calfmt_routine routine) {
    // The builder takes what the kind needs and answers null for any other kind.
    const calfmt_routine routines[1] = {routine};
    return build_format_list(request_kind, 1, descriptor, routines);
}

}  // namespace calfmt
