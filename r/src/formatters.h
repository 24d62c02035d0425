// The formatters the package renders and reads through: one per locale,
// opened on first use and kept until the package is unloaded (opening binds
// the modules, which costs far more than a short vector's render).
#ifndef CALFMT_R_FORMATTERS_H
#define CALFMT_R_FORMATTERS_H

#include <calfmt/libcalfmt.h>

#include <stddef.h>

namespace calfmt_r {

// A message for R's error(), filled where a call fails; C++ frames are left
// before R is told, so no destructor is skipped by its long jump.
struct Message {
    char text[1024] = "";
    void set(const char *format, ...) __attribute__((format(printf, 2, 3)));
};

// The formatter for `locale` ("" for the built-in English names), or null
// with the library's message.
calfmt_formatter *formatter_for(const char *locale, Message &message);

// Closes every kept formatter (the package is being unloaded).
void close_formatters();

// A format by name or slot number and its catalogue entry, and the width to
// use (0: the format's default in the formatter's locale), checked against
// the format's bounds before any memory is sized by it.
struct Chosen {
    int id = 0;
    calfmt_format_info info{};
    int32_t asked = 0;  // the width asked for; 0 when none was
    int32_t width = 0;  // the width fields have, in characters: never 0
};
bool choose(const calfmt_formatter *formatter, const char *format, int width, Chosen &chosen, Message &message);

}  // namespace calfmt_r

#endif
