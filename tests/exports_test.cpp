// What the built module files offer the dynamic loader, read straight from
// the ELF file: the two exported names and nothing else, and no run-time
// library beyond libc and libm.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/loader.h"
#include "testing/module_path.h"

namespace calfmt::test {
namespace {

// The three module files every test here opens, each found through testing::module_path.
constexpr const char *kModules[] = {"calbasic", "calstmpw", "calstmpd"};

// One .dynsym entry, kept to what exported() and the C++ check read; defined means st_shndx is not
// SHN_UNDEF.
struct DynamicSymbol {
    std::string name;
    bool defined;
    unsigned char binding;
    unsigned char type;
    unsigned char visibility;
};

// The dynamic symbols and needed libraries of a 64-bit little-endian ELF file.
class ElfFile {
public:
    // Reads the whole file into memory, checks the magic, 64-bit class and little-endian data,
    // then copies every section header; any failure throws runtime_error, which fails the test
    // that built the object.
    explicit ElfFile(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + path);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const auto header = at<Elf64_Ehdr>(0);
        if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
            header.e_ident[EI_DATA] != ELFDATA2LSB)
            throw std::runtime_error(path + " is not a 64-bit little-endian ELF file");
        // Headers are read at e_shoff + i * sizeof(Elf64_Shdr), so any other entry size would
        // misread every header after the first.
        if (header.e_shentsize != sizeof(Elf64_Shdr)) throw std::runtime_error("odd section header size");
        for (std::size_t i = 0; i < header.e_shnum; ++i)
            sections_.push_back(at<Elf64_Shdr>(header.e_shoff + i * sizeof(Elf64_Shdr)));
    }

    // Each SHT_DYNSYM section names its string table through sh_link; sections_.at throws if that
    // index is out of range.
    std::vector<DynamicSymbol> dynamic_symbols() const {
        std::vector<DynamicSymbol> symbols;
        for (const Elf64_Shdr &section : sections_) {
            if (section.sh_type != SHT_DYNSYM) continue;
            const Elf64_Shdr &strings = sections_.at(section.sh_link);
            // The bound drops a partial trailing record: sh_size 100 with 24-byte symbols gives
            // offsets 0, 24, 48 and 72, four records.
            for (std::size_t offset = 0; offset + sizeof(Elf64_Sym) <= section.sh_size; offset += sizeof(Elf64_Sym)) {
                const auto sym = at<Elf64_Sym>(section.sh_offset + offset);
                if (sym.st_name == 0) continue;  // the null symbol
                symbols.push_back({string_at(strings, sym.st_name), sym.st_shndx != SHN_UNDEF,
                                   static_cast<unsigned char>(ELF64_ST_BIND(sym.st_info)),
                                   static_cast<unsigned char>(ELF64_ST_TYPE(sym.st_info)),
                                   static_cast<unsigned char>(ELF64_ST_VISIBILITY(sym.st_other))});
            }
        }
        return symbols;
    }

    // DT_NEEDED names in file order; each d_val is an offset into the string table that sh_link
    // names.
    std::vector<std::string> needed() const {
        std::vector<std::string> names;
        for (const Elf64_Shdr &section : sections_) {
            if (section.sh_type != SHT_DYNAMIC) continue;
            const Elf64_Shdr &strings = sections_.at(section.sh_link);
            for (std::size_t offset = 0; offset + sizeof(Elf64_Dyn) <= section.sh_size; offset += sizeof(Elf64_Dyn)) {
                const auto entry = at<Elf64_Dyn>(section.sh_offset + offset);
                // The dynamic array ends at DT_NULL, and any entries after it are not read.
                if (entry.d_tag == DT_NULL) break;
                if (entry.d_tag == DT_NEEDED) names.push_back(string_at(strings, entry.d_un.d_val));
            }
        }
        return names;
    }

private:
    // A copy, so no record needs to be aligned in the buffer.
    template <class T>
    T at(std::size_t offset) const {
        // Written as a subtraction so offset + sizeof(T) cannot overflow; an offset equal to the
        // file size passes the first test but fails the second.
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T))
            throw std::runtime_error("ELF record past the end of the file");
        T record;
        std::memcpy(&record, bytes_.data() + offset, sizeof record);
        return record;
    }

    // Checks that the index lies inside the table and the table inside the file; strnlen stops at
    // the table's end, so a name without a terminating NUL is cut there instead of read past it.
    std::string string_at(const Elf64_Shdr &strings, std::size_t index) const {
        if (index >= strings.sh_size || strings.sh_offset > bytes_.size() ||
            bytes_.size() - strings.sh_offset < strings.sh_size)
            throw std::runtime_error("string past its table");
        const char *start = bytes_.data() + strings.sh_offset + index;
        return std::string(start, strnlen(start, strings.sh_size - index));
    }

    std::vector<char> bytes_;
    std::vector<Elf64_Shdr> sections_;
};

// A symbol other objects can bind to: defined, global or weak, visible.
bool exported(const DynamicSymbol &s) {
    // Undefined imports and hidden or internal symbols are left out; protected symbols still
    // count, since other objects can bind to them.
    return s.defined && (s.binding == STB_GLOBAL || s.binding == STB_WEAK) &&
           (s.visibility == STV_DEFAULT || s.visibility == STV_PROTECTED);
}

// Every symbol counted by exported() must be a function, and the set of those names must equal the
// two entry names exactly, so an extra or a missing export fails.
TEST(Exports, ExactlyMcnMainAndTkvercn1) {
    for (const char *name : kModules) {
        const ElfFile elf(testing::module_path(name));
        std::set<std::string> names;
        for (const DynamicSymbol &s : elf.dynamic_symbols()) {
            if (!exported(s)) continue;
            names.insert(s.name);
            EXPECT_EQ(s.type, STT_FUNC) << name << ": " << s.name << " is not a function";
        }
        EXPECT_EQ(names, (std::set<std::string>{"mcn_main", "tkvercn1"})) << name;
    }
}

// No C++ run time: nothing mangled and no exception or RTTI support is
// asked of the loader.
TEST(Exports, NoCxxRuntimeSymbolsAreNeeded) {
#ifdef CALFMT_SANITIZED
    GTEST_SKIP() << "sanitizer checks bring C++ type information of their own";
#endif
    for (const char *name : kModules) {
        const ElfFile elf(testing::module_path(name));
        for (const DynamicSymbol &s : elf.dynamic_symbols()) {
            if (s.defined) continue;
            // Mangled names begin with _Z; __cxa_finalize and __cxa_atexit are let through, since
            // libc defines them and C objects can refer to them.
            const bool cxx = s.name.rfind("_Z", 0) == 0 || s.name.rfind("__gxx_", 0) == 0 ||
                             (s.name.rfind("__cxa_", 0) == 0 && s.name != "__cxa_finalize" &&
                              s.name != "__cxa_atexit");
            EXPECT_FALSE(cxx) << name << " needs " << s.name;
        }
    }
}

TEST(Exports, NeedsOnlyLibcAndLibm) {
#ifdef CALFMT_SANITIZED
    GTEST_SKIP() << "sanitizer builds need the sanitizer run times too";
#endif
    // Names are compared exactly as DT_NEEDED spells them, so any other library, such as
    // libstdc++.so.6, fails.
    const std::set<std::string> allowed = {"libc.so.6", "libm.so.6"};
    for (const char *name : kModules) {
        const ElfFile elf(testing::module_path(name));
        const std::vector<std::string> needed = elf.needed();
        // A module that names no library at all is counted as a failure too.
        EXPECT_FALSE(needed.empty()) << name << " names no library at all";
        for (const std::string &library : needed) {
            EXPECT_TRUE(allowed.count(library)) << name << " needs " << library;
        }
    }
}

}  // namespace
}  // namespace calfmt::test
