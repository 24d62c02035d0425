// calfmt-modules: loads calbasic, calstmpw and calstmpd as a host kernel
// does (from where libcalfmt finds them), binds each one and prints what it
// hands over: its descriptor, its image information and version records,
// and what its entry routine returns.
#include <cstdio>
#include <exception>

#include "lib/module_report.h"

int main() {
    try {
        calfmt::lib::report_modules();
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "calfmt-modules: %s\n", e.what());
        return 1;
    }
}
