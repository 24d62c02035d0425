// Loads a calfmt module as a host does: dlopen (RTLD_LOCAL), bind
// through mcn_main, then read the records in place and call the entry routine.
#pragma once

#include <calfmt/calfmt.h>

#include <array>
#include <string>

#include "host/host.h"
#include "host/module_check.h"

namespace calfmt::host {

// dlopen of a checked file through its descriptor (CheckedFile::load_name),
// never through its name: the bytes loaded are the bytes checked. Null with
// dlerror's text in `error`. Opens and closes (dlclose_checked) take one
// process-wide lock, so that the sanitizers, which cannot see the dynamic
// loader's own lock, see them in order.
void *dlopen_checked(const CheckedFile &file, int flags, std::string &error);
void dlclose_checked(void *handle);

// Where a module is looked for is the caller's business (libcalfmt's
// module_search.h; the tests' module_path.h): this loads the exact file given.
class Module {
public:
    // Opens and checks the file (module_check.h), then loads it through its
    // descriptor; throws std::runtime_error naming the file: a damaged,
    // foreign or unsafe file, dlerror's text, or an export (mcn_main,
    // tkvercn1) missing.
    explicit Module(const std::string &path);
    // The same for a file opened and checked already; kept open while loaded.
    explicit Module(CheckedFile file);
    ~Module();  // dlclose
    Module(Module &&other) noexcept;
    Module &operator=(Module &&other) noexcept;
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;

    // Calls mcn_main with the host's vector; returns the image block. Throws
    // std::runtime_error when the block or its module descriptor is not a
    // calfmt module's (marker, magic, name, entry routine), or when the
    // file is named after one module and holds another.
    const calfmt_image_info &bind(Host &host);
    bool bound() const { return image_ != nullptr; }

    // After bind.
    const calfmt_image_info &image_info() const;
    const calfmt_module_descriptor &descriptor() const;
    std::string name() const;  // the descriptor's 8 characters
    void *call_entry(int32_t request_kind) const;

    // calbasic: a new routine table from the entry routine, owned by the
    // host's allocator (null when the allocation failed). Throws for another
    // module, or a table with an empty slot.
    calfmt_routine_table *routine_table() const;

    // calstmpw and calstmpd: the lists their entry routine hands over for
    // kinds 1 and 2, owned by the host's allocator (null when the
    // allocation failed). Throws for a list that holds no format.
    calfmt_descriptor_list *descriptor_list() const;
    calfmt_routine_list *routine_list() const;

    // Any time: what tkvercn1 writes.
    std::array<unsigned char, CALFMT_VERSION_BYTES> version_bytes() const;

    calfmt_mcn_main_fn mcn_main() const { return mcn_main_; }
    calfmt_tkvercn1_fn tkvercn1() const { return tkvercn1_; }

private:
    void *handle_ = nullptr;
    calfmt_mcn_main_fn mcn_main_ = nullptr;
    calfmt_tkvercn1_fn tkvercn1_ = nullptr;
    const calfmt_image_info *image_ = nullptr;
    std::string path_;
    CheckedFile file_;  // closed after dlclose
};

}  // namespace calfmt::host
