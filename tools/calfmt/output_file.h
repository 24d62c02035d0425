// -o FILE: the output goes to a temporary file beside FILE that is renamed
// over it at the end, so FILE ends up holding the whole output or stays as
// it was. Reading FILE as an input in the same run is safe: it is replaced
// only once everything has been read, and only by a run that succeeded.
#pragma once

#include <string>
#include <vector>

namespace calfmt::cli {

class OutputFile {
public:
    // Checks FILE and creates the temporary file (a short random name in
    // FILE's directory, owned as FILE is, with its mode, or the mode a new
    // file would get) and puts it on standard output, so every mode writes
    // to it as it writes to standard output. A FILE that exists and is not
    // a regular file (a device, a pipe) is written directly. Refused, with
    // std::runtime_error and a message: a FILE the user may not write, one
    // with other hard links, one whose owner and group a new file cannot be
    // given, a symbolic link to nothing or a loop of them. `inputs`: the
    // files the run reads ("-": standard input), to know whether FILE is one.
    OutputFile(const std::string &path, const std::vector<std::string> &inputs);
    // Removes the temporary file unless it was committed.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Whether FILE is also one of the inputs: then only a run that
    // succeeded may replace it.
    bool is_input() const { return is_input_; }

    // Flushes and closes the output and renames it over FILE; false with the
    // reason in `message` (the temporary file is then removed).
    bool commit(std::string &message);

private:
    std::string path_;  // FILE, a symbolic link resolved to what it names
    std::string temp_;  // empty when FILE is written directly
    int fd_ = -1;
    bool is_input_ = false;
};

}  // namespace calfmt::cli
