// The two names a module exports. Everything else is hidden.
#include <cstring>

#include "frame/host_services.h"
#include "frame/image_info.h"

extern "C" {

__attribute__((visibility("default"))) const calfmt_image_info *mcn_main(void *host_vector,
                                                                          void * /*unused*/) {
    calfmt::set_host_vector(host_vector);
    return &calfmt::module_image_info;
}

// Needs no binding: copies the version records and the nine zero words after
// them, 208 bytes, and nothing more.
__attribute__((visibility("default"))) int tkvercn1(void *buffer) {
    const auto *image = reinterpret_cast<const unsigned char *>(&calfmt::module_image_info);
    std::memcpy(buffer, image + offsetof(calfmt_image_info, versions), CALFMT_VERSION_BYTES);
    return 0;
}

}  // extern "C"

static_assert(offsetof(calfmt_image_info, zero_108) + sizeof(calfmt_image_info::zero_108) -
                  offsetof(calfmt_image_info, versions) ==
              CALFMT_VERSION_BYTES);
