// Reading a numpy array of Python objects: dates and datetimes, texts,
// numbers and missing values, each turned into a double in the format's unit.
// Needs the interpreter's lock.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <calfmt/libcalfmt.h>

namespace calfmt::python {

// Kinds of value an object array holds; more than one is refused by the caller.
enum ObjectKind { kNumber = 0, kText = 1, kDate = 2, kKinds = 3 };

struct ObjectValues {
    pybind11::array_t<double> values;
    pybind11::array_t<uint8_t> unreadable;  // 1: a text that is no value
    long first_of_kind[kKinds];             // index of the first value of each kind, or -1
};

// `objects` is a 1-D object array. `missing` holds the objects that stand
// for a missing value besides None and NaN (pandas' NaT and NA). `other` is
// called with any object of another type and returns (kind, value) or
// raises TypeError.
ObjectValues read_objects(const pybind11::array &objects, calfmt_unit unit, const pybind11::tuple &missing,
                          const pybind11::function &other);

void init_objects();  // the datetime C API, once at import

}  // namespace calfmt::python
