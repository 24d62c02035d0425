// A column rendered into Python str objects (a pandas Series of str).
//
// A column of dates repeats itself (two centuries hold 73,049 days), and a
// routine's field depends on nothing but the value: so each distinct value
// is rendered once and its str object shared by every row that holds it,
// a lookup instead of a render and an allocation per row. Needs the
// interpreter's lock; released while a block's new values render.
#pragma once

#include <pybind11/numpy.h>

#include "python/src/render_column.h"

namespace calfmt::python {

// job.output and job.out are ignored; job.failed (may be null) and the
// outcome as render() gives them.
pybind11::array render_object_column(const RenderJob &job, RenderOutcome &outcome);

// A Python str for one rendered field of `stride` bytes, `chars` characters.
PyObject *field_str(const char *field, size_t stride, size_t chars);

}  // namespace calfmt::python
