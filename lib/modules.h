// The modules (found by module_search.h) bound through the production host
// to get each format's routine. lib's own: the formatter stands on it.
#pragma once

#include <calfmt/calfmt.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "lib/formats.h"
#include "lib/module_copies.h"

namespace calfmt::lib {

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
