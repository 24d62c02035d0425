// libcalfmt's column API beside the routines: a column of the benchmark's
// values per iteration, rendered through calfmt_render_column on the calling
// thread into fields of the format's width. The report divides by the column
// length to compare the cost per value with the routine's own.
//
//   column/<module>/<slot or format>/w<width>   one column of kColumnValues
#pragma once

#include <cstddef>

namespace calfmt::bench {

inline constexpr std::size_t kColumnValues = 4096;

// Opens a formatter on the modules beside `module_dir` and registers the
// column benchmarks; false (with a message on stderr) when it cannot.
bool register_column_api(const char *module_dir);

}  // namespace calfmt::bench
