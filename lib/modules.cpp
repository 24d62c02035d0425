/*
 * Loads each module once, on the first request that names it, binds it to `kernel_` and keeps
 * either its routines or the reason it failed in `modules_`. Both `routine` and `load_error` go
 * through `bound`, so a failed module gives back its recorded error instead of being loaded again.
 * calbasic contributes its whole slot table, and each other module contributes the first routine
 * of its list.
 */
#include "lib/modules.h"

#include <exception>
#include <memory>
#include <string>

#include "host/loader.h"

namespace calfmt::lib {

Modules::Bound &Modules::bound(std::string_view name) {
    auto found = modules_.find(name);
    if (found != modules_.end()) return found->second;
    // The entry is inserted before loading so that a failure is kept as well. A reference into a
    // std::map stays valid as later modules are added.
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
        // A throw from making the copy or from binding becomes the module's error; every later
        // call sees it.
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
    // Slots count from 1, so slot 42 maps to index 41. A slot of 0 or less maps to index 0, which
    // is the one routine a module other than calbasic offers.
    const std::size_t index = format.slot > 0 ? static_cast<std::size_t>(format.slot - 1) : 0;
    if (index >= b.routines.size() || b.routines[index] == nullptr) {
        why = "module " + std::string(format.module) + " offers no routine for " + std::string(format.name);
        return nullptr;
    }
    return b.routines[index];
}

}  // namespace calfmt::lib
