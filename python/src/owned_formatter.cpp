/*
 * Wraps the library's formatter handle so it opens on construction and closes on destruction, and
 * turns failed library calls into LibraryError.
 */
#include "python/src/owned_formatter.h"

namespace calfmt::python {

LibraryError::LibraryError(calfmt_error error, const std::string &message)
    : std::runtime_error(std::string(calfmt_error_name(error)) + ": " + message),
      code(error),
      name(calfmt_error_name(error)) {}

void check(calfmt_error code) {
    if (code != CALFMT_OK && code != CALFMT_E_VALUES) throw LibraryError(code, calfmt_last_error_message());
}

OwnedFormatter::OwnedFormatter(std::optional<std::string> module_dir, std::optional<std::string> locale,
                     std::optional<std::string> missing) {
    calfmt_options options{};
    options.size = sizeof options;
    options.module_dir = module_dir ? module_dir->c_str() : nullptr;
    options.locale = locale ? locale->c_str() : nullptr;
    options.missing = missing ? missing->c_str() : nullptr;
    // A failed open throws from the constructor, so no object exists and the destructor never
    // closes it.
    check(calfmt_open(&options, &formatter_));
}

OwnedFormatter::~OwnedFormatter() { calfmt_close(formatter_); }

int OwnedFormatter::find(const std::string &text) const {
    // Starts at -1; a failing code other than CALFMT_E_VALUES throws before it is returned.
    int id = -1;
    check(calfmt_find_format(formatter_, text.c_str(), &id));
    return id;
}

calfmt_format_info OwnedFormatter::info(int id) const {
    calfmt_format_info info{};
    check(calfmt_format_info_of(formatter_, id, &info));
    return info;
}

}  // namespace calfmt::python
