// What the loader checks of a module or plugin file before the dynamic
// loader sees it, and the descriptor it then loads through.
//
// dlopen maps a file's loadable segments as its program headers describe
// them; a file cut short is mapped past its end and the first touch of a
// missing page kills the process with SIGBUS. Reading the headers first
// turns a damaged or foreign file into an error the caller can report.
//
// The file is opened once, without blocking (a FIFO under a module's name
// must not hang the open), and everything is checked through that one
// descriptor; the loader then opens /proc/self/fd/N, so the file checked is
// the file loaded even when someone swaps the name in between.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace calfmt::host {

// The largest module or plugin file accepted. The modules are a few hundred
// kilobytes; a bigger file is not one of them, and a private copy of it
// (lib/module_copies.h) would cost that much memory again.
inline constexpr uint64_t kMaxModuleFileBytes = uint64_t{64} << 20;

// The ELF machine this process runs on (e_machine of its own executable).
uint16_t own_elf_machine();

// A module or plugin file, opened and checked. The descriptor stays open
// for as long as this object lives.
class CheckedFile {
public:
    // Opens `path` (O_RDONLY | O_NONBLOCK | O_CLOEXEC) and checks it through
    // the descriptor; throws std::runtime_error "cannot load <what> <path>: <why>"
    // unless it is
    //   - a regular file (a directory, FIFO, socket or device is refused;
    //     a symbolic link counts as the file it leads to),
    //   - of 1 byte .. kMaxModuleFileBytes,
    //   - writable by its owner alone, or by its owner and group when the
    //     running user (effective uid) owns it; a file anyone may write
    //     (o+w) is refused whoever owns it,
    //   - a complete 64-bit little-endian ELF shared object for this machine:
    //     the ELF header, the program headers, every segment's bytes and the
    //     section header table all lie inside the file.
    explicit CheckedFile(const std::string &path, const std::string &what = "module");
    // Takes `fd`, a sealed private copy of a checked file (lib/module_copies.h)
    // shown as `shown` in messages, and runs the ELF checks on its bytes;
    // closes it and throws as above when they fail.
    CheckedFile(int fd, std::string shown, uint64_t size, std::string identity);
    ~CheckedFile();
    CheckedFile(CheckedFile &&other) noexcept;
    CheckedFile &operator=(CheckedFile &&other) noexcept;
    CheckedFile(const CheckedFile &) = delete;
    CheckedFile &operator=(const CheckedFile &) = delete;

    int fd() const { return fd_; }
    const std::string &path() const { return path_; }  // as given, for messages
    uint64_t size() const { return size_; }
    // Device, inode, size and change time: the same file with the same bytes.
    std::string identity() const { return identity_; }

    // A name of "/proc/self/fd/N" for dlopen that this process has never
    // given before (the dynamic loader matches names before files, and a
    // name outlives the descriptor it was made from).
    std::string load_name() const;

private:
    int fd_ = -1;
    std::string path_;
    uint64_t size_ = 0;
    std::string identity_;
};

// CheckedFile without keeping the descriptor: throws as it does.
void check_module_file(const std::string &path);

}  // namespace calfmt::host
