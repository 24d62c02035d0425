// Where the code of this library runs from: the executable that linked it
// statically (calfmt, a program linked with libcalfmt.a), or libcalfmt.so.
// The modules and the ICU plugin are looked for relative to it, as an install
// lays them out (module_search.h). It is told by the kernel's map of the
// process (/proc/self/maps), never by argv[0] or the current folder.
#pragma once

#include <filesystem>
#include <string>

namespace calfmt::lib {

struct CodePlace {
    std::filesystem::path dir;  // absolute; empty when it cannot be told
    bool executable = false;    // linked into the running program, not a shared library
    std::string name;           // "calfmt" (or the program's name) or "libcalfmt"
    // The build tree this code runs from inside, else empty: the folder one
    // or two levels above `dir` that holds the build's mark (a file named
    // calfmt-build-tree the configure step writes), owned by the owner of
    // this code's own file and writable by no one else. Installed files
    // hold no path of the build tree; they find it only this way.
    std::filesystem::path build_root;

    // From an install's bin or lib directory (whichever holds this code) to `from_bin` / `from_lib`.
    std::filesystem::path install_path(const char *from_bin, const char *from_lib) const {
        return (dir / (executable ? from_bin : from_lib)).lexically_normal();
    }
};

const CodePlace &code_place();

}  // namespace calfmt::lib
