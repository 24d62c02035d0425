#include "python/src/object_column.h"

#include <algorithm>
#include <cstdlib>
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
    PyObject *object;  // null until the value has been rendered
    uint32_t status;
    uint32_t uses;     // rows of this block given the object, counted into its references at the block's end
};

// Whole days within this many of the window's middle are found by their
// day number in a flat index; any other value through the hashed one.
constexpr int64_t kDayWindow = int64_t{1} << 17;  // some 700 years of days, 1 MB of index

// Distinct values in the order met, found through an index of their
// positions: an entry's number stays valid while the index grows. A date
// column's values are whole days close together, and a flat index by day
// number finds them in one look (its pages mapped only where days fall);
// other values (times of day, far days, -0, NaN) are hashed.
class ValueTable {
public:
    ValueTable() : index_(size_t{1} << 12, 0) {}
    ~ValueTable() {
        for (const Entry &entry : entries_) Py_XDECREF(entry.object);
        std::free(days_);
    }
    ValueTable(const ValueTable &) = delete;
    ValueTable &operator=(const ValueTable &) = delete;

    // The flat index's window, centred on the whole days among `values`;
    // none when they hold none.
    void place_day_window(const double *values, size_t n) {
        int64_t low = 0, high = 0;
        bool any = false;
        for (size_t i = 0; i < n; ++i) {
            int64_t day;
            if (!whole_day(values[i], day)) continue;
            low = any ? std::min(low, day) : day;
            high = any ? std::max(high, day) : day;
            any = true;
        }
        if (!any) return;
        days_ = static_cast<uint32_t *>(std::calloc(static_cast<size_t>(2 * kDayWindow), sizeof(uint32_t)));
        first_day_ = low / 2 + high / 2 - kDayWindow;
    }

    // The entry of `value`, new (`added`) if it had none; kNoSlot when the
    // table holds kMaxDistinct values already.
    uint32_t find(double value, bool &added) {
        added = false;
        int64_t day;
        if (days_ != nullptr && whole_day(value, day) && day >= first_day_ && day - first_day_ < 2 * kDayWindow) {
            uint32_t &at = days_[day - first_day_];
            if (at != 0) return at - 1;
            if (entries_.size() >= kMaxDistinct) return kNoSlot;
            at = add();
            added = true;
            return at - 1;
        }
        uint64_t key;
        std::memcpy(&key, &value, sizeof key);
        size_t mask = index_.size() - 1;
        size_t slot = hash(key) & mask;
        for (; index_[slot] != 0; slot = (slot + 1) & mask)
            if (keys_[index_[slot] - 1] == key) return index_[slot] - 1;
        if (entries_.size() >= kMaxDistinct) return kNoSlot;
        if (2 * (hashed_ + 1) > index_.size()) {
            grow();
            mask = index_.size() - 1;
            for (slot = hash(key) & mask; index_[slot] != 0;) slot = (slot + 1) & mask;
        }
        index_[slot] = add();
        keys_.back() = key;
        ++hashed_;
        added = true;
        return index_[slot] - 1;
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
    // A whole day as a double holds exactly its day number, bit for bit
    // (-0 is not one: it is its own value, and may render otherwise).
    static bool whole_day(double value, int64_t &day) {
        if (!(value > -1e15 && value < 1e15)) return false;
        day = static_cast<int64_t>(value);
        const double back = static_cast<double>(day);
        return std::memcmp(&back, &value, sizeof value) == 0;
    }
    // A new entry; its number + 1.
    uint32_t add() {
        entries_.push_back(Entry{nullptr, 0, 0});
        keys_.push_back(0);
        return static_cast<uint32_t>(entries_.size());
    }
    static uint64_t hash(uint64_t key) {
        key ^= key >> 33;
        key *= 0xFF51AFD7ED558CCDu;
        return key ^ (key >> 33);
    }
    void grow() {
        std::vector<uint32_t> index(index_.size() * 2, 0);
        const size_t mask = index.size() - 1;
        for (const uint32_t old : index_) {
            if (old == 0) continue;
            size_t slot = hash(keys_[old - 1]) & mask;
            while (index[slot] != 0) slot = (slot + 1) & mask;
            index[slot] = old;
        }
        index_.swap(index);
    }
    std::vector<uint32_t> index_;  // hashed values: entry number + 1; 0 is free
    size_t hashed_ = 0;            // entries in index_
    std::vector<Entry> entries_;
    std::vector<uint64_t> keys_;   // each entry's value, bit for bit (read for hashed ones)
    uint32_t *days_ = nullptr;     // whole days: entry number + 1 by day - first_day_; 0 is none
    int64_t first_day_ = 0;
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
        if (begin == 0) table.place_day_window(values.data(), n);
        for (size_t i = 0; i < n; ++i) {
            bool added;
            const uint32_t slot = table.find(values[i], added);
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
