// The memory of the arrays calfmt.format returns.
//
// A column's output is all fresh memory, and the kernel maps fresh memory in
// one page fault per 4 KiB page: on a virtual machine the faults can cost
// several times the render that fills the pages (some 10 ms per MB on the
// build machine, where a 'U' output takes 1 to 2 ms per MB to render). So a
// large output array is mapped on its own, aligned to 2 MiB and advised for
// transparent huge pages (the kernel's "madvise" mode honours the advice):
// one fault per 2 MiB. Small arrays come from malloc as numpy's own do.
//
// The arrays are ordinary numpy arrays that own their data: numpy keeps the
// allocator with each array and frees (or resizes) its data through it.
#pragma once

#include <Python.h>

#include <cstddef>

namespace calfmt::python {

// Arrays of at least this many bytes are mapped in huge pages; smaller ones
// would waste most of a 2 MiB page.
inline constexpr std::size_t kHugeArrayBytes = std::size_t{1} << 20;

// Numpy arrays created while one is alive, in this thread's context, take
// their memory from calfmt's allocator. Needs the interpreter's lock; does
// nothing where numpy has no allocator hooks (before numpy 1.22).
class OutputMemory {
public:
    OutputMemory();
    ~OutputMemory();
    OutputMemory(const OutputMemory &) = delete;
    OutputMemory &operator=(const OutputMemory &) = delete;

private:
    PyObject *previous_ = nullptr;
    bool set_ = false;
};

// numpy's C API and the allocator, once at import; throws
// pybind11::error_already_set when numpy's C API cannot be loaded.
void init_output_memory();

}  // namespace calfmt::python
