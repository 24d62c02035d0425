// calstmpd's identity and static records. Its format lists arrive with its
// format routine; until then the entry routine has nothing to hand over.
#include "image_info.h"

namespace calfmt {
namespace {

void *stmpd_entry(int32_t /*request_kind*/) { return nullptr; }

constexpr auto kDescription = padded<18>("DTDATE date stamps");

constexpr ModuleIdentity kIdentity{"calstmpd", stmpd_entry, 0x63616C73746D7064ull /* "calstmpd" */,
                                   "base", kDescription.chars};

}  // namespace
}  // namespace calfmt

CALFMT_DEFINE_MODULE_RECORDS(kIdentity)
