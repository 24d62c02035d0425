#include "move_day_first.h"

namespace calfmt {

int fmt_move_day_first(char * /*text*/, int32_t /*n*/) { return 0; }

}  // namespace calfmt
