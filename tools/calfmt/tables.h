// The views for people and tools: the format list (text or JSON), one value
// in every format, and a format at every width.
#pragma once

#include <string>
#include <vector>

#include "formats.h"
#include "names.h"
#include "values.h"

namespace calfmt::cli {

struct View {
    Modules &modules;
    LocaleNames &names;  // the names, and the default widths they call for
};

// Every format: slot, routine name, width and decimals bounds, default width
// and an example (7 March 2024, 12:30 for the timestamp formats).
void show_list(View view, bool json);

// `text` in every format at its default width, as an aligned table.
void show_all(View view, const std::string &text, InputKind kind);

// `text` in each of `formats` at every width from its minimum to its maximum.
void show_widths(View view, const std::vector<const FormatInfo *> &formats, const std::string &text, InputKind kind);

}  // namespace calfmt::cli
