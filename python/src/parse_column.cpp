#include "python/src/parse_column.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace py = pybind11;

namespace calfmt::python {
namespace {

constexpr int64_t kNaT = std::numeric_limits<int64_t>::min();
constexpr double kDaysFrom1960To1970 = 3653;

// A text that can be no date in any format: a lone surrogate in a str has no
// UTF-8 form, so it is read as this (not UTF-8 either).
constexpr char kUnencodable[] = "\xff";

bool fails(uint8_t status) { return status != CALFMT_PARSE_OK && status != CALFMT_PARSE_MISSING; }

struct Finished {
    long first = -1;                                         // the first failed index, or -1
    int64_t low = std::numeric_limits<int64_t>::max(), high = kNaT;  // the days' bounds (NaT aside)
};

// The days libcalfmt wrote into `ticks` (as doubles, in place) turned into
// datetime64[D] ticks.
Finished finish(int64_t *ticks, const uint8_t *statuses, size_t n) {
    Finished f;
    for (size_t i = 0; i < n; ++i) {
        double day;
        std::memcpy(&day, &ticks[i], sizeof day);
        if (std::isnan(day)) {
            ticks[i] = kNaT;
        } else {
            ticks[i] = static_cast<int64_t>(day - kDaysFrom1960To1970);
            f.low = std::min(f.low, ticks[i]);
            f.high = std::max(f.high, ticks[i]);
        }
        if (f.first < 0 && fails(statuses[i])) f.first = static_cast<long>(i);
    }
    return f;
}

// UCS-4 fields of `chars` code points (zero-filled after the text) as UTF-8
// records of `stride` bytes, NUL-terminated when shorter. A NUL inside a
// text is no character of any text: it becomes one that reads as none.
void narrow_ucs4(const uint32_t *in, size_t chars, size_t n, char *out, size_t stride) {
    for (size_t i = 0; i < n; ++i) {
        const uint32_t *field = in + i * chars;
        char *record = out + i * stride;
        size_t k = 0;
        size_t length = chars;
        while (length > 0 && field[length - 1] == 0) --length;
        for (size_t c = 0; c < length; ++c) {
            const uint32_t cp = field[c];
            if (cp == 0) {
                record[k++] = kUnencodable[0];
            } else if (cp < 0x80) {
                record[k++] = static_cast<char>(cp);
            } else if (cp < 0x800) {
                record[k++] = static_cast<char>(0xC0 | (cp >> 6));
                record[k++] = static_cast<char>(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                record[k++] = static_cast<char>(0xE0 | (cp >> 12));
                record[k++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                record[k++] = static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                // Beyond the Basic Plane, or no code point at all: no name of any locale.
                record[k++] = kUnencodable[0];
            }
        }
        if (k < stride) record[k] = '\0';
    }
}

// The library ends a record at its first NUL; numpy's 'S' texts end at the
// zeros after them, so a text with a NUL inside is no text of any day:
// malformed. Returns how many such texts had been read as a day or missing.
size_t refuse_inner_nuls(const char *texts, size_t stride, size_t n, double *days, uint8_t *statuses) {
    size_t newly_failed = 0;
    for (size_t i = 0; i < n; ++i) {
        const char *record = texts + i * stride;
        const void *nul = std::memchr(record, 0, stride);
        if (nul == nullptr) continue;
        const char *after = static_cast<const char *>(nul);
        const char *end = record + stride;
        if (std::find_if(after, end, [](char c) { return c != 0; }) == end) continue;
        newly_failed += !fails(statuses[i]);
        statuses[i] = CALFMT_PARSE_MALFORMED;
        days[i] = std::numeric_limits<double>::quiet_NaN();
    }
    return newly_failed;
}

// Bytes a UTF-8 record of `chars` code points needs, from the widest code point there.
size_t utf8_stride(const uint32_t *in, size_t count, size_t chars) {
    uint32_t widest = 0;
    for (size_t i = 0; i < count; ++i) widest |= in[i];
    const size_t per_char = widest < 0x80 ? 1 : widest < 0x800 ? 2 : 3;
    return std::max<size_t>(chars * per_char, 1);
}

// Texts read a block at a time on one thread: a block's objects (or its
// narrowed records) stay in the cache until they are parsed.
constexpr size_t kBlock = 4096;

// The UTF-8 bytes of `count` objects (str or bytes; null for None, NaN and
// the `missing` objects); `first` is the first one's index, for messages.
void gather_texts(PyObject *const *items, size_t count, const py::tuple &missing, size_t first,
                  const char **pointers, size_t *lengths) {
    constexpr size_t kAhead = 8;  // objects are scattered over the heap: ask for their headers early
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) __builtin_prefetch(items[i + kAhead]);
        PyObject *object = items[i];
        const char *text = nullptr;
        Py_ssize_t length = 0;
        if (PyUnicode_Check(object)) {
            text = PyUnicode_AsUTF8AndSize(object, &length);
            if (text == nullptr) {
                PyErr_Clear();
                text = kUnencodable;
                length = 1;
            }
        } else if (PyBytes_Check(object)) {
            text = PyBytes_AS_STRING(object);
            length = PyBytes_GET_SIZE(object);
        } else if (object == Py_None || (PyFloat_Check(object) && std::isnan(PyFloat_AS_DOUBLE(object)))) {
        } else {
            bool is_missing = false;
            for (const py::handle &sentinel : missing) is_missing |= object == sentinel.ptr();
            if (!is_missing)
                throw py::type_error("text " + std::to_string(first + i) + " is a " + Py_TYPE(object)->tp_name +
                                     ", not a str or bytes");
        }
        pointers[i] = text;
        lengths[i] = static_cast<size_t>(length);
    }
}

}  // namespace

py::tuple parse_texts(const OwnedFormatter &formatter, const ParseRequest &request, const py::array &texts,
                      const py::tuple &missing) {
    const char kind = texts.dtype().kind();
    if (texts.ndim() != 1 || !(texts.flags() & py::array::c_style) || (kind != 'S' && kind != 'U' && kind != 'O') ||
        (kind == 'U' && !texts.dtype().attr("isnative").cast<bool>()))
        throw std::invalid_argument("parse takes a contiguous, native 1-D array of 'S', 'U' or objects");
    const auto n = static_cast<size_t>(texts.shape(0));
    py::array_t<int64_t> ticks(static_cast<py::ssize_t>(n));
    py::array_t<uint8_t> statuses(static_cast<py::ssize_t>(n));
    auto *days = reinterpret_cast<double *>(ticks.mutable_data());  // written as doubles, turned into ticks in place
    uint8_t *status = statuses.mutable_data();
    calfmt_parse_settings settings{sizeof settings, request.pivot, request.lenient ? 1 : 0, nullptr};
    size_t failed = 0;
    calfmt_error error = CALFMT_OK;

    if (kind == 'O') {
        // The texts' bytes are read in place: the array holds the objects. On
        // one thread a block at a time, so each text is parsed while its
        // object is still in the cache; on several, all are gathered first.
        const size_t block = request.threads > 1 ? std::max<size_t>(n, 1) : kBlock;
        std::vector<const char *> pointers(std::min(n, block));
        std::vector<size_t> lengths(pointers.size());
        PyObject *const *items = static_cast<PyObject *const *>(texts.data());
        for (size_t begin = 0; begin < n && error == CALFMT_OK; begin += block) {
            const size_t count = std::min(block, n - begin);
            gather_texts(items + begin, count, missing, begin, pointers.data(), lengths.data());
            size_t block_failed = 0;
            py::gil_scoped_release unlocked;
            error = calfmt_parse_texts(formatter.get(), request.format, request.width, pointers.data(),
                                       lengths.data(), count, &settings, days + begin, status + begin, nullptr,
                                       request.threads, &block_failed);
            failed += block_failed;
            if (error == CALFMT_E_VALUES) error = CALFMT_OK;
        }
    } else if (kind == 'S') {
        const auto stride = static_cast<size_t>(texts.itemsize());
        py::gil_scoped_release unlocked;
        error = calfmt_parse_column(formatter.get(), request.format, request.width,
                                    static_cast<const char *>(texts.data()), stride, n, &settings, days, status,
                                    nullptr, request.threads, &failed);
        if (error == CALFMT_OK || error == CALFMT_E_VALUES)
            failed += refuse_inner_nuls(static_cast<const char *>(texts.data()), stride, n, days, status);
    } else {
        // Narrowed to UTF-8 a block at a time on one thread (the block stays
        // in the cache), all at once for several.
        const size_t chars = static_cast<size_t>(texts.itemsize()) / 4;
        const auto *ucs4 = static_cast<const uint32_t *>(texts.data());
        py::gil_scoped_release unlocked;
        const size_t stride = utf8_stride(ucs4, n * chars, chars);
        const size_t block = request.threads > 1 ? std::max<size_t>(n, 1) : kBlock;
        std::vector<char> records(std::max<size_t>(std::min(n, block) * stride, 1));
        for (size_t begin = 0; begin < n && error == CALFMT_OK; begin += block) {
            const size_t count = std::min(block, n - begin);
            narrow_ucs4(ucs4 + begin * chars, chars, count, records.data(), stride);
            size_t block_failed = 0;
            error = calfmt_parse_column(formatter.get(), request.format, request.width, records.data(), stride, count,
                                        &settings, days + begin, status + begin, nullptr, request.threads,
                                        &block_failed);
            failed += block_failed;
            if (error == CALFMT_E_VALUES) error = CALFMT_OK;
        }
    }
    check(error);
    Finished f;
    {
        py::gil_scoped_release unlocked;
        f = finish(ticks.mutable_data(), status, n);
    }
    return py::make_tuple(ticks.attr("view")("M8[D]"), statuses, failed, f.first,
                          f.high == kNaT ? py::object(py::none()) : py::object(py::make_tuple(f.low, f.high)));
}

}  // namespace calfmt::python
