// Where libcalfmt (and so calfmt and the Python package) finds the modules
// and the ICU plugin: the one place, the one set of rules.
//
// A file is only ever taken from a place someone chose:
//   1. a path the caller gave (--modules, calfmt_options.module_dir and
//      .icu_plugin); a relative one is made absolute against the current
//      folder at that moment, and shown so in every message;
//   2. the environment: $CALFMT_MODULES (the module folder) and
//      $CALFMT_ICU_PLUGIN (the plugin file), absolute paths only: a relative
//      one is refused, since it would mean whatever folder a program happens
//      to run in;
//   3. beside the code itself (calfmt, or libcalfmt.so; code_place.h, told
//      by the kernel, never by argv[0]);
//   4. the install tree, relative to the code's own folder (bin/../lib/calfmt
//      and bin/../libexec/calfmt/calfmt-icu.so as installed), so a moved
//      install keeps working;
//   5. the build tree, only for code that runs from inside it (code_place.h);
//   6. the install prefix set when the library was built.
// The first place that holds the file is taken; a file there that cannot be
// loaded is an error naming it (host/module_check.h), never a reason to look
// further. The current folder is never looked in.
#pragma once

#include <string>

namespace calfmt::lib {

// The folder that holds the three modules (absolute). Empty when none
// holds calbasic.so or $CALFMT_MODULES is relative; `looked` then says
// where it was looked for, or why the setting was refused. `option_name`
// names `option` in messages ("--modules", "module_dir").
std::string find_module_dir(const std::string &option, const std::string &option_name, std::string &looked);

// The ICU plugin file (absolute), by the same rules; empty with `looked`
// saying where it was looked for.
std::string find_icu_plugin(const std::string &option, const std::string &option_name, std::string &looked);

}  // namespace calfmt::lib
