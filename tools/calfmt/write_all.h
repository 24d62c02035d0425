// calfmt's writes to its output: every byte or an error, and the first
// error on standard output remembered for the exit code.
#pragma once

#include <cstddef>

namespace calfmt::cli {

// Writes all of `n` bytes to `fd`; false on an error (errno set).
bool write_all(int fd, const char *p, std::size_t n);

// The errno of the first write_all to standard output that failed, or 0:
// whoever wrote, calfmt then knows its output is incomplete.
int output_error();

}  // namespace calfmt::cli
