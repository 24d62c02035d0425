#include "era_date.h"

#include "pending.h"

namespace calfmt {

calfmt_status fmt_era_date(calfmt_request *request) { return fmt_pending(request); }

}  // namespace calfmt
