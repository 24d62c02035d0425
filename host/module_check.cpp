#include "module_check.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace calfmt::host {
namespace {

[[noreturn]] void refuse(const std::string &path, const std::string &why) {
    throw std::runtime_error("cannot load module " + path + ": " + why);
}

// Closes the descriptor on every way out.
struct File {
    int fd;
    ~File() {
        if (fd >= 0) ::close(fd);
    }
};

// `size` bytes at `offset`, or false when the file ends before.
bool read_at(int fd, void *out, std::size_t size, uint64_t offset) {
    auto *bytes = static_cast<unsigned char *>(out);
    while (size > 0) {
        const ssize_t n = ::pread(fd, bytes, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

// Whether `count` entries of `entry` bytes from `offset` end within `file_size`,
// without overflow for any header values.
bool table_fits(uint64_t offset, uint64_t count, uint64_t entry, uint64_t file_size) {
    if (offset > file_size) return false;
    return count == 0 || entry <= (file_size - offset) / count;
}

bool range_fits(uint64_t offset, uint64_t size, uint64_t file_size) {
    return offset <= file_size && size <= file_size - offset;
}

std::string hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%#llx", static_cast<unsigned long long>(value));
    return text;
}

uint16_t compiled_machine() {
#if defined(__x86_64__)
    return EM_X86_64;
#elif defined(__aarch64__)
    return EM_AARCH64;
#elif defined(__riscv)
    return EM_RISCV;
#elif defined(__powerpc64__)
    return EM_PPC64;
#else
    return EM_NONE;
#endif
}

}  // namespace

uint16_t own_elf_machine() {
    static const uint16_t machine = [] {
        if (compiled_machine() != EM_NONE) return compiled_machine();
        // Another machine: ask the running executable.
        Elf64_Ehdr header{};
        File self{::open("/proc/self/exe", O_RDONLY | O_CLOEXEC)};
        if (self.fd >= 0 && read_at(self.fd, &header, sizeof header, 0)) return header.e_machine;
        return uint16_t{EM_NONE};
    }();
    return machine;
}

void check_module_file(const std::string &path) {
    // O_NONBLOCK: a FIFO under a module's name must not hang the open.
    File file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) refuse(path, std::strerror(errno));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) refuse(path, std::strerror(errno));
    if (S_ISDIR(info.st_mode)) refuse(path, "is a directory, not a module file");
    if (!S_ISREG(info.st_mode)) refuse(path, "is not a regular file");
    const auto size = static_cast<uint64_t>(info.st_size);
    if (size == 0) refuse(path, "the file is empty");

    Elf64_Ehdr header{};
    const bool whole_header = read_at(file.fd, &header, std::min<uint64_t>(size, sizeof header), 0);
    if (!whole_header) refuse(path, std::string("cannot read it: ") + std::strerror(errno));
    if (size < SELFMAG || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        refuse(path, "not an ELF file");
    if (size < sizeof header)
        refuse(path, "cut short: " + std::to_string(size) + " bytes, less than its ELF header");
    if (header.e_ident[EI_CLASS] != ELFCLASS64)
        refuse(path, header.e_ident[EI_CLASS] == ELFCLASS32 ? "a 32-bit ELF file, not 64-bit"
                                                            : "an ELF file of unknown class");
    if (header.e_ident[EI_DATA] != ELFDATA2LSB) refuse(path, "a big-endian ELF file, not little-endian");
    const uint16_t machine = own_elf_machine();
    if (header.e_machine != machine)
        refuse(path, "built for ELF machine " + std::to_string(header.e_machine) + ", this is machine " +
                         std::to_string(machine));
    if (header.e_type != ET_DYN) refuse(path, "not a shared object (ELF type " + std::to_string(header.e_type) + ")");

    if (header.e_phnum == 0) refuse(path, "no program headers");
    if (header.e_phentsize != sizeof(Elf64_Phdr))
        refuse(path, "program header entries of " + std::to_string(header.e_phentsize) + " bytes");
    if (!table_fits(header.e_phoff, header.e_phnum, sizeof(Elf64_Phdr), size))
        refuse(path, "cut short: " + std::to_string(size) + " bytes, its program headers end beyond");
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (!read_at(file.fd, segments.data(), segments.size() * sizeof(Elf64_Phdr), header.e_phoff))
        refuse(path, "cannot read its program headers");
    for (const Elf64_Phdr &segment : segments) {
        if (!range_fits(segment.p_offset, segment.p_filesz, size))
            refuse(path, "cut short: " + std::to_string(size) + " bytes, a segment at offset " +
                             hex(segment.p_offset) + " ends at " + hex(segment.p_offset + segment.p_filesz));
    }

    // Section headers: not mapped, but a file whose table lies past its end
    // has lost its tail, whatever the segments say.
    if (header.e_shoff != 0) {
        if (header.e_shentsize != sizeof(Elf64_Shdr))
            refuse(path, "section header entries of " + std::to_string(header.e_shentsize) + " bytes");
        const uint64_t sections = header.e_shnum != 0 ? header.e_shnum : 1;  // 0: count held in entry 0
        if (!table_fits(header.e_shoff, sections, sizeof(Elf64_Shdr), size))
            refuse(path, "cut short: " + std::to_string(size) + " bytes, its section headers end beyond");
    }
}

}  // namespace calfmt::host
