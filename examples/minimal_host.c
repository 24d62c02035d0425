/* A minimal calfmt host in plain C: loads calbasic.so, binds it with a host
 * vector that offers every service the format routines call, asks for the
 * routine table and renders day values with one slot at its default width.
 *
 *   minimal_host [MODULE_DIR [SLOT [DAY...]]]
 *
 * Defaults: slot 3 (dd/mm/yyyy), day 23442 (7 March 2024). A DAY that is no
 * number is a missing value. The output is calfmt's for `calfmt -f SLOT DAY`:
 * the same calendar (proleptic Gregorian, day 0 is 1 January 1960, weekday 1
 * is Sunday), English names, "." for a missing value. */
#include <calfmt/calfmt.h>
#include <calfmt/formats.h>

#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef CALFMT_MODULE_DIR
#define CALFMT_MODULE_DIR "."
#endif

/* ---- Calendar services (group 164) ---- */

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
static int is_leap(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

/* The day a value falls in; 0 for a value no calendar places. */
static int place(double day, long *whole) {
    if (!isfinite(day) || fabs(day) > 1e8) return 0;
    *whole = (long)floor(day);
    return 1;
}
static double day_of_month(double day) {
    long z, y, m, d;
    if (!place(day, &z)) return NAN;
    civil_from_days(z, &y, &m, &d);
    return (double)d;
}
static double month(double day) {
    long z, y, m, d;
    if (!place(day, &z)) return NAN;
    civil_from_days(z, &y, &m, &d);
    return (double)m;
}
static double quarter(double day) {
    const double m = month(day);
    return isnan(m) ? NAN : floor((m - 1) / 3) + 1;
}
static double year(double day) {
    long z, y, m, d;
    if (!place(day, &z)) return NAN;
    civil_from_days(z, &y, &m, &d);
    return (double)y;
}
static double weekday(double day) { /* 1 January 1960 was a Friday: 6 */
    long z;
    if (!place(day, &z)) return NAN;
    return (double)(((z + 5) % 7 + 7) % 7 + 1);
}
static double ordinal_date(double day) {
    long z, y, m, d;
    if (!place(day, &z)) return NAN;
    civil_from_days(z, &y, &m, &d);
    return (double)y * 1000.0 + (double)(z - days_from_civil(y, 1, 1) + 1);
}
/* Year, month and day of an ordinal date; all missing for a day 0 or past the year. */
static void split_date(double *year_out, double *month_out, double *day_out, double ordinal) {
    *year_out = *month_out = *day_out = NAN;
    if (!isfinite(ordinal) || fabs(ordinal) > 1e11) return;
    const long whole = (long)floor(ordinal);
    const long y = (long)floor((double)whole / 1000.0), doy = whole - y * 1000;
    if (doy < 1 || doy > 365 + is_leap(y)) return;
    long yy, m, d;
    civil_from_days(days_from_civil(y, 1, 1) + doy - 1, &yy, &m, &d);
    *year_out = (double)yy, *month_out = (double)m, *day_out = (double)d;
}

static const char *const month_names[12] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
static const char *const month_abbrevs[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
static const char *const weekday_names[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

/* The integer part of a number as text, cut to the buffer; empty when missing. */
static void put_number(char *out, size_t size, double value) {
    out[0] = '\0';
    if (isfinite(value) && fabs(value) < 1e18) snprintf(out, size, "%lld", (long long)value);
}
static void date_texts(double m, double d, double y, char *month_name32, char *day_text16, char *year_text8) {
    month_name32[0] = '\0';
    if (m >= 1 && m <= 12 && m == floor(m)) snprintf(month_name32, 32, "%s", month_names[(int)m - 1]);
    put_number(day_text16, 16, d);
    put_number(year_text8, 8, y);
}

/* ---- Kernel services (group 39), the math hook (group 1), the allocator ---- */

static calfmt_status write_missing(calfmt_request *request) { /* "." at the right end */
    if (request->width > 0) {
        memset(request->field, ' ', (size_t)request->width - 1);
        request->field[request->width - 1] = '.';
    }
    request->output_length = request->width;
    return ST_OK;
}
static void report_error(int32_t code, intptr_t zero) { (void)zero; fprintf(stderr, "module error %d\n", code); }
static int math_error(calfmt_math_error *record) { (void)record; return 0; } /* keep the function's answer */
static void *allocate(void *allocator, size_t size, uint32_t flags) {
    (void)allocator, (void)flags;
    return malloc(size > 0 ? size : 1);
}

/* ---- Locale texts: the table of items and the chain that leads to it ---- */

static unsigned char items[CALFMT_LOCALE_ITEMS][16];
static const unsigned char *table[CALFMT_LOCALE_ITEMS];
static void put_item(int item, const char *text) {
    const size_t n = strlen(text);
    items[item][0] = (unsigned char)n;
    memcpy(items[item] + 1, text, n);
}
/* One node: root -> record -> node -> r -> step1 -> step2 -> table. */
static void *root[CALFMT_LOCALE_ROOT_RECORD / 8 + 1], *record[CALFMT_LOCALE_RECORD_NODE / 8 + 1],
    *node[CALFMT_LOCALE_NODE_R / 8 + 1], *r[CALFMT_LOCALE_R_STEP1 / 8 + 1], *step1[CALFMT_LOCALE_STEP2 / 8 + 1],
    *step2[CALFMT_LOCALE_STEP3_TABLE / 8 + 1];
static void *build_locale_chain(void) {
    for (int i = 0; i < CALFMT_LOCALE_ITEMS; ++i) table[i] = items[i]; /* others: empty texts */
    for (int i = 0; i < 12; ++i) put_item(CALFMT_ITEM_MONTH_NAME + 1 + i, month_names[i]);
    for (int i = 0; i < 12; ++i) put_item(CALFMT_ITEM_MONTH_ABBREV + 1 + i, month_abbrevs[i]);
    for (int i = 0; i < 7; ++i) put_item(CALFMT_ITEM_WEEKDAY_NAME + 1 + i, weekday_names[i]);
    root[CALFMT_LOCALE_ROOT_RECORD / 8] = record;
    record[CALFMT_LOCALE_RECORD_NODE / 8] = node;
    node[CALFMT_LOCALE_NODE_R / 8] = r;
    r[CALFMT_LOCALE_R_STEP1 / 8] = step1;
    step1[CALFMT_LOCALE_STEP2 / 8] = step2;
    step2[CALFMT_LOCALE_STEP3_TABLE / 8] = (void *)table;
    return root;
}

/* Routine pointers travel as words; ISO C converts them through memcpy only. */
typedef void (*any_fn)(void);
static void *word(any_fn fn) { void *w; memcpy(&w, &fn, sizeof w); return w; }

int main(int argc, char **argv) {
    const char *dir = argc > 1 ? argv[1] : CALFMT_MODULE_DIR;
    const int slot = argc > 2 ? atoi(argv[2]) : 3;
    if (slot < 1 || slot > CALFMT_BASIC_SLOTS) return fprintf(stderr, "minimal_host: slot 1..64, not %s\n", argv[2]), 2;
    const calfmt_format_info *format = &calfmt_formats[slot - 1];

    /* The host vector and what it points to: groups, marks, allocator, locale chain. */
    static void *calendar[256], *kernel[256], *math[256], *groups[CALFMT_GROUP_COUNT];
    static unsigned char marks[CALFMT_GROUP_COUNT];
    static struct { calfmt_allocate_fn allocate; } allocator;
    static void *vector[CALFMT_HV_SIZE / sizeof(void *)];
    allocator.allocate = allocate;
    calendar[CALFMT_CAL_DAY_OF_MONTH] = word((any_fn)day_of_month);
    calendar[CALFMT_CAL_ORDINAL] = word((any_fn)ordinal_date);
    calendar[CALFMT_CAL_MONTH] = word((any_fn)month);
    calendar[CALFMT_CAL_QUARTER] = word((any_fn)quarter);
    calendar[CALFMT_CAL_WEEKDAY] = word((any_fn)weekday);
    calendar[CALFMT_CAL_DATE_TEXTS] = word((any_fn)date_texts);
    calendar[CALFMT_CAL_YEAR] = word((any_fn)year);
    calendar[CALFMT_CAL_SPLIT] = word((any_fn)split_date);
    kernel[CALFMT_KERNEL_WRITE_MISSING] = word((any_fn)write_missing);
    kernel[CALFMT_KERNEL_REPORT_ERROR] = word((any_fn)report_error);
    math[CALFMT_MATH_ERROR] = word((any_fn)math_error);
    groups[CALFMT_GROUP_CALENDAR] = calendar;
    groups[CALFMT_GROUP_KERNEL] = kernel;
    groups[CALFMT_GROUP_MATH] = math;
    vector[CALFMT_HV_GROUP_TABLE / 8] = groups;
    vector[CALFMT_HV_GROUP_MARKS / 8] = marks;
    vector[CALFMT_HV_LOCALE_ROOT / 8] = build_locale_chain();
    vector[CALFMT_HV_ALLOCATOR / 8] = &allocator;

    char path[4096];
    snprintf(path, sizeof path, "%s/calbasic.so", dir);
    void *module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module == NULL) return fprintf(stderr, "minimal_host: %s\n", dlerror()), 1;
    void *symbol = dlsym(module, "mcn_main");
    calfmt_mcn_main_fn mcn_main;
    memcpy(&mcn_main, &symbol, sizeof mcn_main);
    if (symbol == NULL) return fprintf(stderr, "minimal_host: no mcn_main in %s\n", path), 1;

    /* Bind, find the entry routine through the descriptor, get the table. */
    const calfmt_image_info *info = mcn_main(vector, NULL);
    calfmt_routine_table *routines = info->descriptor->entry(0);
    if (routines == NULL) return fprintf(stderr, "minimal_host: no routine table\n"), 1;

    int failed = 0;
    for (int i = 3; i < argc || i == 3; ++i) {
        char *end = NULL;
        double value = i < argc ? strtod(argv[i], &end) : 23442;
        if (i < argc && (end == argv[i] || *end != '\0')) value = NAN; /* not a number: missing */
        char field[64];
        memset(field, ' ', sizeof field); /* what a routine leaves alone shows as blanks */
        calfmt_request request;
        memset(&request, 0, sizeof request);
        request.width = request.width_copy = format->default_width;
        request.value = &value;
        request.field = field;
        request.flags = CALFMT_FLAG_VALIDATE;
        const calfmt_status status = routines->slot[slot - 1](&request);
        if (status != ST_OK) fprintf(stderr, "minimal_host: %s: status %#x\n", format->name, (unsigned)status);
        printf("%.*s\n", (int)format->default_width, field);
        failed |= status != ST_OK;
    }
    free(routines);
    dlclose(module);
    return failed;
}
