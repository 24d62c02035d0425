// Messages about values that could not be shown, in every mode: the first
// `max_listed` go to stderr as they come, the rest are only counted, and a
// last line gives the count whenever there was any.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace calfmt::cli {

class ErrorReport {
public:
    // `failed`: what befell the values counted ("shown"; "read" for --parse).
    explicit ErrorReport(uint64_t max_listed, const char *failed = "shown") : max_listed_(max_listed), failed_(failed) {}
    ErrorReport(const ErrorReport &) = delete;
    ErrorReport &operator=(const ErrorReport &) = delete;

    // Whether the next value's message is listed; when not, count() it
    // without building the message.
    bool listing() const { return listed_ < max_listed_; }
    // One value that could not be shown: `message` (without "calfmt: " and
    // the newline) goes to stderr while listing; it is counted either way.
    void add(std::string_view message);
    void count() { ++count_; }
    // `n` values that one message about the input said already (a record
    // passed through as it came): counted, never listed one by one.
    void count_said(uint64_t n) {
        count_ += n;
        said_ += n;
    }

    uint64_t errors() const { return count_; }
    // "calfmt: N values could not be shown" (or read; and how many were not listed)
    // when N > 0. Call once, at the end of the run.
    void finish() const;

private:
    uint64_t max_listed_;
    const char *failed_;
    uint64_t count_ = 0;
    uint64_t listed_ = 0;
    uint64_t said_ = 0;
};

// Why the run failed, for the message that says -o's file is left as it
// was: the count of values not shown when there is one, else the first
// other failure noted ("cannot open a.csv: No such file or directory").
void note_failure(const std::string &reason);
std::string failure_reason();

}  // namespace calfmt::cli
