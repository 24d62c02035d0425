// Reading a column of texts back to days: numpy 'S', 'U' and object arrays
// handed to libcalfmt's parse, the days written as datetime64[D] ticks.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>

#include "python/src/owned_formatter.h"

namespace calfmt::python {

struct ParseRequest {
    int format = 0;
    int32_t width = 0;  // 0: each text's own length, else the default
    int32_t pivot = 0;  // 0: the library's window
    bool lenient = false;
    int threads = 1;
};

// Parses a 1-D array of texts ('S', 'U', or objects: str, bytes, and None,
// NaN or one of `missing` for a missing value; anything else is a
// TypeError). Returns (datetime64[D] array with NaT where no day, uint8
// statuses, failed count, index of the first failed text or -1, (first day,
// last day) as datetime64[D] ticks or None when no text gave a day).
pybind11::tuple parse_texts(const OwnedFormatter &formatter, const ParseRequest &request, const pybind11::array &texts,
                            const pybind11::tuple &missing);

}  // namespace calfmt::python
