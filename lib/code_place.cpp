#include "lib/code_place.h"

#include <sys/stat.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace calfmt::lib {
namespace {

namespace fs = std::filesystem;

// The file mapped at `address`, as the kernel names it: absolute, whatever
// the program was started as. Empty when no file holds it.
fs::path mapped_file(const void *address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::uintmax_t start = 0, end = 0;
        int path_at = 0;
        // start-end perms offset dev inode path
        if (std::sscanf(line.c_str(), "%jx-%jx %*s %*s %*s %*s %n", &start, &end, &path_at) < 2) continue;
        if (at < start || at >= end) continue;
        if (path_at <= 0 || static_cast<std::size_t>(path_at) >= line.size() || line[static_cast<std::size_t>(path_at)] != '/') return {};
        return fs::path(line.substr(static_cast<std::size_t>(path_at)));
    }
    return {};
}

// The mark of a build tree in `dir`, trusted as the owner of `self` left it.
bool marks_build_tree(const fs::path &dir, const struct stat &self) {
    struct stat mark {};
    if (::lstat((dir / "calfmt-build-tree").c_str(), &mark) != 0) return false;
    return S_ISREG(mark.st_mode) && mark.st_uid == self.st_uid && (mark.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

const CodePlace &code_place() {
    static const CodePlace place = [] {
        CodePlace p;
        std::error_code error;
        const fs::path self = mapped_file(reinterpret_cast<const void *>(&code_place));
        if (self.empty() || !self.is_absolute()) return p;
        const fs::path exe = fs::read_symlink("/proc/self/exe", error);
        p.executable = !exe.empty() && fs::equivalent(self, exe, error);
        p.dir = self.parent_path();
        p.name = p.executable ? self.filename().string() : std::string("libcalfmt");
        struct stat own {};
        if (::stat(self.c_str(), &own) == 0) {
            for (const fs::path &up : {p.dir.parent_path(), p.dir.parent_path().parent_path()}) {
                if (marks_build_tree(up, own)) {
                    p.build_root = up;
                    break;
                }
            }
        }
        return p;
    }();
    return place;
}

}  // namespace calfmt::lib
