/* Built as strict C11 with -pedantic -Werror: the public header must compile
 * for host authors writing C, static assertions included. */
#include <calfmt/calfmt.h>

static calfmt_status pass_through(calfmt_request *request) {
    return request->width > 0 ? ST_OK : ST_WIDTH_TOO_SMALL;
}

calfmt_routine calfmt_header_c11_probe(void) { return pass_through; }
