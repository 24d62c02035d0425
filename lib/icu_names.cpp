#include "icu_names.h"

#include "code_place.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace calfmt::cli {
namespace {

namespace fs = std::filesystem;

using NamesFn = host::IcuLocaleFn;

// Beside calfmt or libcalfmt (the build tree), then where an install puts it.
std::vector<fs::path> plugin_paths() {
    const CodePlace &self = code_place();
    return {self.dir / "calfmt-icu.so",
            self.install_path(CALFMT_INSTALL_ICU_PLUGIN_FROM_BIN, CALFMT_INSTALL_ICU_PLUGIN_FROM_LIB)};
}

std::string listed(const std::vector<fs::path> &paths) {
    std::string text;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i > 0) text += i + 1 == paths.size() ? " or " : ", ";
        text += paths[i].string();
    }
    return text;
}

// The plugin's entry point, loaded once and kept: ICU's data stays mapped
// for the whole run.
NamesFn load_plugin() {
    const std::vector<fs::path> paths = plugin_paths();
    std::error_code error;
    for (const fs::path &path : paths) {
        if (!fs::is_regular_file(path, error)) continue;
        void *plugin = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (plugin == nullptr) throw IcuUnavailable(std::string("names other than English need ICU, which did not load: ") + dlerror());
        const auto names_of = reinterpret_cast<NamesFn>(dlsym(plugin, host::kIcuLocaleEntry));
        if (names_of == nullptr)
            throw IcuUnavailable("names other than English need ICU: " + path.string() + " is not the plugin of this calfmt");
        return names_of;
    }
    throw IcuUnavailable("names other than English need ICU's plugin calfmt-icu.so, which is not at " + listed(paths));
}

}  // namespace

host::IcuLocale icu_locale(const std::string &name) {
    static const NamesFn names_of = load_plugin();
    host::IcuLocale locale;
    std::string error;
    if (!names_of(name.c_str(), &locale, &error)) throw std::runtime_error(error);
    return locale;
}

}  // namespace calfmt::cli
