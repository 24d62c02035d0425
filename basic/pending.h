// Stands in a slot whose format routine has not landed yet, so that no slot
// of the table is ever null.
#pragma once

#include <calfmt/calfmt.h>

namespace calfmt {

// Fills the field with asterisks and answers ST_VALUE_OUT_OF_RANGE.
calfmt_status fmt_pending(calfmt_request *request);

}  // namespace calfmt
