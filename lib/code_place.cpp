#include "code_place.h"

#include <dlfcn.h>

namespace calfmt::lib {

const CodePlace &code_place() {
    static const CodePlace place = [] {
        namespace fs = std::filesystem;
        CodePlace p;
        std::error_code error;
        const fs::path exe = fs::read_symlink("/proc/self/exe", error);
        Dl_info info{};
        fs::path self;
        if (dladdr(reinterpret_cast<const void *>(&code_place), &info) != 0 && info.dli_fname != nullptr)
            self = fs::weakly_canonical(info.dli_fname, error);
        if (self.empty() || (!exe.empty() && fs::equivalent(self, exe, error))) {
            p.executable = true;
            self = exe;
        }
        p.dir = self.parent_path();
        p.name = p.executable ? self.filename().string() : std::string("libcalfmt");
        return p;
    }();
    return place;
}

}  // namespace calfmt::lib
