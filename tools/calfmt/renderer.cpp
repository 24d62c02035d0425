/*
 * Renders one double through a format routine into a blank-padded field, passing the routine a
 * zeroed calfmt_request that points at the value and the field. Latin-1 output goes through a
 * stack scratch area and is widened to UTF-8; other output is written in place in the caller's
 * Buffer.
 */
#include "renderer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "locale.h"
#include "render.h"

namespace calfmt::cli {

calfmt_status Renderer::render(double value, Buffer &out) const {
    const std::size_t width = static_cast<std::size_t>(std::clamp(width_, 0, kMaxWidth));
    char scratch[kMaxWidth];
    // Latin-1 fields are rendered aside and widened; plain ones go straight out.
    char *field = utf8_out_ ? scratch : out.reserve(width);
    // Blanks first, so any place the routine leaves untouched reads as a space.
    std::memset(field, ' ', width);

    calfmt_request request;
    std::memset(&request, 0, sizeof request);
    request.width = width_;
    request.decimals = decimals_;
    request.value = &value;
    request.field = field;
    request.width_copy = width_;
    request.flags = flags_;
    const calfmt_status status = routine_(&request);

    if (utf8_out_) {
        // Each Latin-1 byte needs at most two UTF-8 bytes, hence twice the width.
        out.commit(latin1_to_utf8(scratch, width, out.reserve(2 * width)));
    } else {
        out.commit(width);
    }
    return status;
}

calfmt_status Renderer::render(double value, std::string &text) const {
    Buffer out(2 * kMaxWidth);
    const calfmt_status status = render(value, out);
    text.assign(out.data(), out.size());
    return status;
}

std::string status_name(calfmt_status status) { return host::status_name(status); }

bool write_all(int fd, const char *p, std::size_t n) {
    while (n > 0) {
        const ssize_t written = ::write(fd, p, n);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace calfmt::cli
