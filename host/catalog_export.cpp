// Writes the format catalogue (format_catalog.h) in the forms installed for
// host authors, so they never keep a copy by hand:
//   calfmt-catalog json   FILE   formats.json, beside the modules (format_catalog_json.h)
//   calfmt-catalog header FILE   <calfmt/formats.h>, a static table in plain C
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/format_catalog.h"
#include "core/format_catalog_json.h"

namespace {

using calfmt::host::FormatInfo;
using calfmt::host::kFormats;
using calfmt::host::ValueUnit;

// Builds one catalogue entry per row of kFormats, in table order, each pointing at its row and
// taking the row's default width with its last field value-initialised; catalog_json then lays
// them out one entry per line.
std::string json() {
    std::vector<calfmt::host::CatalogEntry> entries;
    for (const FormatInfo &f : kFormats) entries.push_back({&f, f.default_width, {}});
    return catalog_json(entries, calfmt::host::CatalogLayout::line_per_entry);
}

// Writes the header in three pieces: a fixed preamble that declares the enum and struct, the count
// and one initialiser per row of kFormats, then the fixed closing of the extern block and include
// guard.
std::string header() {
    std::ostringstream out;
    out << R"(/*
 * calfmt: every format the modules offer, as the project's host knows it:
 * calbasic's slots 1..64 in order (slot N at index N - 1), then DTWKDATX
 * (calstmpw) and DTDATE (calstmpd). The bounds are what a routine enforces
 * when asked to validate (decimals from 0 to max_decimals); the default width
 * is the narrowest that shows the format's fullest form. Generated from the
 * host's catalogue; formats.json beside the modules holds the same.
 */
#ifndef CALFMT_FORMATS_H
#define CALFMT_FORMATS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum calfmt_value_unit {
    CALFMT_VALUE_DAYS = 0,    /* days since 1 January 1960 */
    CALFMT_VALUE_SECONDS = 1  /* seconds since 1 January 1960 00:00 */
} calfmt_value_unit;

typedef struct calfmt_format_info {
    const char *module;        /* "calbasic", "calstmpw" or "calstmpd" */
    int32_t slot;              /* 1..64 in calbasic; 0 in a single-format module */
    const char *name;          /* routine name in calbasic, format name otherwise */
    int32_t min_width;
    int32_t max_width;
    int32_t max_decimals;      /* the minimum is 0 */
    int32_t default_width;
    calfmt_value_unit unit;
} calfmt_format_info;

)";
    // The array bound comes from the same table the loop walks, so the declared count always
    // equals the number of rows written.
    out << "#define CALFMT_FORMAT_COUNT " << std::size(kFormats) << "\n\n";
    out << "static const calfmt_format_info calfmt_formats[CALFMT_FORMAT_COUNT] = {\n";
    for (const FormatInfo &f : kFormats) {
        // Fields go out in the struct's declaration order; any unit other than days is written as
        // CALFMT_VALUE_SECONDS.
        out << "    {\"" << f.module << "\", " << f.slot << ", \"" << f.name << "\", " << f.min_width << ", "
            << f.max_width << ", " << f.max_decimals << ", " << f.default_width << ", "
            << (f.unit == ValueUnit::days ? "CALFMT_VALUE_DAYS" : "CALFMT_VALUE_SECONDS") << "},\n";
    }
    out << R"(};

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* CALFMT_FORMATS_H */
)";
    return out.str();
}

}  // namespace

int main(int argc, char **argv) {
    // Exactly two arguments are taken; any other count leaves the form empty, so it fails the
    // check below. For example, "calfmt-catalog header formats.h" gives the form "header" and the
    // path "formats.h".
    const std::string_view form = argc == 3 ? argv[1] : "";
    if (form != "json" && form != "header") {
        std::fprintf(stderr, "usage: calfmt-catalog json|header FILE\n");
        return 2;
    }
    // Truncation replaces an existing file whole, and binary mode writes the newlines byte for
    // byte.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << (form == "json" ? json() : header());
    // Closing before the check makes a failed final flush show in the stream state, so a file that
    // could not be opened, written or flushed returns 1.
    out.close();
    if (!out) {
        std::fprintf(stderr, "calfmt-catalog: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
