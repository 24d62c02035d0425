/* A library planted where calfmt must not look (the current folder, a
 * relative $CALFMT_MODULES): its constructor leaves a mark in the file
 * $CALFMT_DECOY_MARK names, so a test sees whether it was ever loaded. */
#include <stdio.h>
#include <stdlib.h>

__attribute__((constructor)) static void leave_mark(void) {
    const char *mark = getenv("CALFMT_DECOY_MARK");
    if (mark == NULL) return;
    FILE *file = fopen(mark, "w");
    if (file != NULL) {
        fputs("loaded\n", file);
        fclose(file);
    }
}
