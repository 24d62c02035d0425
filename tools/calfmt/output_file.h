// -o FILE: the output goes to a temporary file beside FILE that is renamed
// over it at the end, so FILE ends up holding the whole output or stays as
// it was. Reading FILE as an input in the same run is safe: it is replaced
// only once everything has been read.
#pragma once

#include <string>

namespace calfmt::cli {

class OutputFile {
public:
    // Creates the temporary file (mkstemp, in FILE's directory, with the mode
    // FILE has or a new file would get) and puts it on standard output, so
    // every mode writes to it as it writes to standard output. A FILE that
    // exists and is not a regular file (a device, a pipe) is written
    // directly. Throws std::runtime_error with a message on failure.
    explicit OutputFile(const std::string &path);
    // Removes the temporary file unless it was committed.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Flushes and closes the output and renames it over FILE; false with the
    // reason in `message` (the temporary file is then removed).
    bool commit(std::string &message);

private:
    std::string path_;  // FILE, a symbolic link resolved to what it names
    std::string temp_;  // empty when FILE is written directly
    int fd_ = -1;
};

}  // namespace calfmt::cli
