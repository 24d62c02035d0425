// The extension calfmt._calfmt: libcalfmt's formatter and column render for
// the package's Python code, which checks and converts what users hand it.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "python/src/owned_formatter.h"
#include "python/src/object_column.h"
#include "python/src/objects.h"
#include "python/src/output_memory.h"
#include "python/src/parse_column.h"
#include "python/src/render_column.h"

namespace py = pybind11;
using namespace calfmt::python;

namespace {

py::dict info_dict(const calfmt_format_info &info) {
    py::dict record;
    record["id"] = info.id;
    record["slot"] = info.slot;
    record["module"] = info.module;
    record["name"] = info.name;
    record["min_width"] = info.min_width;
    record["max_width"] = info.max_width;
    record["max_decimals"] = info.max_decimals;
    record["default_width"] = info.default_width;
    record["unit"] = info.unit == CALFMT_SECONDS ? "seconds" : "days";
    return record;
}

Source::Kind source_kind(const std::string &kind) {
    if (kind == "doubles") return Source::Kind::doubles;
    if (kind == "ticks") return Source::Kind::ticks;
    if (kind == "bytes") return Source::Kind::bytes;
    if (kind == "ucs4") return Source::Kind::ucs4;
    throw std::invalid_argument("unknown source kind " + kind);
}

// The item size and dtype character each source kind is read with; anything
// else is refused here, so a mistake in the Python layer is an exception and
// never a read past an array.
void check_source(const py::array &values, Source::Kind kind) {
    const char want = kind == Source::Kind::doubles ? 'f' : kind == Source::Kind::ticks ? 'M'
                      : kind == Source::Kind::bytes ? 'S' : 'U';
    const py::dtype dtype = values.dtype();
    const bool native = dtype.attr("isnative").cast<bool>();
    if (values.ndim() != 1 || dtype.kind() != want || !native || !(values.flags() & py::array::c_style) ||
        !(values.flags() & py::detail::npy_api::NPY_ARRAY_ALIGNED_) || (want == 'f' && dtype.itemsize() != 8) ||
        (want == 'M' && dtype.itemsize() != 8))
        throw std::invalid_argument("render takes a contiguous, aligned, native 1-D array of its source kind");
}

// The bytes of a UTF-8 field's first `chars` characters (the rest of the
// field is blanks to its stride).
size_t utf8_prefix(const char *field, size_t bytes, size_t chars) {
    size_t n = 0;
    for (size_t seen = 0; n < bytes; ++n) {
        if ((static_cast<unsigned char>(field[n]) & 0xC0) != 0x80 && seen++ == chars) break;
    }
    return n;
}

// `n` fields of `stride` bytes, each `chars` characters of UTF-8, as an 'S'
// array as wide as the longest field, each zero-filled after its bytes.
py::array utf8_fields(const std::vector<char> &fields, size_t n, size_t stride, size_t chars) {
    std::vector<size_t> lengths(n);
    size_t longest = 1;
    for (size_t i = 0; i < n; ++i) longest = std::max(longest, lengths[i] = utf8_prefix(&fields[i * stride], stride, chars));
    py::array out(py::dtype("S" + std::to_string(longest)), static_cast<py::ssize_t>(n));
    char *to = static_cast<char *>(out.mutable_data());
    for (size_t i = 0; i < n; ++i) {
        std::memcpy(to + i * longest, &fields[i * stride], lengths[i]);
        std::memset(to + i * longest + lengths[i], 0, longest - lengths[i]);
    }
    return out;
}

// Renders `values` (a 1-D array of the source kind) into a new array: 'S'
// fields of field_bytes(width) bytes where the names are ASCII, else of the
// UTF-8 bytes of each field's characters, 'U' fields of width characters or 'O'
// str objects. Returns (array, failed mask or None, failed count, first
// failed index, its status).
py::tuple render_values(const OwnedFormatter &formatter, int format, int32_t width, const py::array &values,
                        const std::string &kind, int unit, int64_t ticks_per_day, int64_t tick_count,
                        const py::object &unreadable, const std::string &output, bool want_mask, int threads) {
    RenderJob job;
    job.formatter = &formatter;
    job.format = format;
    job.width = width;
    job.source.kind = source_kind(kind);
    check_source(values, job.source.kind);
    job.source.data = values.data();
    job.source.size = static_cast<size_t>(values.shape(0));
    job.source.item_size = static_cast<size_t>(values.itemsize());
    job.source.unit = unit == 1 ? CALFMT_SECONDS : CALFMT_DAYS;
    if (ticks_per_day <= 0 || tick_count <= 0) throw std::invalid_argument("ticks must be positive");
    job.source.ticks_per_day = ticks_per_day;
    job.source.tick_count = tick_count;
    py::array_t<uint8_t> marks;
    if (!unreadable.is_none()) {
        marks = unreadable.cast<py::array_t<uint8_t, py::array::c_style>>();
        if (marks.ndim() != 1 || static_cast<size_t>(marks.shape(0)) != job.source.size)
            throw std::invalid_argument("unreadable marks must match the values");
        job.source.unreadable = marks.data();
    }
    job.threads = threads;
    job.stride = formatter.field_bytes(width);

    const auto size = static_cast<py::ssize_t>(job.source.size);
    const OutputMemory memory;  // the arrays made below
    py::object mask = py::none();
    if (want_mask) {
        py::array_t<bool> failed(size);
        std::memset(failed.mutable_data(), 0, job.source.size);
        job.failed = reinterpret_cast<unsigned char *>(failed.mutable_data());
        mask = failed;
    }
    py::array out;
    RenderOutcome outcome;
    if (output == "O") {
        out = render_object_column(job, outcome);
        return py::make_tuple(out, mask, outcome.failed, outcome.first_index, outcome.first_status);
    }
    if (output == "S" && job.stride > static_cast<size_t>(width)) {
        // Characters beyond ASCII: each field as the UTF-8 bytes of its
        // characters (the str result's), in a dtype as wide as the longest.
        std::vector<char> fields(job.source.size * job.stride);
        job.out = fields.data();
        {
            py::gil_scoped_release unlocked;
            outcome = render(job);
        }
        return py::make_tuple(utf8_fields(fields, job.source.size, job.stride, static_cast<size_t>(width)), mask,
                              outcome.failed, outcome.first_index, outcome.first_status);
    }
    if (output == "S") {
        out = py::array(py::dtype("S" + std::to_string(job.stride)), size);
        job.out = out.mutable_data();
    } else if (output == "U") {
        out = py::array(py::dtype("U" + std::to_string(width)), size);
        job.output = RenderJob::Output::ucs4;
        job.out = out.mutable_data();
    } else {
        throw std::invalid_argument("unknown output " + output);
    }
    {
        py::gil_scoped_release unlocked;
        outcome = render(job);
    }
    return py::make_tuple(out, mask, outcome.failed, outcome.first_index, outcome.first_status);
}

// The library's column loop alone: float64 values in the format's unit into
// the given 'S' array, on the calling thread. The benchmark measures
// calfmt.format against it over the same values. Returns how many failed.
size_t render_doubles(const OwnedFormatter &formatter, int format, int32_t width, const py::array_t<double> &values,
                      py::array &out) {
    check_source(values, Source::Kind::doubles);
    const size_t stride = formatter.field_bytes(width);
    const auto n = static_cast<size_t>(values.shape(0));
    if (out.ndim() != 1 || out.dtype().kind() != 'S' || static_cast<size_t>(out.itemsize()) != stride ||
        static_cast<size_t>(out.shape(0)) != n || !(out.flags() & py::array::c_style) || !out.writeable())
        throw std::invalid_argument("render_doubles writes into a contiguous 1-D 'S' array of the values' length "
                                    "and the field's bytes");
    const double *in = values.data();
    char *fields = static_cast<char *>(out.mutable_data());
    size_t failed = 0;
    calfmt_error error;
    {
        py::gil_scoped_release unlocked;
        error = calfmt_render_column(formatter.get(), format, width, in, n, fields, stride, nullptr, 1, &failed);
    }
    check(error);
    return failed;
}

}  // namespace

PYBIND11_MODULE(_calfmt, m) {
    m.doc() = "libcalfmt for the calfmt package; use the functions of calfmt itself";
    init_objects();
    init_output_memory();

    // Held for the life of the process: a static py::object would be
    // released after the interpreter has gone.
    static PyObject *error_class = py::object(py::module_::import("calfmt._errors").attr("CalfmtError")).release().ptr();
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const LibraryError &error) {
            PyErr_SetObject(error_class, py::make_tuple(error.what(), error.name).ptr());
        }
    });

    py::class_<OwnedFormatter>(m, "Formatter")
        .def(py::init<std::optional<std::string>, std::optional<std::string>, std::optional<std::string>>(),
             py::arg("module_dir"), py::arg("locale"), py::arg("missing"))
        .def("find", &OwnedFormatter::find)
        .def("info", [](const OwnedFormatter &f, int id) { return info_dict(f.info(id)); })
        .def("field_bytes", &OwnedFormatter::field_bytes);

    m.def("format_count", &calfmt_format_count);
    m.def("status_name", [](uint32_t status) -> std::string {
        if (status == kUnreadable) return "not a value";
        return calfmt_status_name(status);
    });
    m.def("render", &render_values, py::arg("formatter"), py::arg("format"), py::arg("width"), py::arg("values"),
          py::arg("kind"), py::arg("unit"), py::arg("ticks_per_day"), py::arg("tick_count"), py::arg("unreadable"),
          py::arg("output"), py::arg("want_mask"), py::arg("threads"));
    m.def("render_doubles", &render_doubles, py::arg("formatter"), py::arg("format"), py::arg("width"),
          py::arg("values"), py::arg("out"));
    m.def("read_objects",
          [](const py::array &objects, int unit, const py::tuple &missing, const py::function &other) {
              ObjectValues read = read_objects(objects, unit == 1 ? CALFMT_SECONDS : CALFMT_DAYS, missing, other);
              return py::make_tuple(read.values, read.unreadable,
                                    py::make_tuple(read.first_of_kind[0], read.first_of_kind[1], read.first_of_kind[2]));
          });
    m.def("parse",
          [](const OwnedFormatter &formatter, int format, int32_t width, int32_t pivot, bool lenient, int threads,
             const py::array &texts, const py::tuple &missing) {
              return parse_texts(formatter, ParseRequest{format, width, pivot, lenient, threads}, texts, missing);
          },
          py::arg("formatter"), py::arg("format"), py::arg("width"), py::arg("pivot"), py::arg("lenient"),
          py::arg("threads"), py::arg("texts"), py::arg("missing"));
    m.def("parse_status_name", [](uint32_t status) -> std::string { return calfmt_parse_status_name(status); });
}
