// calstmpd's identity and static records: the DTDATE format.
#include "stamp/dtdate.h"
#include "frame/format_lists.h"

CALFMT_DEFINE_SINGLE_FORMAT_MODULE("calstmpd", 0x63616C73746D7064ull /* "calstmpd" */, kDtdateFormat, fmt_dtdate,
                                   "DTDATE date stamps")
