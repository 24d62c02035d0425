// The names of the statuses a format routine returns, for messages and reports.
#pragma once

#include <calfmt/calfmt.h>

#include <string>

namespace calfmt::host {

// One of the statuses a format routine returns: any but ST_FIELD_OVERFLOW,
// whose asterisks never reach a routine's status.
bool is_routine_status(calfmt_status status);

// Status as its name ("ST_OK", ...) or in hex.
std::string status_name(calfmt_status status);

}  // namespace calfmt::host
