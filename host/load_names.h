// Which /proc/self/fd/N names the loader may hand to dlopen. The dynamic
// loader matches a name before it opens a file: a library it has loaded
// goes by its own name, and by every other name it was asked for since
// (glibc, finding behind such a name a file it has loaded already, hands
// back that library and keeps the name as another of its names until it is
// unloaded). A name outlives the descriptor it was made from, so a later
// file given the same descriptor number must be loaded under another.
//
// Only dlopen_checked (host/loader.h) gives such names; both functions are
// called under its lock.
#pragma once

#include <string>

namespace calfmt::host {

// Whether a loaded library goes by `name`, as its own or as another name.
bool load_name_taken(const std::string &name);

// After dlopen(`name`) gave `handle`: when the library goes by another name
// of its own, `name` is kept as one more of its names.
void note_load_name(void *handle, const std::string &name);

}  // namespace calfmt::host
