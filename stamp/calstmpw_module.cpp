// calstmpw's identity and static records. Its format lists arrive with its
// format routine; until then the entry routine has nothing to hand over.
#include "image_info.h"

namespace calfmt {
namespace {

void *stmpw_entry(int32_t /*request_kind*/) { return nullptr; }

constexpr auto kDescription = padded<20>("DTWKDATX date stamps");

constexpr ModuleIdentity kIdentity{"calstmpw", stmpw_entry, 0x63616C73746D7077ull /* "calstmpw" */,
                                   "base", kDescription.chars};

}  // namespace
}  // namespace calfmt

CALFMT_DEFINE_MODULE_RECORDS(kIdentity)
