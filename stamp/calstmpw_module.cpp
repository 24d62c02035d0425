// calstmpw's identity and static records: the DTWKDATX format.
#include "stamp/dtwkdatx.h"
#include "frame/format_lists.h"

CALFMT_DEFINE_SINGLE_FORMAT_MODULE("calstmpw", 0x63616C73746D7077ull /* "calstmpw" */, kDtwkdatxFormat, fmt_dtwkdatx,
                                   "DTWKDATX date stamps")
