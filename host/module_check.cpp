#include "host/module_check.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace calfmt::host {
namespace {

[[noreturn]] void refuse_file(const std::string &what, const std::string &path, const std::string &why) {
    throw std::runtime_error("cannot load " + what + " " + path + ": " + why);
}

std::string octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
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

namespace {

// What kind of file `mode` is, for the message.
const char *file_kind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "not a plain file";
}

// The ELF checks, through the open descriptor.
void check_elf(const std::string &what, const std::string &path, int fd, uint64_t size) {
    const auto refuse = [&](const std::string &why) { refuse_file(what, path, why); };
    Elf64_Ehdr header{};
    const bool whole_header = read_at(fd, &header, std::min<uint64_t>(size, sizeof header), 0);
    if (!whole_header) refuse(std::string("cannot read it: ") + std::strerror(errno));
    if (size < SELFMAG || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) refuse("not an ELF file");
    if (size < sizeof header) refuse("cut short: " + std::to_string(size) + " bytes, less than its ELF header");
    if (header.e_ident[EI_CLASS] != ELFCLASS64)
        refuse(header.e_ident[EI_CLASS] == ELFCLASS32 ? "a 32-bit ELF file, not 64-bit" : "an ELF file of unknown class");
    if (header.e_ident[EI_DATA] != ELFDATA2LSB) refuse("a big-endian ELF file, not little-endian");
    const uint16_t machine = own_elf_machine();
    if (header.e_machine != machine)
        refuse("built for ELF machine " + std::to_string(header.e_machine) + ", this is machine " +
               std::to_string(machine));
    if (header.e_type != ET_DYN) refuse("not a shared object (ELF type " + std::to_string(header.e_type) + ")");

    if (header.e_phnum == 0) refuse("no program headers");
    if (header.e_phentsize != sizeof(Elf64_Phdr))
        refuse("program header entries of " + std::to_string(header.e_phentsize) + " bytes");
    if (!table_fits(header.e_phoff, header.e_phnum, sizeof(Elf64_Phdr), size))
        refuse("cut short: " + std::to_string(size) + " bytes, its program headers end beyond");
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (!read_at(fd, segments.data(), segments.size() * sizeof(Elf64_Phdr), header.e_phoff))
        refuse("cannot read its program headers");
    for (const Elf64_Phdr &segment : segments) {
        if (!range_fits(segment.p_offset, segment.p_filesz, size))
            refuse("cut short: " + std::to_string(size) + " bytes, a segment at offset " + hex(segment.p_offset) +
                   " ends at " + hex(segment.p_offset + segment.p_filesz));
    }

    // Section headers: not mapped, but a file whose table lies past its end
    // has lost its tail, whatever the segments say.
    if (header.e_shoff != 0) {
        if (header.e_shentsize != sizeof(Elf64_Shdr))
            refuse("section header entries of " + std::to_string(header.e_shentsize) + " bytes");
        const uint64_t sections = header.e_shnum != 0 ? header.e_shnum : 1;  // 0: count held in entry 0
        if (!table_fits(header.e_shoff, sections, sizeof(Elf64_Shdr), size))
            refuse("cut short: " + std::to_string(size) + " bytes, its section headers end beyond");
    }
}

}  // namespace

CheckedFile::CheckedFile(const std::string &path, const std::string &what) : path_(path) {
    const auto refuse = [&](const std::string &why) { refuse_file(what, path, why); };
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) refuse(std::strerror(errno));
    try {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) refuse(std::strerror(errno));
        if (S_ISDIR(info.st_mode)) refuse(std::string("is a directory, not a ") + what + " file");
        if (!S_ISREG(info.st_mode)) refuse(std::string("is not a regular file: it is ") + file_kind(info.st_mode));
        size_ = static_cast<uint64_t>(info.st_size);
        if (size_ == 0) refuse("the file is empty");
        if (size_ > kMaxModuleFileBytes)
            refuse("the file is " + std::to_string(size_) + " bytes, more than a " + what + " may be (" +
                   std::to_string(kMaxModuleFileBytes >> 20) + " MiB)");
        if ((info.st_mode & S_IWOTH) != 0) refuse("anyone may write the file (mode " + octal(info.st_mode) + ")");
        if ((info.st_mode & S_IWGRP) != 0 && info.st_uid != ::geteuid())
            refuse("its group may write the file (mode " + octal(info.st_mode) + ") and it is owned by uid " +
                   std::to_string(info.st_uid) + ", not by this user");
        check_elf(what, path, fd_, size_);
        identity_ = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" + std::to_string(size_) +
                    ":" + std::to_string(info.st_ctim.tv_sec) + "." + std::to_string(info.st_ctim.tv_nsec);
    } catch (...) {
        ::close(fd_);
        fd_ = -1;
        throw;
    }
}

CheckedFile::CheckedFile(int fd, std::string shown, uint64_t size, std::string identity)
    : fd_(fd), path_(std::move(shown)), size_(size), identity_(std::move(identity)) {
    try {
        check_elf("module", path_, fd_, size_);
    } catch (...) {
        ::close(fd_);
        fd_ = -1;
        throw;
    }
}

CheckedFile::~CheckedFile() {
    if (fd_ >= 0) ::close(fd_);
}

CheckedFile::CheckedFile(CheckedFile &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), size_(other.size_),
      identity_(std::move(other.identity_)) {}

CheckedFile &CheckedFile::operator=(CheckedFile &&other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        size_ = other.size_;
        identity_ = std::move(other.identity_);
    }
    return *this;
}

std::string CheckedFile::load_name() const {
    // The dynamic loader matches a name before a file, and a name outlives
    // the descriptor it was made from: a library loaded a second time through
    // "/proc/self/fd/6" keeps that name as one of its own, and a later
    // "/proc/self/fd/6" would hand back that library, whatever file the
    // descriptor then holds. So no name is given twice. The path carries
    // pieces that change nothing in where it leads ("./" for a one bit, "/"
    // for a zero): 64 of them for this copy of the code (a process may hold
    // several, as a test does with libcalfmt beside its own host), told apart
    // by where and when its counter began, then the count of its loads.
    static const uint64_t copy =
        static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&copy)) ^
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    static std::atomic<uint64_t> loads{0};
    std::string name = "/proc/self/fd/";
    for (int bit = 0; bit < 64; ++bit) name += ((copy >> bit) & 1) != 0 ? "./" : "/";
    for (uint64_t n = loads.fetch_add(1, std::memory_order_relaxed) + 1; n != 0; n >>= 1)
        name += (n & 1) != 0 ? "./" : "/";
    return name + std::to_string(fd_);
}

void check_module_file(const std::string &path) { CheckedFile{path}; }

}  // namespace calfmt::host
