// What the loader checks of a module file before the dynamic loader sees it.
// dlopen maps a file's loadable segments as its program headers describe
// them; a file cut short is mapped past its end and the first touch of a
// missing page kills the process with SIGBUS. Reading the headers first
// turns a damaged or foreign file into an error the caller can report.
#pragma once

#include <cstdint>
#include <string>

namespace calfmt::host {

// The ELF machine this process runs on (e_machine of its own executable).
uint16_t own_elf_machine();

// Throws std::runtime_error naming `path` and what is wrong unless the file
// is a regular file holding a complete 64-bit little-endian ELF shared object
// for this machine: the ELF header, the program headers, every segment's
// bytes and the section header table all lie inside the file.
void check_module_file(const std::string &path);

}  // namespace calfmt::host
