#include "tools/calfmt/error_report.h"

#include <cstdio>
#include <string>

namespace calfmt::cli {

void ErrorReport::add(std::string_view message) {
    if (listing()) {
        std::string line = "calfmt: ";
        line.append(message);
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    ++count_;
}

void ErrorReport::finish() const {
    if (count_ == 0) return;
    const auto unlisted = count_ > max_listed_ ? count_ - max_listed_ : 0;
    if (unlisted > 0) {
        std::fprintf(stderr, "calfmt: %llu values could not be %s (%llu not listed; --max-errors shows more)\n",
                     static_cast<unsigned long long>(count_), failed_, static_cast<unsigned long long>(unlisted));
    } else {
        std::fprintf(stderr, "calfmt: %llu %s could not be %s\n", static_cast<unsigned long long>(count_),
                     count_ == 1 ? "value" : "values", failed_);
    }
    std::fflush(stderr);
}

}  // namespace calfmt::cli
