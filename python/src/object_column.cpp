#include "object_column.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace py = pybind11;

namespace calfmt::python {
namespace {

constexpr size_t kBlock = size_t{1} << 16;
// Distinct values remembered; past this every new value is rendered where it stands.
constexpr size_t kMaxDistinct = size_t{1} << 18;
constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

struct Entry {
    uint64_t key;
    PyObject *object;  // null until the value has been rendered
    uint32_t status;
    uint32_t uses;     // rows of this block given the object, counted into its references at the block's end
};

// Distinct values in the order met, found through an open-addressing index
// of their positions: an entry's number stays valid while the index grows.
class ValueTable {
public:
    ValueTable() : index_(size_t{1} << 12, 0) {}
    ~ValueTable() {
        for (const Entry &entry : entries_) Py_XDECREF(entry.object);
    }
    // The entry of `key`, new (`added`) if it had none; kNoSlot when the
    // table holds kMaxDistinct values already.
    uint32_t find(uint64_t key, bool &added) {
        added = false;
        size_t mask = index_.size() - 1;
        size_t slot = hash(key) & mask;
        for (; index_[slot] != 0; slot = (slot + 1) & mask)
            if (entries_[index_[slot] - 1].key == key) return index_[slot] - 1;
        if (entries_.size() >= kMaxDistinct) return kNoSlot;
        if (2 * (entries_.size() + 1) > index_.size()) {
            grow();
            mask = index_.size() - 1;
            for (slot = hash(key) & mask; index_[slot] != 0;) slot = (slot + 1) & mask;
        }
        entries_.push_back(Entry{key, nullptr, 0, 0});
        index_[slot] = static_cast<uint32_t>(entries_.size());
        added = true;
        return static_cast<uint32_t>(entries_.size() - 1);
    }
    Entry &operator[](uint32_t entry) { return entries_[entry]; }

    // Each object's reference count raised once by the rows that took it:
    // one write to each distinct object instead of one per row, while the
    // interpreter's lock is held throughout.
    void count_uses() {
        for (Entry &entry : entries_) {
            if (entry.uses == 0) continue;
            Py_SET_REFCNT(entry.object, Py_REFCNT(entry.object) + entry.uses);
            entry.uses = 0;
        }
    }

private:
    static uint64_t hash(uint64_t key) {
        key ^= key >> 33;
        key *= 0xFF51AFD7ED558CCDu;
        return key ^ (key >> 33);
    }
    void grow() {
        std::vector<uint32_t> index(index_.size() * 2, 0);
        const size_t mask = index.size() - 1;
        for (size_t e = 0; e < entries_.size(); ++e) {
            size_t slot = hash(entries_[e].key) & mask;
            while (index[slot] != 0) slot = (slot + 1) & mask;
            index[slot] = static_cast<uint32_t>(e + 1);
        }
        index_.swap(index);
    }
    std::vector<uint32_t> index_;  // entry number + 1; 0 is free
    std::vector<Entry> entries_;
};

}  // namespace

PyObject *field_str(const char *field, size_t stride, size_t chars) {
    bool ascii = true;
    for (size_t k = 0; k < chars && ascii; ++k) ascii = static_cast<unsigned char>(field[k]) < 0x80;
    if (ascii) {
        PyObject *text = PyUnicode_New(static_cast<Py_ssize_t>(chars), 127);
        if (text) std::memcpy(PyUnicode_DATA(text), field, chars);
        return text;
    }
    std::vector<uint32_t> wide(chars);
    widen_field(field, stride, wide.data(), chars);
    size_t length = chars;
    while (length > 0 && wide[length - 1] == 0) --length;
    return PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, wide.data(), static_cast<Py_ssize_t>(length));
}

py::array render_object_column(const RenderJob &job, RenderOutcome &total) {
    const size_t size = job.source.size;
    const size_t chars = static_cast<size_t>(job.width);
    py::array result(py::dtype("O"), static_cast<py::ssize_t>(size));
    auto **items = static_cast<PyObject **>(result.mutable_data());
    // numpy fills a new object array with None; each row's None is dropped
    // as the row is written, and None's count lowered once per block.
    size_t nones = 0;
    auto take_row = [&](size_t row) {
        PyObject *old = items[row];
        items[row] = nullptr;
        if (old == Py_None) ++nones;
        else Py_XDECREF(old);
    };

    ValueTable table;
    std::vector<double> values(kBlock);
    std::vector<unsigned char> unreadable(kBlock);
    std::vector<uint32_t> slot_of(kBlock);
    std::vector<double> new_values;
    std::vector<uint32_t> new_slots;    // the table slot of each new value, or kNoSlot
    std::vector<uint32_t> new_rows;     // the row of a value the table had no room for
    std::vector<uint32_t> new_statuses;
    std::vector<uint32_t> row_status(kBlock);
    std::vector<char> fields;

    for (size_t begin = 0; begin < size; begin += kBlock) {
        const size_t n = std::min(kBlock, size - begin);
        read_values(job.source, begin, n, values.data(), unreadable.data());
        const unsigned char *marks = job.source.unreadable ? job.source.unreadable + begin : unreadable.data();
        new_values.clear();
        new_slots.clear();
        new_rows.clear();
        for (size_t i = 0; i < n; ++i) {
            uint64_t key;
            std::memcpy(&key, &values[i], sizeof key);
            bool added;
            const uint32_t slot = table.find(key, added);
            slot_of[i] = slot;
            if (!added && slot != kNoSlot) continue;
            new_values.push_back(values[i]);
            new_slots.push_back(slot);
            new_rows.push_back(static_cast<uint32_t>(i));
        }

        const size_t m = new_values.size();
        if (m > 0) {
            fields.resize(m * job.stride);
            new_statuses.resize(m);
            calfmt_error error;
            size_t failed = 0;
            // Threads only for a block of mostly new values: starting them
            // costs more than a few thousand values take.
            {
                py::gil_scoped_release unlocked;
                error = calfmt_render_column(job.formatter->get(), job.format, job.width, new_values.data(), m,
                                             fields.data(), job.stride, new_statuses.data(),
                                             m >= kBlock / 2 ? job.threads : 1, &failed);
            }
            check(error);
            for (size_t k = 0; k < m; ++k) {
                PyObject *text = field_str(fields.data() + k * job.stride, job.stride, chars);
                if (!text) throw py::error_already_set();
                if (new_slots[k] != kNoSlot) {
                    table[new_slots[k]].object = text;  // the table's reference
                    table[new_slots[k]].status = new_statuses[k];
                } else {
                    take_row(begin + new_rows[k]);
                    items[begin + new_rows[k]] = text;
                    row_status[new_rows[k]] = new_statuses[k];
                }
            }
        }

        for (size_t i = 0; i < n; ++i) {
            uint32_t status;
            if (slot_of[i] != kNoSlot) {
                Entry &entry = table[slot_of[i]];
                ++entry.uses;
                take_row(begin + i);
                items[begin + i] = entry.object;
                status = entry.status;
            } else {
                status = row_status[i];
            }
            if (marks[i]) status = kUnreadable;
            if (status == 0) continue;  // ST_OK
            if (total.failed++ == 0) {
                total.first_index = begin + i;
                total.first_status = status;
            }
            if (job.failed) job.failed[begin + i] = 1;
        }
        table.count_uses();
        Py_SET_REFCNT(Py_None, Py_REFCNT(Py_None) - static_cast<Py_ssize_t>(nones));
        nones = 0;
    }
    return result;
}

}  // namespace calfmt::python
