/*
 * Builds a module's path; an empty CALFMT_MODULES counts as unset and falls back to the build-tree
 * directory.
 */
#include "testing/module_path.h"

#include <cstdlib>

namespace calfmt::testing {

std::string module_path(const std::string &name) {
    const char *dir = std::getenv("CALFMT_MODULES");
    return std::string(dir != nullptr && *dir != '\0' ? dir : CALFMT_TEST_MODULE_DIR) + "/" + name + ".so";
}

}  // namespace calfmt::testing
