#include "tools/calfmt/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace calfmt::cli {
namespace {

namespace fs = std::filesystem;

// The temporary file's name where a signal handler can reach it: an
// interrupt or an exit before the rename removes it, so no half-written
// file is left beside FILE.
char g_temp[4096];
volatile std::sig_atomic_t g_armed = 0;

void remove_temp() {
    if (g_armed) ::unlink(g_temp);
    g_armed = 0;
}

extern "C" void on_signal(int sig) {
    remove_temp();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void arm(const std::string &temp) {
    if (temp.size() >= sizeof g_temp) return;  // mkstemp could not have made it either
    std::memcpy(g_temp, temp.c_str(), temp.size() + 1);
    static const bool registered = [] {
        std::atexit(remove_temp);
        struct sigaction action {};
        action.sa_handler = on_signal;
        sigemptyset(&action.sa_mask);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            struct sigaction old {};
            // A signal ignored when calfmt started (nohup) stays ignored.
            if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) sigaction(sig, &action, nullptr);
        }
        return true;
    }();
    (void)registered;
    g_armed = 1;
}

std::runtime_error failure(const std::string &what, const std::string &path) {
    return std::runtime_error("cannot write " + path + ": " + what + std::strerror(errno));
}

std::runtime_error refusal(const std::string &path, const std::string &why) {
    return std::runtime_error("cannot write " + path + ": " + why);
}

// The permissions a file created by open(2) with 0666 would get.
mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Whether any of `inputs` is the file `st` describes.
bool among(const struct stat &st, const std::vector<std::string> &inputs) {
    for (const std::string &name : inputs) {
        struct stat in {};
        const int got = name == "-" ? ::fstat(0, &in) : ::stat(name.c_str(), &in);
        if (got == 0 && in.st_dev == st.st_dev && in.st_ino == st.st_ino) return true;
    }
    return false;
}

}  // namespace

OutputFile::OutputFile(const std::string &path, const std::vector<std::string> &inputs) : path_(path) {
    struct stat st {};
    bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        // Through a symbolic link the file it names is replaced, and the link
        // kept; a link to nothing, or a loop, names no file to replace.
        if (::stat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) throw refusal(path, "it is a symbolic link to a file that does not exist");
            if (errno == ELOOP) throw refusal(path, "it is a loop of symbolic links");
            throw failure("", path);
        }
        char *resolved = ::realpath(path.c_str(), nullptr);
        if (resolved == nullptr) throw failure("", path);
        path_ = resolved;
        std::free(resolved);
    } else if (!exists && errno != ENOENT) {
        throw failure("", path);
    }
    if (exists && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        throw failure("", path);
    }
    if (exists && !S_ISREG(st.st_mode)) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0) throw failure("", path);
        if (::dup2(fd_, 1) < 0) throw failure("", path);
        return;
    }
    if (exists) {
        // What the user may not write is not replaced either, as sort -o
        // refuses it: the rename alone would only ask the directory.
        if (::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0) throw failure("", path);
        // A new file in its place would part it from its other names, which
        // would keep the old text.
        if (st.st_nlink > 1)
            throw refusal(path, "it has " + std::to_string(st.st_nlink) +
                                    " hard links, and a new file in its place would leave the others with the old "
                                    "text (write elsewhere and copy it over)");
        is_input_ = among(st, inputs);
    }
    const fs::path target(path_);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // A short name, so that a FILE of any name's length has one beside it.
    std::string temp = (dir / ".calfmt-XXXXXX").string();
    fd_ = ::mkstemp(temp.data());
    if (fd_ < 0) throw failure("a temporary file in " + dir.string() + " cannot be made: ", path);
    temp_ = temp;
    arm(temp_);
    if (exists) {
        // The owner and group first: a change of owner clears the set-id bits the mode then sets.
        struct stat made {};
        if (::fstat(fd_, &made) != 0) throw failure("", path);
        if ((made.st_uid != st.st_uid || made.st_gid != st.st_gid) && ::fchown(fd_, st.st_uid, st.st_gid) != 0)
            throw refusal(path, "its owner and group (" + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) +
                                    ") cannot be given to the file that would replace it: " + std::strerror(errno));
    }
    if (::fchmod(fd_, exists ? (st.st_mode & 07777) : new_file_mode()) != 0) throw failure("", path);
    if (::dup2(fd_, 1) < 0) throw failure("", path);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) remove_temp();
}

bool OutputFile::commit(std::string &message) {
    std::fflush(stdout);
    // Standard output is a second descriptor of the same file: closed first,
    // so that the last close, which reports a delayed write error, is ours.
    bool ok = ::close(1) == 0 || errno == EINTR;
    const char *step = "";
    if (ok && !temp_.empty() && ::fsync(fd_) != 0) ok = false;
    if (ok && ::close(fd_) != 0) ok = false;
    fd_ = -1;
    if (ok && !temp_.empty() && ::rename(temp_.c_str(), path_.c_str()) != 0) {
        ok = false;
        step = "cannot replace it: ";
    }
    if (!ok) {
        message = "cannot write " + path_ + ": " + step + std::strerror(errno);
        return false;
    }
    g_armed = 0;
    temp_.clear();
    return true;
}

}  // namespace calfmt::cli
