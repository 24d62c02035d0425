// calbasic's identity and static records.
#include "frame/image_info.h"
#include "basic/routine_table.h"

namespace calfmt {
namespace {

// The description reaches the identity record through its chars member.
constexpr auto kDescription = padded<311>(
    "calbasic: calendar formats for day values counted from 1 January 1960: dates in digits in "
    "three orders with five separators or none, dates with month abbreviations, single calendar "
    "parts, month, year and quarter forms with Roman quarters, weekday and month names, dates in "
    "words, and Japanese era dates.");

// Pairs the module name with its entry routine basic_entry and a 64-bit code that, as its comment
// shows, spells the same name.
constexpr ModuleIdentity kIdentity{"calbasic", basic_entry, 0x63616C6261736963ull /* "calbasic" */,
                                   "sup", kDescription.chars};

}  // namespace
}  // namespace calfmt

CALFMT_DEFINE_MODULE_RECORDS(kIdentity)
