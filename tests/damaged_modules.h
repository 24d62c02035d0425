// Damaged and foreign module files, made from the built modules in a fresh
// directory: what a user's module folder holds after a cut download, a
// copy over the wrong name or a build for another machine.
#pragma once

#include <dlfcn.h>
#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <calfmt/calfmt.h>

// Free of the host's headers, so calfmt's process tests (which call a
// function named calfmt) can include it too.
namespace module_copies {

namespace fs = std::filesystem;

using Bytes = std::vector<char>;

inline Bytes file_bytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where the tests find the built modules: $CALFMT_MODULES, as the test runner sets it.
inline fs::path built_module(const std::string &name) {
    const char *dir = std::getenv("CALFMT_MODULES");
    if (dir == nullptr) throw std::runtime_error("CALFMT_MODULES is not set");
    return fs::path(dir) / (name + ".so");
}

inline Bytes module_bytes(const std::string &name) { return file_bytes(built_module(name)); }

inline Bytes cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// `bytes` with `value` little-endian at `offset` (`size` bytes).
inline Bytes patched(Bytes bytes, std::size_t offset, unsigned value, std::size_t size = 1) {
    for (std::size_t i = 0; i < size; ++i) bytes.at(offset + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// `bytes` with every `from` replaced by `to` (same length).
inline Bytes replaced(Bytes bytes, std::string_view from, std::string_view to) {
    if (from.size() != to.size()) throw std::logic_error("replaced: lengths differ");
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), from.begin(), from.end())) != bytes.end();)
        at = std::copy(to.begin(), to.end(), at);
    return bytes;
}

// The shared object that holds the C library's cos: an ELF file for this
// machine that is no calfmt module.
inline Bytes libm_bytes() {
    Dl_info info{};
    double (*fn)(double) = &::cos;
    if (dladdr(reinterpret_cast<void *>(fn), &info) == 0 || info.dli_fname == nullptr) return {};
    return file_bytes(info.dli_fname);
}

// How a case puts its calbasic.so in place.
using Maker = std::function<void(const fs::path &file)>;

inline Maker write(std::function<Bytes()> bytes) {
    return [bytes](const fs::path &file) {
        const Bytes b = bytes();
        std::ofstream(file, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
    };
}

struct Damage {
    const char *name;
    Maker make;
    const char *says;  // part of the loader's message
};

inline void PrintTo(const Damage &damage, std::ostream *out) { *out << damage.name; }

// Every way a calbasic.so can be wrong, with what the loader says of it.
inline std::vector<Damage> damaged_modules() {
    const auto basic = [] { return module_bytes("calbasic"); };
    return {
        {"cut_at_5000_bytes", write([=] { return cut(basic(), 5000); }), "cut short: 5000 bytes, a segment"},
        {"cut_at_64_bytes", write([=] { return cut(basic(), 64); }), "its program headers end beyond"},
        {"cut_inside_elf_header", write([=] { return cut(basic(), 40); }), "less than its ELF header"},
        {"cut_before_section_headers", write([=] { const Bytes b = basic(); return cut(b, b.size() - 1); }),
         "its section headers end beyond"},
        {"empty", write([] { return Bytes{}; }), "the file is empty"},
        {"text_file", write([] { const std::string t = "calbasic\n"; return Bytes(t.begin(), t.end()); }),
         "not an ELF file"},
        {"directory", [](const fs::path &file) { fs::create_directory(file); }, "is a directory"},
        {"fifo", [](const fs::path &file) { ::mkfifo(file.c_str(), 0600); }, "is not a regular file: it is a FIFO"},
        {"symlink_to_fifo",
         [](const fs::path &file) {
             const fs::path fifo = file.parent_path() / "pipe";
             ::mkfifo(fifo.c_str(), 0600);
             fs::create_symlink(fifo, file);
         },
         "is not a regular file: it is a FIFO"},
        // A valid module padded to 4 GiB (sparse: no disk is written).
        {"padded_to_4_gib",
         [=](const fs::path &file) {
             write(basic)(file);
             fs::resize_file(file, uintmax_t{4} << 30);
         },
         "the file is 4294967296 bytes, more than a module may be (64 MiB)"},
        {"anyone_may_write",
         [=](const fs::path &file) {
             write(basic)(file);
             fs::permissions(file, fs::perms::others_write, fs::perm_options::add);
         },
         "anyone may write the file"},
        {"absent", [](const fs::path &) {}, "No such file"},
        {"elf_32_bit", write([=] { return patched(basic(), EI_CLASS, ELFCLASS32); }), "32-bit"},
        {"big_endian", write([=] { return patched(basic(), EI_DATA, ELFDATA2MSB); }), "big-endian"},
        {"other_machine", write([=] { return patched(basic(), offsetof(Elf64_Ehdr, e_machine), EM_S390, 2); }),
         "built for ELF machine 22"},
        {"executable_not_shared_object", write([=] { return patched(basic(), offsetof(Elf64_Ehdr, e_type), ET_EXEC, 2); }),
         "not a shared object"},
        {"another_module", write([] { return module_bytes("calstmpw"); }), "holds calstmpw, not calbasic"},
        {"other_library", write(libm_bytes), "does not export mcn_main"},
        {"image_without_marker", write([=] { return replaced(basic(), CALFMT_IMAGE_MARKER, "TAV_Image_Informatiom="); }),
         "its image information has no marker"},
        {"unknown_module_name", write([=] { return replaced(basic(), "calbasic", "calbXsic"); }),
         "it names itself \"calbXsic\""},
    };
}

// A fresh directory with the three built modules, removed at the end.
class ModuleFolder {
public:
    ModuleFolder() {
        char name[] = "/tmp/calfmt_modules_XXXXXX";
        if (::mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir_ = name;
        // A constructor that throws runs no destructor: the folder goes here.
        try {
            for (const char *module : {"calbasic", "calstmpw", "calstmpd"})
                fs::copy_file(built_module(module), dir_ / (std::string(module) + ".so"));
        } catch (...) {
            std::error_code ignored;
            fs::remove_all(dir_, ignored);
            throw;
        }
    }
    ~ModuleFolder() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    ModuleFolder(const ModuleFolder &) = delete;
    ModuleFolder &operator=(const ModuleFolder &) = delete;

    const fs::path &dir() const { return dir_; }
    // Replaces calbasic.so by what `make` puts there; returns its path.
    fs::path damage_calbasic(const Maker &make) const {
        const fs::path file = dir_ / "calbasic.so";
        fs::remove(file);
        make(file);
        return file;
    }

private:
    fs::path dir_;
};

}  // namespace module_copies
