#include "tools/calfmt/error_report.h"

#include <cstdio>
#include <string>

namespace calfmt::cli {
namespace {

std::string g_count_text;    // the closing count, once said
std::string g_first_reason;  // the first other failure

}  // namespace

void ErrorReport::add(std::string_view message) {
    if (listing()) {
        std::string line = "calfmt: ";
        line.append(message);
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);
        ++listed_;
    }
    ++count_;
}

void ErrorReport::finish() const {
    if (count_ == 0) return;
    const std::string counted = std::to_string(count_) + (count_ == 1 ? " value" : " values") + " could not be " + failed_;
    g_count_text = counted;
    const uint64_t unlisted = count_ - listed_ - said_;
    if (unlisted > 0) {
        std::fprintf(stderr, "calfmt: %s (%llu not listed; --max-errors shows more)\n", counted.c_str(),
                     static_cast<unsigned long long>(unlisted));
    } else {
        std::fprintf(stderr, "calfmt: %s\n", counted.c_str());
    }
    std::fflush(stderr);
}

void note_failure(const std::string &reason) {
    if (g_first_reason.empty()) g_first_reason = reason;
}

std::string failure_reason() {
    if (!g_count_text.empty()) return g_count_text;
    return g_first_reason.empty() ? "the run failed" : g_first_reason;
}

}  // namespace calfmt::cli
