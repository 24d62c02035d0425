// What each module hands its host, printed on standard output (calfmt-modules).
#pragma once

namespace calfmt::lib {

// Binds calbasic, calstmpw and calstmpd to a host of their own and prints
// each one's descriptor, image information, version records and a few
// fields from its entry routine. Throws std::exception for a module that
// does not load or bind.
void report_modules();

}  // namespace calfmt::lib
