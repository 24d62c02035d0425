// calstmpw's identity and static records: the DTWKDATX format.
#include "dtwkdatx.h"
#include "format_lists.h"
#include "image_info.h"

namespace calfmt {
namespace {

constexpr calfmt_format_descriptor kDescriptor = make_format_descriptor(kDtwkdatxFormat);

constexpr auto kDescription = padded<20>("DTWKDATX date stamps");

constexpr ModuleIdentity kIdentity{"calstmpw", single_format_entry<kDescriptor, fmt_dtwkdatx>,
                                   0x63616C73746D7077ull /* "calstmpw" */, "base",
                                   kDescription.chars};

}  // namespace
}  // namespace calfmt

CALFMT_DEFINE_MODULE_RECORDS(kIdentity)
