#include "module_copies.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>

namespace calfmt::lib {
namespace {

std::mutex g_mutex;
std::map<std::string, int> g_users;  // files opened by some host, and by how many

// The file's bytes in a fresh memory file; its descriptor.
// Whether someone in the process (a host not made here) has the file open.
bool loaded_elsewhere(const std::string &path) {
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

int copy_to_memory(const std::string &path) {
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    const int out = ::memfd_create("calfmt-module", MFD_CLOEXEC);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        throw std::runtime_error("cannot copy " + path + " for a second formatter: " + std::strerror(error));
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(in);
            ::close(out);
            throw std::runtime_error("cannot read " + path + ": " + std::strerror(error));
        }
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                const int error = errno;
                ::close(in);
                ::close(out);
                throw std::runtime_error("cannot copy " + path + ": " + std::strerror(error));
            }
            done += w;
        }
    }
    ::close(in);
    return out;
}

}  // namespace

ModuleCopy::ModuleCopy(const std::string &path) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    key_ = error ? path : canonical.string();
    bool first = false;
    {
        std::lock_guard lock(g_mutex);
        first = g_users[key_]++ == 0 && !loaded_elsewhere(path);
    }
    try {
        if (first) {
            module_ = std::make_unique<host::Module>(path);
        } else {
            copy_fd_ = copy_to_memory(path);
            module_ = std::make_unique<host::Module>("/proc/self/fd/" + std::to_string(copy_fd_));
        }
    } catch (...) {
        if (copy_fd_ >= 0) ::close(copy_fd_);
        std::lock_guard lock(g_mutex);
        if (--g_users[key_] == 0) g_users.erase(key_);
        throw;
    }
}

ModuleCopy::~ModuleCopy() {
    module_.reset();
    if (copy_fd_ >= 0) ::close(copy_fd_);
    std::lock_guard lock(g_mutex);
    if (--g_users[key_] == 0) g_users.erase(key_);
}

}  // namespace calfmt::lib
