/*
 * Loads one calfmt module file and reads what it exports. A Module opens a CheckedFile through
 * dlopen_checked and resolves mcn_main and tkvercn1. It must then be bound: bind calls mcn_main
 * with the host's vector and keeps the image block only after check_image accepts it. image_info,
 * descriptor, name, call_entry and the table and list readers all go through that block, and they
 * throw until bind has succeeded; version_bytes needs only tkvercn1. Every dlopen and dlclose here
 * holds the one mutex from loader_mutex.
 */
#include "host/loader.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <utility>


namespace calfmt::host {
namespace {

// dlerror returns the text of the latest failure and clears it, so this must run right after the
// failing call; a null result gives "unknown error".
std::string last_dl_error() {
    const char *text = dlerror();
    return text != nullptr ? text : "unknown error";
}

// Bytes past the 208 that tkvercn1 may write; any change there is an overrun.
constexpr std::size_t kVersionGuard = 64;
constexpr unsigned char kVersionGuardByte = 0xC3;

constexpr std::string_view kModuleNames[] = {"calbasic", "calstmpw", "calstmpd"};

// The comparison is exact over the whole view, so a name read as 8 bytes with trailing zeros does
// not match a shorter known name.
bool known_module(std::string_view name) {
    for (std::string_view known : kModuleNames)
        if (name == known) return true;
    return false;
}

// The records mcn_main hands over, checked before anything is read through
// them: the image block's marker and magic, a descriptor with its magic, a
// module name and an entry routine. `path` names the file in the messages;
// its stem, when it is a module's name, is the module the file must hold.
void check_image(const std::string &path, const calfmt_image_info *image) {
    // refuse always throws, so each check below ends the function on failure, and a later check
    // may read through a pointer that an earlier one proved non-null.
    const auto refuse = [&](const std::string &why) {
        throw std::runtime_error("module " + path + " is not a calfmt module: " + why);
    };
    if (image == nullptr) refuse("mcn_main returned no image information");
    // sizeof covers the marker's terminating zero, so those bytes plus the zero must match; the
    // 24-byte field holds one byte more, which is not compared.
    if (std::memcmp(image->marker, CALFMT_IMAGE_MARKER, sizeof CALFMT_IMAGE_MARKER) != 0 ||
        image->magic != CALFMT_IMAGE_MAGIC)
        refuse("its image information has no marker");
    const calfmt_module_descriptor *descriptor = image->descriptor;
    if (descriptor == nullptr) refuse("its image information has no module descriptor");
    if (descriptor->magic != CALFMT_DESCRIPTOR_MAGIC) refuse("its module descriptor has no magic");
    // The name is taken as exactly 8 bytes with no terminator, so a zero-padded name keeps its
    // zeros and fails known_module.
    const std::string name(descriptor->name, CALFMT_DESCRIPTOR_NAME_LENGTH);
    if (!known_module(name)) refuse("it names itself \"" + name + "\"");
    if (descriptor->entry == nullptr) refuse("its module descriptor has no entry routine");
    // The stem drops directory and extension: "dir/calstmpw.so" gives "calstmpw", which must then
    // be the descriptor's name. A stem such as "mylib" names no module, so that file may hold any
    // of the three.
    const std::string stem = std::filesystem::path(path).stem().string();
    if (known_module(stem) && stem != name)
        throw std::runtime_error("module " + path + " holds " + name + ", not " + stem);
}

}  // namespace

namespace {

// A function-local static is built on first use, so it exists before any load, whatever the order
// in which static objects start up.
std::mutex &loader_mutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

// On success `error` is left as it was; the caller tests the handle, not the text.
void *dlopen_checked(const CheckedFile &file, int flags, std::string &error) {
    std::lock_guard lock(loader_mutex());
    void *handle = dlopen(file.load_name().c_str(), flags);
    if (handle == nullptr) error = last_dl_error();
    return handle;
}

void dlclose_checked(void *handle) {
    std::lock_guard lock(loader_mutex());
    dlclose(handle);
}

Module::Module(const std::string &path) : Module(CheckedFile(path)) {}

// path_ is declared before file_, so it is initialised from `file` before `file` is moved from.
Module::Module(CheckedFile file) : path_(file.path()), file_(std::move(file)) {
    const std::string &path = path_;
    std::string error;
    // RTLD_NOW resolves every import here, so a missing one fails the load instead of a later
    // call. RTLD_LOCAL keeps this module's symbols from serving libraries loaded later.
    handle_ = dlopen_checked(file_, RTLD_NOW | RTLD_LOCAL, error);
    if (handle_ == nullptr) throw std::runtime_error("cannot load module " + path + ": " + error);
    mcn_main_ = reinterpret_cast<calfmt_mcn_main_fn>(dlsym(handle_, "mcn_main"));
    tkvercn1_ = reinterpret_cast<calfmt_tkvercn1_fn>(dlsym(handle_, "tkvercn1"));
    // A throwing constructor runs no destructor, so the handle is closed and nulled here; file_ is
    // still destroyed as a built member.
    if (mcn_main_ == nullptr || tkvercn1_ == nullptr) {
        const std::string missing = mcn_main_ == nullptr ? "mcn_main" : "tkvercn1";
        dlclose_checked(handle_);
        handle_ = nullptr;
        throw std::runtime_error("module " + path + " does not export " + missing);
    }
}

Module::~Module() {
    if (handle_ != nullptr) dlclose_checked(handle_);
}

// The source is left with a null handle and null entry points, so its destructor closes nothing
// and bind or version_bytes on it throw logic_error.
Module::Module(Module &&other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      mcn_main_(std::exchange(other.mcn_main_, nullptr)),
      tkvercn1_(std::exchange(other.tkvercn1_, nullptr)),
      image_(std::exchange(other.image_, nullptr)),
      path_(std::move(other.path_)),
      file_(std::move(other.file_)) {}

Module &Module::operator=(Module &&other) noexcept {
    if (this != &other) {
        // The old library is closed first; image_ pointed into it, so it is replaced along with
        // the handle.
        if (handle_ != nullptr) dlclose_checked(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        mcn_main_ = std::exchange(other.mcn_main_, nullptr);
        tkvercn1_ = std::exchange(other.tkvercn1_, nullptr);
        image_ = std::exchange(other.image_, nullptr);
        path_ = std::move(other.path_);
        file_ = std::move(other.file_);
    }
    return *this;
}

// image_ is set only after check_image passes, so a refused block leaves an unbound module
// unbound, or an earlier binding in place.
const calfmt_image_info &Module::bind(Host &host) {
    if (mcn_main_ == nullptr) throw std::logic_error("bind on a moved-from module");
    const calfmt_image_info *image = mcn_main_(host.vector(), nullptr);
    check_image(path_, image);
    image_ = image;
    return *image_;
}

const calfmt_image_info &Module::image_info() const {
    if (image_ == nullptr) throw std::logic_error("module is not bound: call bind first");
    return *image_;
}

const calfmt_module_descriptor &Module::descriptor() const {
    const calfmt_module_descriptor *descriptor = image_info().descriptor;
    if (descriptor == nullptr) throw std::runtime_error("image information has no module descriptor");
    return *descriptor;
}

std::string Module::name() const {
    return std::string(descriptor().name, CALFMT_DESCRIPTOR_NAME_LENGTH);
}

void *Module::call_entry(int32_t request_kind) const {
    const calfmt_entry_fn entry = descriptor().entry;
    if (entry == nullptr) throw std::runtime_error("module descriptor has no entry routine");
    return entry(request_kind);
}

// The name is checked first because only calbasic's entry answers with a routine table, for any
// kind.
calfmt_routine_table *Module::routine_table() const {
    if (name() != "calbasic") throw std::runtime_error("module " + path_ + " has no routine table: it is " + name());
    auto *table = static_cast<calfmt_routine_table *>(call_entry(0));
    if (table == nullptr) return nullptr;
    // Slots are numbered 1..64 as in the header and stored at slot[N - 1]: slot 1 is the word at
    // offset 8. A null table from a failed allocation is returned without this check.
    for (int slot = 1; slot <= CALFMT_BASIC_SLOTS; ++slot) {
        if (table->slot[slot - 1] == nullptr)
            throw std::runtime_error("module " + path_ + ": its routine table has no routine in slot " +
                                     std::to_string(slot));
    }
    return table;
}

calfmt_descriptor_list *Module::descriptor_list() const {
    auto *list = static_cast<calfmt_descriptor_list *>(call_entry(CALFMT_REQUEST_DESCRIPTORS));
    // A null list passes through; a non-null one must count at least one format and point at its
    // descriptors.
    if (list != nullptr && (list->count < 1 || list->descriptor == nullptr))
        throw std::runtime_error("module " + path_ + ": its descriptor list describes no format");
    return list;
}

calfmt_routine_list *Module::routine_list() const {
    auto *list = static_cast<calfmt_routine_list *>(call_entry(CALFMT_REQUEST_ROUTINES));
    // The routine list carries no count, so only the first routine can be checked.
    if (list != nullptr && list->routine[0] == nullptr)
        throw std::runtime_error("module " + path_ + ": its routine list holds no routine");
    return list;
}

std::array<unsigned char, CALFMT_VERSION_BYTES> Module::version_bytes() const {
    if (tkvercn1_ == nullptr) throw std::logic_error("version_bytes on a moved-from module");
    // A guard after the 208 bytes shows a module that writes more.
    unsigned char buffer[CALFMT_VERSION_BYTES + kVersionGuard];
    std::memset(buffer, kVersionGuardByte, sizeof buffer);
    tkvercn1_(buffer);
    for (std::size_t i = CALFMT_VERSION_BYTES; i < sizeof buffer; ++i) {
        if (buffer[i] != kVersionGuardByte)
            throw std::runtime_error("tkvercn1 wrote past its " + std::to_string(CALFMT_VERSION_BYTES) +
                                     " bytes");
    }
    std::array<unsigned char, CALFMT_VERSION_BYTES> bytes;
    std::memcpy(bytes.data(), buffer, bytes.size());
    return bytes;
}

}  // namespace calfmt::host
