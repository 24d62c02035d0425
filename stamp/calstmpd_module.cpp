// calstmpd's identity and static records: the DTDATE format.
#include "dtdate.h"
#include "format_lists.h"
#include "image_info.h"

namespace calfmt {
namespace {

constexpr calfmt_format_descriptor kDescriptor = make_format_descriptor(kDtdateFormat);

constexpr auto kDescription = padded<18>("DTDATE date stamps");

constexpr ModuleIdentity kIdentity{"calstmpd", single_format_entry<kDescriptor, fmt_dtdate>,
                                   0x63616C73746D7064ull /* "calstmpd" */, "base",
                                   kDescription.chars};

}  // namespace
}  // namespace calfmt

CALFMT_DEFINE_MODULE_RECORDS(kIdentity)
