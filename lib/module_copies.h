// A module file bound to more than one host at once. A module keeps the host
// vector it was bound with in its own globals, and dlopen hands out one copy
// of a file per process, so every host after the first gets a private copy:
// the file's bytes in a sealed memory file, loaded through its descriptor.
// The first host of a file loads the file itself, as calfmt always did,
// unless code outside this library has it loaded (and bound to a host of its
// own).
//
// A copy is made from the descriptor the file was checked through (never by
// opening the name again), and only when no copy is free: when a formatter
// closes, its copies wait for the next formatter, which binds them to its own
// host. However many formatters are opened one after another, the copies
// number at most the formatters open at once (less one), each the size of
// the file (host/module_check.h bounds it).
#pragma once

#include <memory>
#include <string>

#include "host/loader.h"

namespace calfmt::lib {

class ModuleCopy {
public:
    // Opens and checks `path`, and loads it, or a private copy of it when
    // another host holds the file; throws std::runtime_error naming the file.
    explicit ModuleCopy(const std::string &path);
    ~ModuleCopy();
    ModuleCopy(const ModuleCopy &) = delete;
    ModuleCopy &operator=(const ModuleCopy &) = delete;

    host::Module &module() { return *module_; }
    // Whether this is a private copy rather than the file itself.
    bool is_copy() const { return copy_; }

    // Private copies made so far in this process (for the tests).
    static std::size_t copies_made();

private:
    std::string key_;  // the file's identity (host::CheckedFile::identity)
    bool copy_ = false;
    std::unique_ptr<host::Module> module_;
};

}  // namespace calfmt::lib
