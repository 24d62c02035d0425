/* The C API's header as strict C11 with -pedantic -Werror, called from C. */
#include <calfmt/libcalfmt.h>

int calfmt_c11_format_count(void) { return calfmt_format_count(); }

const char *calfmt_c11_error_name(void) { return calfmt_error_name(CALFMT_E_WIDTH); }
