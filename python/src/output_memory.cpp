#include "python/src/output_memory.h"

// This file alone uses numpy's C API (its table is private to it).
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace calfmt::python {
namespace {

#if NPY_API_VERSION >= NPY_1_22_API_VERSION

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Every block starts with this record, just before the data the array sees:
// freeing and resizing need the block's own size, which numpy does not
// always know (an array reshaped in place reports another).
struct alignas(16) Block {
    void *map;              // the mapping that holds the block; null for a malloc block
    std::size_t map_bytes;  // its length
    std::size_t bytes;      // the data's length as asked for
};

char *data_of(Block *block) { return reinterpret_cast<char *>(block + 1); }
Block *block_of(void *data) { return static_cast<Block *>(data) - 1; }

std::size_t round_up(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// A mapping whose data starts on a 2 MiB boundary and ends on one, advised
// for huge pages; the block's record sits at the end of the 4 KiB page
// before the data. Whatever is left over on either side is returned to the
// kernel. Its memory reads as zeros.
void *map_block(std::size_t bytes) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (bytes > SIZE_MAX - 2 * kHugePage) return nullptr;
    const std::size_t data_bytes = round_up(bytes, kHugePage);
    const std::size_t reserved = data_bytes + kHugePage;
    void *map = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return nullptr;
    char *const start = static_cast<char *>(map);
    char *const data = reinterpret_cast<char *>(
        round_up(reinterpret_cast<std::uintptr_t>(start) + sizeof(Block), kHugePage));
    char *const head = data - page;  // the record's page
    char *const end = data + data_bytes;
    if (head > start) munmap(start, static_cast<std::size_t>(head - start));
    if (start + reserved > end) munmap(end, static_cast<std::size_t>(start + reserved - end));
    madvise(data, data_bytes, MADV_HUGEPAGE);  // advice only: without huge pages the block still works
    Block *block = block_of(data);
    *block = Block{head, static_cast<std::size_t>(end - head), bytes};
    return data;
}

void *malloc_block(std::size_t bytes, bool zeroed) {
    if (bytes > SIZE_MAX - sizeof(Block)) return nullptr;
    void *memory = zeroed ? std::calloc(1, sizeof(Block) + bytes) : std::malloc(sizeof(Block) + bytes);
    if (memory == nullptr) return nullptr;
    auto *block = static_cast<Block *>(memory);
    *block = Block{nullptr, 0, bytes};
    return data_of(block);
}

void *allocate(std::size_t bytes, bool zeroed) {
    return bytes >= kHugeArrayBytes ? map_block(bytes) : malloc_block(bytes, zeroed);
}

void release(void *data) {
    if (data == nullptr) return;
    Block *block = block_of(data);
    if (block->map != nullptr) munmap(block->map, block->map_bytes);
    else std::free(block);
}

void *hook_malloc(void *, std::size_t size) { return allocate(size, false); }

void *hook_calloc(void *, std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    return allocate(count * size, true);
}

void *hook_realloc(void *, void *data, std::size_t size) {
    if (data == nullptr) return allocate(size, false);
    void *moved = allocate(size, false);
    if (moved == nullptr) return nullptr;  // the old block stays the array's
    std::memcpy(moved, data, std::min(size, block_of(data)->bytes));
    release(data);
    return moved;
}

void hook_free(void *, void *data, std::size_t) { release(data); }

PyDataMem_Handler g_handler = {
    "calfmt_huge_pages", 1, {nullptr, hook_malloc, hook_calloc, hook_realloc, hook_free}};
PyObject *g_capsule = nullptr;  // held for the life of the process, as the arrays may outlive the module

#endif

}  // namespace

void init_output_memory() {
#if NPY_API_VERSION >= NPY_1_22_API_VERSION
    // Without numpy's C API (a numpy older than the one built against) the
    // outputs take numpy's own memory: slower to fill, the same arrays.
    if (_import_array() < 0) {
        PyErr_Clear();
        return;
    }
    if (PyArray_GetNDArrayCFeatureVersion() < NPY_1_22_API_VERSION) return;
    g_capsule = PyCapsule_New(&g_handler, "mem_handler", nullptr);
    if (g_capsule == nullptr) PyErr_Clear();
#endif
}

OutputMemory::OutputMemory() {
#if NPY_API_VERSION >= NPY_1_22_API_VERSION
    if (g_capsule == nullptr) return;
    previous_ = PyDataMem_SetHandler(g_capsule);
    if (previous_ == nullptr) {
        PyErr_Clear();
        return;
    }
    set_ = true;
#endif
}

OutputMemory::~OutputMemory() {
#if NPY_API_VERSION >= NPY_1_22_API_VERSION
    if (!set_) return;
    PyObject *ours = PyDataMem_SetHandler(previous_);
    if (ours == nullptr) PyErr_Clear();
    Py_XDECREF(ours);
    Py_DECREF(previous_);
#endif
}

}  // namespace calfmt::python
