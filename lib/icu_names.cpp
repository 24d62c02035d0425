#include "lib/icu_names.h"

#include "host/loader.h"
#include "host/module_check.h"
#include "lib/module_search.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <stdexcept>

namespace calfmt::lib {
namespace {

using NamesFn = host::IcuLocaleFn;

// The plugin's entry point, one per plugin file, loaded once and kept: ICU's
// data stays mapped for the whole run. The file is found by the search's
// rules (module_search.h) and checked as a module is (host/module_check.h)
// before the dynamic loader, which runs its constructors, sees it.
NamesFn load_plugin(const std::string &option) {
    struct Loaded {
        host::CheckedFile file;  // kept open while the plugin is loaded, so its descriptor's name stays its own
        NamesFn names_of;
    };
    static std::mutex mutex;
    static std::map<std::string, Loaded> *const loaded = new std::map<std::string, Loaded>;
    std::string looked;
    const std::string path = find_icu_plugin(option, "icu_plugin", looked);
    if (path.empty()) throw IcuUnavailable("names other than English need ICU's plugin calfmt-icu.so: " + looked);
    std::lock_guard lock(mutex);
    if (const auto found = loaded->find(path); found != loaded->end()) return found->second.names_of;
    try {
        host::CheckedFile file(path, "the ICU plugin");
        std::string error;
        void *plugin = host::dlopen_checked(file, RTLD_NOW | RTLD_LOCAL, error);
        if (plugin == nullptr)
            throw IcuUnavailable("names other than English need ICU, which did not load from " + path + ": " + error);
        const auto names_of = reinterpret_cast<NamesFn>(dlsym(plugin, host::kIcuLocaleEntry));
        if (names_of == nullptr)
            throw IcuUnavailable("names other than English need ICU: " + path + " is not the plugin of this calfmt");
        loaded->emplace(path, Loaded{std::move(file), names_of});
        return names_of;
    } catch (const IcuUnavailable &) {
        throw;
    } catch (const std::runtime_error &e) {
        throw IcuUnavailable(std::string("names other than English need ICU: ") + e.what());
    }
}

}  // namespace

host::IcuLocale icu_locale(const std::string &name, const std::string &plugin) {
    const NamesFn names_of = load_plugin(plugin);
    host::IcuLocale locale;
    std::string error;
    if (!names_of(name.c_str(), &locale, &error)) throw std::runtime_error(error);
    return locale;
}

}  // namespace calfmt::lib
