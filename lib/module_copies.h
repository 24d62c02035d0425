// A module file bound to more than one host at once. A module keeps the host
// vector it was bound with in its own globals, and dlopen hands out one copy
// of a file per process, so every host after the first gets a private copy:
// the file's bytes in a memory file, opened through /proc/self/fd. The first
// host of a file opens the file itself, as calfmt always did, unless code
// outside this library has it loaded (and bound to a host of its own).
#pragma once

#include <memory>
#include <string>

#include "loader.h"

namespace calfmt::lib {

class ModuleCopy {
public:
    // Opens `path`, or a private copy of it when another host holds the file;
    // throws std::runtime_error naming the file.
    explicit ModuleCopy(const std::string &path);
    ~ModuleCopy();
    ModuleCopy(const ModuleCopy &) = delete;
    ModuleCopy &operator=(const ModuleCopy &) = delete;

    host::Module &module() { return *module_; }

private:
    std::string key_;                       // the file, as the registry of files in use knows it
    int copy_fd_ = -1;                      // the memory file, kept open while loaded so its name is not reused
    std::unique_ptr<host::Module> module_;  // closed before the memory file
};

}  // namespace calfmt::lib
