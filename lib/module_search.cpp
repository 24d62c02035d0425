#include "lib/module_search.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "lib/code_place.h"

namespace calfmt::lib {
namespace {

namespace fs = std::filesystem;

struct Place {
    std::string where;  // "beside calfmt", ...
    fs::path path;      // the folder or the file looked for
};

// Anything under the name, even what the loader will refuse (a FIFO, a
// directory): it is reported as what it is rather than passed over.
bool present(const fs::path &path) {
    std::error_code error;
    return !path.empty() && fs::exists(fs::symlink_status(path, error));
}

// The places after the caller's and the environment's: `file` is the name
// inside a folder ("calbasic.so" for the module folder, whose folders are
// given), or empty when the places are files.
std::vector<Place> own_places(bool plugin) {
    const CodePlace &self = code_place();
    std::vector<Place> places;
    const auto add = [&](std::string where, const fs::path &path) {
        if (path.empty()) return;
        for (const Place &p : places)
            if (p.path == path) return;
        places.push_back({std::move(where), path});
    };
    if (!self.dir.empty()) {
        add("beside " + self.name, plugin ? self.dir / "calfmt-icu.so" : self.dir);
        add("in its install tree", plugin ? self.install_path(CALFMT_INSTALL_ICU_PLUGIN_FROM_BIN,
                                                              CALFMT_INSTALL_ICU_PLUGIN_FROM_LIB)
                                          : self.install_path(CALFMT_INSTALL_MODULE_DIR_FROM_BIN,
                                                              CALFMT_INSTALL_MODULE_DIR_FROM_LIB));
    }
    if (!self.build_root.empty())
        add("in the build tree it runs from",
            (self.build_root / (plugin ? CALFMT_BUILD_TREE_ICU_PLUGIN : CALFMT_BUILD_TREE_MODULE_DIR)).lexically_normal());
    add("in the install prefix", fs::path(plugin ? CALFMT_PREFIX_ICU_PLUGIN : CALFMT_PREFIX_MODULE_DIR));
    return places;
}

std::string listed(const std::vector<Place> &places) {
    std::string text;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i > 0) text += i + 1 == places.size() ? " or " : ", ";
        text += places[i].where + " (" + places[i].path.string() + ")";
    }
    return text;
}

// The path the caller or the environment gives, or why it is refused. A
// caller's relative path is made absolute; the environment's is refused.
struct Chosen {
    fs::path path;
    std::string named;  // "--modules", "$CALFMT_MODULES"
    std::string refused;
};

Chosen chosen(const std::string &option, const std::string &option_name, const char *variable) {
    if (!option.empty()) {
        std::error_code error;
        fs::path path = fs::absolute(option, error);
        return {error ? fs::path(option) : path.lexically_normal(), option_name, {}};
    }
    const char *env = std::getenv(variable);
    if (env == nullptr || *env == '\0') return {};
    const std::string named = std::string("$") + variable;
    if (!fs::path(env).is_absolute())
        return {{}, named,
                named + " is \"" + env + "\", not an absolute path; it is refused, as it would name a " +
                    "different file in every folder calfmt runs in"};
    return {fs::path(env), named, {}};
}

// The file whose presence shows a place holds what is looked for: the
// plugin itself, or a module folder's calbasic.so.
fs::path telltale(const fs::path &place, bool plugin) { return plugin ? place : place / "calbasic.so"; }

// The module folder or (`plugin`) the plugin file: the caller's or the
// environment's choice, else the first of the own places that holds it.
std::string find(const std::string &option, const std::string &option_name, bool plugin, std::string &looked) {
    const Chosen given = chosen(option, option_name, plugin ? "CALFMT_ICU_PLUGIN" : "CALFMT_MODULES");
    if (!given.refused.empty()) {
        looked = given.refused;
        return {};
    }
    if (!given.path.empty()) {
        looked = (plugin ? "there is no " : "no calbasic.so in ") + given.path.string() + " (" + given.named + ")";
        return present(telltale(given.path, plugin)) ? given.path.string() : std::string();
    }
    const std::vector<Place> places = own_places(plugin);
    for (const Place &place : places)
        if (present(telltale(place.path, plugin))) return place.path.string();
    looked = plugin ? "it is not " + listed(places) + "; set CALFMT_ICU_PLUGIN to its path"
                    : "no calbasic.so " + listed(places) + "; give " + option_name + " or set CALFMT_MODULES";
    return {};
}

}  // namespace

std::string find_module_dir(const std::string &option, const std::string &option_name, std::string &looked) {
    return find(option, option_name, false, looked);
}

std::string find_icu_plugin(const std::string &option, const std::string &option_name, std::string &looked) {
    return find(option, option_name, true, looked);
}

}  // namespace calfmt::lib
