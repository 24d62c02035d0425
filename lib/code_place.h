// Where the code of this library runs from: the executable that linked it
// statically (calfmt), or libcalfmt.so. The modules and the ICU plugin are
// looked for relative to it, as an install lays them out.
#pragma once

#include <filesystem>
#include <string>

namespace calfmt::lib {

struct CodePlace {
    std::filesystem::path dir;  // empty when it cannot be told
    bool executable = false;    // linked into the running program, not a shared library
    std::string name;           // "calfmt" (or the program's name) or "libcalfmt"

    // From an install's bin or lib directory (whichever holds this code) to `from_bin` / `from_lib`.
    std::filesystem::path install_path(const char *from_bin, const char *from_lib) const {
        return (dir / (executable ? from_bin : from_lib)).lexically_normal();
    }
};

const CodePlace &code_place();

}  // namespace calfmt::lib
