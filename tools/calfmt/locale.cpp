/*
 * Loads the ICU plugin at run time to get a locale's month and weekday names, tests whether those
 * names hold any byte beyond ASCII, and widens Latin-1 bytes to UTF-8. icu_texts finds the plugin
 * through plugin_path, looks up its one entry point and throws the plugin's own error text;
 * is_ascii and latin1_to_utf8 then work on the texts it returns and on rendered fields.
 */
#include "locale.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

namespace calfmt::cli {
namespace {

namespace fs = std::filesystem;

using TextsFn = bool (*)(const char *locale, host::LocaleTexts *texts, std::string *error);

// Beside calfmt (the build tree), then where an install puts it.
fs::path plugin_path() {
    std::error_code error;
    // The directory of the running executable, read from /proc/self/exe; when that read fails the
    // path is empty, so the candidates become bare relative names.
    const fs::path self = fs::read_symlink("/proc/self/exe", error).parent_path();
    for (const fs::path &path : {self / "calfmt-icu.so", self / CALFMT_INSTALL_ICU_PLUGIN_FROM_BIN}) {
        if (fs::is_regular_file(path, error)) return path;
    }
    // When neither candidate is a regular file the build-tree path is still returned, so the
    // failure comes from dlopen with its own message.
    return self / "calfmt-icu.so";
}

}  // namespace

host::LocaleTexts icu_texts(const std::string &name) {
    // Loaded once and kept: ICU's data stays mapped for the whole run.
    void *plugin = dlopen(plugin_path().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (plugin == nullptr) throw std::runtime_error(std::string("--locale needs ICU: ") + dlerror());
    const auto texts_of = reinterpret_cast<TextsFn>(dlsym(plugin, "calfmt_icu_texts"));
    // dlerror also explains a missing symbol, so both failures share one message prefix.
    if (texts_of == nullptr) throw std::runtime_error(std::string("--locale needs ICU: ") + dlerror());
    host::LocaleTexts texts;
    std::string error;
    // The plugin reports failure by its return value and fills `error`; that text is thrown as it
    // stands.
    if (!texts_of(name.c_str(), &texts, &error)) throw std::runtime_error(error);
    return texts;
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
    // n plus one for each byte at or above 0x80, so never more than 2 * n.
    return static_cast<std::size_t>(out - dst);
}

}  // namespace calfmt::cli
