#include "icu_names.h"

#include "code_place.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace calfmt::lib {
namespace {

namespace fs = std::filesystem;

using NamesFn = bool (*)(const char *locale, host::LocaleTexts *format, host::LocaleTexts *standalone,
                        std::string *error);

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
        const auto names_of = reinterpret_cast<NamesFn>(dlsym(plugin, "calfmt_icu_names"));
        if (names_of == nullptr)
            throw IcuUnavailable("names other than English need ICU: " + path.string() + " is not the plugin of this calfmt");
        return names_of;
    }
    throw IcuUnavailable("names other than English need ICU's plugin calfmt-icu.so, which is not at " + listed(paths));
}

}  // namespace

IcuNames icu_names(const std::string &name) {
    static const NamesFn names_of = load_plugin();
    IcuNames names;
    std::string error;
    if (!names_of(name.c_str(), &names.format, &names.standalone, &error)) throw std::runtime_error(error);
    return names;
}

bool is_ascii(const host::LocaleTexts &texts) {
    auto ascii = [](const std::string &s) {
        for (char c : s)
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        return true;
    };
    for (const auto &s : texts.month_names) if (!ascii(s)) return false;
    for (const auto &s : texts.month_abbrevs) if (!ascii(s)) return false;
    for (const auto &s : texts.weekday_names) if (!ascii(s)) return false;
    return true;
}

std::size_t latin1_to_utf8(const char *src, std::size_t n, char *dst) {
    char *out = dst;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(src[i]);
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return static_cast<std::size_t>(out - dst);
}

}  // namespace calfmt::lib
