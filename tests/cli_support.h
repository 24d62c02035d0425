// calfmt run as a process, as a user runs it: the arguments, standard input
// from a string, and what came out on each stream with the exit status.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs calfmt with `args` in a child whose streams `redirect` sets up (false:
// the child gives up with 127); returns the exit status, 128 + the signal
// for a child a signal ended.
template <class Redirect>
int run_calfmt(const std::vector<std::string> &args, Redirect redirect) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!redirect()) _exit(127);
        std::vector<char *> argv{const_cast<char *>(CALFMT_TOOL)};
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(CALFMT_TOOL, argv.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

// calfmt with `args`, `input` on stdin; files carry the streams, so outputs
// of any size need no pipe handling.
inline Outcome calfmt(const std::vector<std::string> &args, const std::string &input = "") {
    static int serial = 0;
    const fs::path dir = fs::temp_directory_path() /
                         ("calfmt_cli_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
    fs::create_directories(dir);
    std::ofstream(dir / "in", std::ios::binary) << input;
    Outcome r;
    r.status = run_calfmt(args, [&] {
        return std::freopen((dir / "in").c_str(), "rb", stdin) != nullptr &&
               std::freopen((dir / "out").c_str(), "wb", stdout) != nullptr &&
               std::freopen((dir / "err").c_str(), "wb", stderr) != nullptr;
    });
    r.out = read_file(dir / "out");
    r.err = read_file(dir / "err");
    fs::remove_all(dir);
    return r;
}

inline std::string describe(const std::vector<std::string> &args) {
    std::string text = "calfmt";
    for (const std::string &a : args) text += " '" + a + "'";
    return text;
}

// One run of calfmt in a table of cases: its arguments, its standard input,
// and what it must write and return.
struct Case {
    std::vector<std::string> args;
    std::string in, out, err;
    int status;
};

inline void run_cases(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        const Outcome r = calfmt(c.args, c.in);
        EXPECT_EQ(r.out, c.out) << describe(c.args) << " on \"" << c.in << "\"";
        EXPECT_EQ(r.err, c.err) << describe(c.args) << " on \"" << c.in << "\"";
        EXPECT_EQ(r.status, c.status) << describe(c.args) << " on \"" << c.in << "\"";
    }
}

}  // namespace
