/* A minimal calfmt host in plain C: loads calbasic.so, binds it with a host
 * vector, asks for its routine table and renders one day value.
 *
 *   minimal_host [MODULE_DIR [SLOT [DAY]]]    (defaults: slot 3, day 23442 = 7 March 2024)
 *
 * The host provides what slot 3 (dd/mm/yyyy) needs: the ordinal-date and
 * date-split services, the missing-value writer and an allocator. It has no
 * locale table, so formats with names render without them. */
#include <calfmt/calfmt.h>

#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef CALFMT_MODULE_DIR
#define CALFMT_MODULE_DIR "."
#endif

/* Days since 1 January 1960 of a Gregorian date, and back. */
static long days_from_civil(long y, long m, long d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468 + 3653;
}
static void civil_from_days(long z, long *y, long *m, long *d) {
    z += 719468 - 3653;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = yoe + era * 400 + (*m <= 2);
}

/* 164/9: year * 1000 + day of year. */
static double ordinal_date(double day) {
    if (!isfinite(day) || fabs(day) > 1e8) return NAN;
    long y, m, d;
    civil_from_days((long)floor(day), &y, &m, &d);
    return y * 1000.0 + (double)((long)floor(day) - days_from_civil(y, 1, 1) + 1);
}
/* 164/21: year, month and day of an ordinal date. */
static void split_date(double *year, double *month, double *day, double ordinal) {
    *year = *month = *day = NAN;
    if (!isfinite(ordinal) || fabs(ordinal) > 1e11) return;
    const long y = (long)floor(ordinal / 1000), doy = (long)ordinal - y * 1000;
    long yy, m, d;
    civil_from_days(days_from_civil(y, 1, 1) + doy - 1, &yy, &m, &d);
    *year = (double)yy, *month = (double)m, *day = (double)d;
}
/* 39/186: "." at the right end of the field. */
static calfmt_status write_missing(calfmt_request *request) {
    if (request->width > 0) {
        memset(request->field, ' ', (size_t)request->width - 1);
        request->field[request->width - 1] = '.';
    }
    request->output_length = request->width;
    return ST_OK;
}
static void report_error(int32_t code, intptr_t zero) { (void)zero; fprintf(stderr, "module error %d\n", code); }
static void *allocate(void *allocator, size_t size, uint32_t flags) { (void)allocator, (void)flags; return calloc(1, size); }

/* Routine pointers travel as words; ISO C converts them through memcpy only. */
typedef void (*any_fn)(void);
static void *word(any_fn fn) { void *w; memcpy(&w, &fn, sizeof w); return w; }

int main(int argc, char **argv) {
    const char *dir = argc > 1 ? argv[1] : CALFMT_MODULE_DIR;
    const int slot = argc > 2 ? atoi(argv[2]) : 3;
    double value = argc > 3 ? atof(argv[3]) : 23442;
    if (slot < 1 || slot > CALFMT_BASIC_SLOTS) return fprintf(stderr, "slot 1..64\n"), 2;

    /* The host vector and what it points to: groups, marks, allocator. */
    static void *calendar[256], *kernel[256], *groups[CALFMT_GROUP_COUNT];
    static unsigned char marks[CALFMT_GROUP_COUNT];
    static struct { calfmt_allocate_fn allocate; } allocator;
    allocator.allocate = allocate;
    static void *vector[CALFMT_HV_SIZE / sizeof(void *)]; /* zero: no locale chain */
    calendar[CALFMT_CAL_ORDINAL] = word((any_fn)ordinal_date);
    calendar[CALFMT_CAL_SPLIT] = word((any_fn)split_date);
    kernel[CALFMT_KERNEL_WRITE_MISSING] = word((any_fn)write_missing);
    kernel[CALFMT_KERNEL_REPORT_ERROR] = word((any_fn)report_error);
    groups[CALFMT_GROUP_CALENDAR] = calendar;
    groups[CALFMT_GROUP_KERNEL] = kernel;
    vector[CALFMT_HV_GROUP_TABLE / 8] = groups;
    vector[CALFMT_HV_GROUP_MARKS / 8] = marks;
    vector[CALFMT_HV_ALLOCATOR / 8] = &allocator;

    char path[4096];
    snprintf(path, sizeof path, "%s/calbasic.so", dir);
    void *module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module == NULL) return fprintf(stderr, "%s\n", dlerror()), 1;
    void *symbol = dlsym(module, "mcn_main");
    calfmt_mcn_main_fn mcn_main;
    memcpy(&mcn_main, &symbol, sizeof mcn_main);
    if (symbol == NULL) return fprintf(stderr, "no mcn_main in %s\n", path), 1;

    /* Bind, find the entry routine through the descriptor, get the table. */
    const calfmt_image_info *info = mcn_main(vector, NULL);
    calfmt_routine_table *table = info->descriptor->entry(0);
    if (table == NULL) return fprintf(stderr, "no routine table\n"), 1;

    char field[10];
    calfmt_request request;
    memset(&request, 0, sizeof request);
    request.width = request.width_copy = (int32_t)sizeof field;
    request.value = &value;
    request.field = field;
    request.flags = CALFMT_FLAG_VALIDATE;
    const calfmt_status status = table->slot[slot - 1](&request);
    printf("%.*s\n", request.output_length, field);
    free(table);
    dlclose(module);
    return status == ST_OK ? 0 : 1;
}
