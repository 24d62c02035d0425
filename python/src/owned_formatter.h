// A libcalfmt formatter owned by Python, and the exception a failed call of
// the library becomes.
#pragma once

#include <calfmt/libcalfmt.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace calfmt::python {

// A failed library call: its code's name ("CALFMT_E_FORMAT") and message.
// Raised in Python as calfmt.CalfmtError with the name as its `status`.
struct LibraryError : std::runtime_error {
    LibraryError(calfmt_error code, const std::string &message);
    calfmt_error code;
    std::string name;
};

// Throws LibraryError for anything but CALFMT_OK (and CALFMT_E_VALUES, which
// is a per-value outcome the caller reads from the statuses).
void check(calfmt_error code);

class OwnedFormatter {
public:
    OwnedFormatter(std::optional<std::string> module_dir, std::optional<std::string> locale,
              std::optional<std::string> missing);
    ~OwnedFormatter();
    OwnedFormatter(const OwnedFormatter &) = delete;
    OwnedFormatter &operator=(const OwnedFormatter &) = delete;

    const calfmt_formatter *get() const { return formatter_; }
    int find(const std::string &text) const;
    calfmt_format_info info(int id) const;
    size_t field_bytes(int32_t width) const { return calfmt_field_bytes(formatter_, width); }

private:
    calfmt_formatter *formatter_ = nullptr;
};

}  // namespace calfmt::python
