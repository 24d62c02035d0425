#include "lib/module_copies.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace calfmt::lib {
namespace {

// Never destroyed: a formatter may close after the process's statics are gone.
struct Registry {
    std::mutex mutex;
    std::map<std::string, int> users;  // files in use by some host, and by how many
    // Copies no formatter uses, by file; each is bound again by its next user.
    std::map<std::string, std::vector<std::unique_ptr<host::Module>>> idle;
    std::size_t copies_made = 0;
};

Registry &registry() {
    static Registry *const r = new Registry;
    return *r;
}

// Whether someone in the process (a host not made here) has the file loaded.
// Asked through the checked descriptor: the dynamic loader compares the file
// it opens there with what it has loaded, and the open cannot block.
bool loaded_elsewhere(host::CheckedFile &file) {
    std::string error;
    void *handle = host::dlopen_checked(file, RTLD_NOW | RTLD_NOLOAD, error);
    if (handle == nullptr) return false;
    host::dlclose_checked(handle);
    return true;
}

[[noreturn]] void cannot_copy(const std::string &path, int error) {
    throw std::runtime_error("cannot copy module " + path + " for a second formatter: " + std::strerror(error));
}

// The checked file's bytes in a fresh memory file, sealed against change.
host::CheckedFile sealed_copy(const host::CheckedFile &file) {
    const int out = ::memfd_create("calfmt-module", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (out < 0) cannot_copy(file.path(), errno);
    const auto fail = [&](int error) {
        ::close(out);
        cannot_copy(file.path(), error);
    };
    std::vector<char> buffer(1 << 16);
    uint64_t done = 0;
    while (done < file.size()) {
        const ssize_t n = ::pread(file.fd(), buffer.data(), buffer.size(), static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(errno);
        if (n == 0) fail(ESTALE);  // the file shrank since it was checked
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(out, buffer.data() + written, static_cast<std::size_t>(n - written));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) fail(errno);
            written += w;
        }
        done += static_cast<uint64_t>(n);
    }
    if (::fcntl(out, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) fail(errno);
    return host::CheckedFile(out, file.path(), done, file.identity());
}

}  // namespace

ModuleCopy::ModuleCopy(const std::string &path) {
    host::CheckedFile file(path);
    key_ = file.identity();
    bool first = false;
    {
        std::lock_guard lock(registry().mutex);
        first = registry().users[key_]++ == 0 && !loaded_elsewhere(file);
        if (!first) {
            copy_ = true;
            auto idle = registry().idle.find(key_);
            if (idle != registry().idle.end() && !idle->second.empty()) {
                module_ = std::move(idle->second.back());
                idle->second.pop_back();
                return;
            }
        }
    }
    try {
        if (first) {
            module_ = std::make_unique<host::Module>(std::move(file));
        } else {
            module_ = std::make_unique<host::Module>(sealed_copy(file));
            std::lock_guard lock(registry().mutex);
            ++registry().copies_made;
        }
    } catch (...) {
        std::lock_guard lock(registry().mutex);
        if (--registry().users[key_] == 0) registry().users.erase(key_);
        throw;
    }
}

ModuleCopy::~ModuleCopy() {
    std::lock_guard lock(registry().mutex);
    if (copy_ && module_) registry().idle[key_].push_back(std::move(module_));
    module_.reset();
    if (--registry().users[key_] == 0) registry().users.erase(key_);
}

std::size_t ModuleCopy::copies_made() {
    std::lock_guard lock(registry().mutex);
    return registry().copies_made;
}

}  // namespace calfmt::lib
