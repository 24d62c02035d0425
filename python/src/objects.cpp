/*
 * Turns each object of a 1-D numpy object array into a double in the requested unit, noting each
 * value's kind. read_objects walks the array once: None and the caller's sentinels become NaN,
 * exact floats and ints become numbers, str and bytes are read as text, dates become day numbers
 * or seconds, and any other object goes to the caller's `other`. init_objects must run first, as
 * the date checks need the datetime C API.
 */
#include "python/src/objects.h"

#include <datetime.h>

#include <cmath>
#include <limits>

#include "python/src/text_values.h"

namespace py = pybind11;

namespace calfmt::python {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool is_missing(PyObject *object, const py::tuple &missing) {
    if (object == Py_None) return true;
    // Identity, not equality: only these very objects count as missing.
    for (const py::handle &sentinel : missing)
        if (object == sentinel.ptr()) return true;
    return false;
}

// A date as a day number; a datetime at its wall-clock time (its own fields,
// whatever its time zone), as a day or seconds.
double from_date(PyObject *object, calfmt_unit unit) {
    const double days = static_cast<double>(days_from_civil(PyDateTime_GET_YEAR(object),
                                                            static_cast<unsigned>(PyDateTime_GET_MONTH(object)),
                                                            static_cast<unsigned>(PyDateTime_GET_DAY(object))));
    if (unit == CALFMT_DAYS) return days;
    // A datetime is also a date, so only plain dates reach here, and in seconds they start at
    // midnight, e.g. day 1 gives 86400.0.
    if (!PyDateTime_Check(object)) return days * 86400.0;
    return seconds_in_day(days, PyDateTime_DATE_GET_HOUR(object) * 3600.0 + PyDateTime_DATE_GET_MINUTE(object) * 60.0 +
                                    PyDateTime_DATE_GET_SECOND(object) + PyDateTime_DATE_GET_MICROSECOND(object) / 1e6);
}

}  // namespace

void init_objects() {
    PyDateTime_IMPORT;
    if (!PyDateTimeAPI) throw py::error_already_set();
}

ObjectValues read_objects(const py::array &objects, calfmt_unit unit, const py::tuple &missing,
                          const py::function &other) {
    if (objects.ndim() != 1 || objects.dtype().kind() != 'O' || !(objects.flags() & py::array::c_style))
        throw std::invalid_argument("read_objects takes a contiguous 1-D object array");
    const auto size = static_cast<size_t>(objects.shape(0));
    ObjectValues result{py::array_t<double>(static_cast<py::ssize_t>(size)),
                        py::array_t<uint8_t>(static_cast<py::ssize_t>(size)), {-1, -1, -1}};
    double *values = result.values.mutable_data();
    uint8_t *unreadable = result.unreadable.mutable_data();
    PyObject *const *items = static_cast<PyObject *const *>(objects.data());

    for (size_t i = 0; i < size; ++i) {
        PyObject *object = items[i];
        unreadable[i] = 0;
        int kind = -1;
        double value = kNaN;
        if (is_missing(object, missing)) {
        } else if (PyFloat_CheckExact(object)) {
            value = PyFloat_AS_DOUBLE(object);
            // A float NaN keeps kind -1, so it counts as missing just like None.
            if (!std::isnan(value)) kind = kNumber;
        } else if (PyLong_CheckExact(object)) {
            value = PyLong_AsDouble(object);  // beyond a double's range: an infinity, out of every format's range
            // PyLong_AsDouble returns -1.0 with an error set when the int overflows a double; the
            // error is cleared and the int's sign against zero picks the infinity.
            if (value == -1.0 && PyErr_Occurred()) {
                PyErr_Clear();
                const py::int_ zero(0);
                const int negative = PyObject_RichCompareBool(object, zero.ptr(), Py_LT);
                value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
            }
            kind = kNumber;
        } else if (PyUnicode_Check(object) || PyBytes_Check(object)) {
            Py_ssize_t length = 0;
            const char *text = nullptr;
            if (PyBytes_Check(object)) {
                text = PyBytes_AS_STRING(object);
                length = PyBytes_GET_SIZE(object);
            } else if (!(text = PyUnicode_AsUTF8AndSize(object, &length))) {
                throw py::error_already_set();
            }
            // A text that reads as no value keeps NaN but still counts as a text, so
            // first_of_kind[kText] can point at it.
            if (!read_text_value(text, static_cast<size_t>(length), unit, value)) {
                value = kNaN;
                unreadable[i] = 1;
            }
            kind = kText;
        } else if (PyDate_Check(object)) {
            value = from_date(object, unit);
            kind = kDate;
        } else {
            // The answer is taken as given; a TypeError raised by `other` propagates out of
            // read_objects.
            const py::tuple answer = other(py::handle(object));
            kind = answer[0].cast<int>();
            value = answer[1].cast<double>();
        }
        values[i] = value;
        // Only the first index of each kind is kept: for [None, "2001-01-01", 5, "x"],
        // first_of_kind is {2, 1, -1}.
        if (kind >= 0 && result.first_of_kind[kind] < 0) result.first_of_kind[kind] = static_cast<long>(i);
    }
    return result;
}

}  // namespace calfmt::python
