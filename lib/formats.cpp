#include "formats.h"

#include "code_place.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace calfmt::lib {
namespace {

namespace fs = std::filesystem;

bool same_text(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool holds_modules(const fs::path &dir) {
    std::error_code error;
    return !dir.empty() && fs::is_regular_file(dir / "calbasic.so", error);
}

}  // namespace

const FormatInfo *find_format(std::string_view text) {
    int slot = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), slot);
    if (error == std::errc() && end == text.data() + text.size())
        return slot >= 1 && slot <= host::kBasicSlots ? &host::basic_slot(slot) : nullptr;
    for (const FormatInfo &format : host::kFormats) {
        std::string_view name = format.name;
        if (same_text(text, name)) return &format;
        if (name.starts_with("fmt_") && same_text(text, name.substr(4))) return &format;
    }
    return nullptr;
}

std::string find_module_dir(const std::string &option, const std::string &option_name, std::string &looked) {
    if (!option.empty()) {
        looked = "no calbasic.so in " + option + " (" + option_name + ")";
        return holds_modules(option) ? option : std::string();
    }
    if (const char *env = std::getenv("CALFMT_MODULES"); env != nullptr && *env != '\0') {
        looked = "no calbasic.so in " + std::string(env) + " ($CALFMT_MODULES)";
        return holds_modules(env) ? std::string(env) : std::string();
    }
    const CodePlace &self = code_place();
    const struct {
        std::string where;
        fs::path dir;
    } places[] = {{"beside " + self.name, self.dir},
                  {"in the install tree",
                   self.dir.empty() ? fs::path()
                                    : self.install_path(CALFMT_INSTALL_MODULE_DIR_FROM_BIN,
                                                        CALFMT_INSTALL_MODULE_DIR_FROM_LIB)},
                  {"in the build tree", fs::path(CALFMT_BUILD_MODULE_DIR)}};
    looked = "no calbasic.so";
    for (const auto &place : places) {
        if (holds_modules(place.dir)) return fs::weakly_canonical(place.dir).string();
        std::error_code error;
        const fs::path shown = place.dir.empty() ? place.dir : fs::weakly_canonical(place.dir, error);
        looked += std::string(&place == &places[0] ? " " : &place == &places[2] ? " or " : ", ") + place.where +
                  " (" + (error ? place.dir : shown).string() + ")";
    }
    looked += "; give " + option_name + " or set CALFMT_MODULES";
    return {};
}

Modules::Bound &Modules::bound(std::string_view name) {
    auto found = modules_.find(name);
    if (found != modules_.end()) return found->second;
    Bound &b = modules_[std::string(name)];
    try {
        b.module = std::make_unique<ModuleCopy>(dir_ + "/" + std::string(name) + ".so");
        host::Module &module = b.module->module();
        module.bind(kernel_);
        if (name == "calbasic") {
            const calfmt_routine_table *table = module.routine_table();
            if (table == nullptr) {
                b.error = "calbasic handed over no routine table";
            } else {
                b.routines.assign(table->slot, table->slot + CALFMT_BASIC_SLOTS);
            }
        } else {
            const auto *list = static_cast<const calfmt_routine_list *>(module.call_entry(CALFMT_REQUEST_ROUTINES));
            if (list == nullptr || list->routine[0] == nullptr) {
                b.error = "module " + std::string(name) + " offers no routine";
            } else {
                b.routines.push_back(list->routine[0]);
            }
        }
    } catch (const std::exception &e) {
        b.error = e.what();
    }
    return b;
}

calfmt_routine Modules::routine(const FormatInfo &format, std::string &why) {
    Bound &b = bound(format.module);
    if (!b.error.empty()) {
        why = b.error;
        return nullptr;
    }
    const std::size_t index = format.slot > 0 ? static_cast<std::size_t>(format.slot - 1) : 0;
    if (index >= b.routines.size() || b.routines[index] == nullptr) {
        why = "module " + std::string(format.module) + " offers no routine for " + std::string(format.name);
        return nullptr;
    }
    return b.routines[index];
}

}  // namespace calfmt::lib
