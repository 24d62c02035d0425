// Finding a format by what the user typed, and binding the modules (found
// by module_search.h) through the production host to get each format's routine.
#pragma once

#include <calfmt/calfmt.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/format_catalog.h"
#include "host/host.h"
#include "host/loader.h"
#include "lib/module_copies.h"
#include "lib/module_search.h"

namespace calfmt::lib {

using host::FormatInfo;

// A calbasic slot number (1..64), a routine name with or without "fmt_"
// (the first slot that carries it), or DTWKDATX / DTDATE; any case. Null
// when nothing matches.
const FormatInfo *find_format(std::string_view text);

// The modules, loaded and bound on first use, and the routine of every
// format. Not for concurrent first uses: bind up front what threads will use.
class Modules {
public:
    Modules(host::Host &kernel, std::string dir) : kernel_(kernel), dir_(std::move(dir)) {}

    // The format's routine, or null with the reason in `why`.
    calfmt_routine routine(const FormatInfo &format, std::string &why);

    // Why the module `name` ("calbasic", ...) cannot be used; empty when it can.
    const std::string &load_error(std::string_view name) { return bound(name).error; }

private:
    struct Bound {
        std::unique_ptr<ModuleCopy> module;
        std::vector<calfmt_routine> routines;  // calbasic: slots 1..64; others: their one routine
        std::string error;
    };
    Bound &bound(std::string_view name);

    host::Host &kernel_;
    std::string dir_;
    std::map<std::string, Bound, std::less<>> modules_;
};

}  // namespace calfmt::lib
