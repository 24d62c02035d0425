#include "host/load_names.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace calfmt::host {
namespace {

// A library as dl_iterate_phdr shows it: its own name and load address.
// While both are found, the library is the one loaded then.
struct Library {
    std::string name;
    uintptr_t base;
    bool operator==(const Library &) const = default;
};

struct OtherName {
    std::string name;
    Library library;
};

// Never destroyed: a module may be unloaded after the process's statics are gone.
std::vector<OtherName> &other_names() {
    static auto *const names = new std::vector<OtherName>;
    return *names;
}

std::vector<Library> loaded_libraries() {
    std::vector<Library> loaded;
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *data) {
            static_cast<std::vector<Library> *>(data)->push_back(
                {info->dlpi_name != nullptr ? info->dlpi_name : "", static_cast<uintptr_t>(info->dlpi_addr)});
            return 0;
        },
        &loaded);
    return loaded;
}

}  // namespace

bool load_name_taken(const std::string &name) {
    const std::vector<Library> loaded = loaded_libraries();
    // Names of libraries unloaded since went with them.
    std::erase_if(other_names(), [&](const OtherName &other) {
        return std::find(loaded.begin(), loaded.end(), other.library) == loaded.end();
    });
    return std::any_of(loaded.begin(), loaded.end(), [&](const Library &l) { return l.name == name; }) ||
           std::any_of(other_names().begin(), other_names().end(),
                       [&](const OtherName &other) { return other.name == name; });
}

void note_load_name(void *handle, const std::string &name) {
    link_map *map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return;
    const std::string own = map->l_name != nullptr ? map->l_name : "";
    if (own != name) other_names().push_back({name, {own, static_cast<uintptr_t>(map->l_addr)}});
}

}  // namespace calfmt::host
