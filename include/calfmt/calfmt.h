/*
 * calfmt: the records and numbers a host kernel needs to load and drive the
 * calendar formatting modules (calbasic.so, calstmpw.so, calstmpd.so).
 *
 * Plain C11 and C++; every record carries static assertions on its offsets and
 * size, so a host compiled against this header reads the modules byte for byte.
 * All numbers are little-endian, pointers and words are 8 bytes.
 */
#ifndef CALFMT_CALFMT_H
#define CALFMT_CALFMT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define CALFMT_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
extern "C" {
#else
#define CALFMT_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* ---- Statuses: 0 is success, every error has the top bit set. ---------- */

typedef uint32_t calfmt_status;

#define ST_OK                 0x00000000u
#define ST_FIELD_OVERFLOW     0x8000200Du /* a number does not fit its positions */
#define ST_WIDTH_TOO_SMALL    0x80002027u
#define ST_WIDTH_TOO_LARGE    0x80002028u
#define ST_DECIMALS_TOO_SMALL 0x80002029u
#define ST_DECIMALS_TOO_LARGE 0x8000202Au
#define ST_INVALID_DATE       0x8001D814u
#define ST_VALUE_OUT_OF_RANGE 0x8001D815u
#define ST_NEGATIVE_YEAR      0x8001D818u

/* ---- Format request: lent by the host for one call of a routine. ------- */

#define CALFMT_FLAG_VALIDATE 0x01u /* check width and decimals before rendering */

typedef struct calfmt_request {
    int32_t width;          /* 0x00 field width in characters */
    int32_t decimals;       /* 0x04 only validated by the date routines */
    double *value;          /* 0x08 days (or seconds) since 1 January 1960 */
    void *reserved_10;      /* 0x10 not used by the modules */
    char *field;            /* 0x18 output field of `width` bytes, not terminated */
    int32_t width_copy;     /* 0x20 not read; a nested request carries the width here */
    int32_t output_length;  /* 0x24 set by the routine */
    uint8_t reserved_28[16];/* 0x28 */
    uint8_t flags;          /* 0x38 bit 0: validate */
    uint8_t reserved_39[23];/* 0x39 up to the 80 bytes of a nested request */
} calfmt_request;

CALFMT_STATIC_ASSERT(offsetof(calfmt_request, width) == 0x00, "request.width");
CALFMT_STATIC_ASSERT(offsetof(calfmt_request, decimals) == 0x04, "request.decimals");
CALFMT_STATIC_ASSERT(offsetof(calfmt_request, value) == 0x08, "request.value");
CALFMT_STATIC_ASSERT(offsetof(calfmt_request, reserved_10) == 0x10, "request.reserved_10");
CALFMT_STATIC_ASSERT(offsetof(calfmt_request, field) == 0x18, "request.field");
CALFMT_STATIC_ASSERT(offsetof(calfmt_request, width_copy) == 0x20, "request.width_copy");
CALFMT_STATIC_ASSERT(offsetof(calfmt_request, output_length) == 0x24, "request.output_length");
CALFMT_STATIC_ASSERT(offsetof(calfmt_request, reserved_28) == 0x28, "request.reserved_28");
CALFMT_STATIC_ASSERT(offsetof(calfmt_request, flags) == 0x38, "request.flags");
CALFMT_STATIC_ASSERT(offsetof(calfmt_request, reserved_39) == 0x39, "request.reserved_39");
CALFMT_STATIC_ASSERT(sizeof(calfmt_request) == 80, "request size");

/* Every format routine: one request in, one status out. */
typedef calfmt_status (*calfmt_routine)(calfmt_request *request);

/* ---- Host vector: the words a module reads. ---------------------------- */

#define CALFMT_HV_GROUP_TABLE   0x000 /* pointer per group number -> routine pointers */
#define CALFMT_HV_GROUP_MARKS   0x008 /* byte per group number, set to 1 before a call */
#define CALFMT_HV_LOCALE_ROOT   0x020 /* root record of the locale chain */
#define CALFMT_HV_ALLOCATOR     0x050 /* allocator object; its first word allocates */
#define CALFMT_HV_LOCALE_GUARD  0x2F8 /* must be zero for the locale chain to be walked */
#define CALFMT_HV_SIZE          0x300

/* The locale chain: root[0x110] -> record; record[0x18] -> first node;
 * node[0x18] -> r; r[0x30][0x78][0x70] -> text table; next node = r[0x08]. */
#define CALFMT_LOCALE_ROOT_RECORD 0x110
#define CALFMT_LOCALE_RECORD_NODE 0x018
#define CALFMT_LOCALE_NODE_R      0x018
#define CALFMT_LOCALE_R_NEXT      0x008
#define CALFMT_LOCALE_R_STEP1     0x030
#define CALFMT_LOCALE_STEP2       0x078
#define CALFMT_LOCALE_STEP3_TABLE 0x070

/* Locale text table: pointers indexed by item; an item is a length byte and
 * that many characters, unterminated. */
#define CALFMT_ITEM_MONTH_NAME    89  /* + month 1..12 */
#define CALFMT_ITEM_MONTH_ABBREV  101 /* + month 1..12; first three characters used */
#define CALFMT_ITEM_WEEKDAY_NAME  113 /* + weekday 1..7, 1 = Sunday in the production host */
#define CALFMT_LOCALE_ITEMS       121 /* items 0..120 */

/* Allocation: allocate(allocator object, size, flags). */
#define CALFMT_ALLOC_FLAGS 0x2006u
typedef void *(*calfmt_allocate_fn)(void *allocator, size_t size, uint32_t flags);

/* ---- Host services: group / routine numbers and their signatures. ------ */

#define CALFMT_GROUP_CALENDAR 164
#define CALFMT_CAL_DAY_OF_MONTH 5  /* double(day)              -> 1..31           */
#define CALFMT_CAL_ORDINAL      9  /* double(day)              -> year*1000 + doy */
#define CALFMT_CAL_MONTH        13 /* double(day)              -> 1..12           */
#define CALFMT_CAL_QUARTER      14 /* double(day)              -> 1..4            */
#define CALFMT_CAL_WEEKDAY      18 /* double(day)              -> 1..7            */
#define CALFMT_CAL_DATE_TEXTS   19 /* (month, day, year, char[32], char[16], char[8]) */
#define CALFMT_CAL_YEAR         20 /* double(day)              -> year            */
#define CALFMT_CAL_SPLIT        21 /* (double *y, *m, *d, double ordinal)         */

#define CALFMT_GROUP_KERNEL 39
#define CALFMT_KERNEL_REPORT_ERROR   4   /* (int32 code, 0) */
#define CALFMT_KERNEL_WRITE_MISSING  186 /* status(request) */
#define CALFMT_ERROR_ALLOCATION      1016

#define CALFMT_GROUP_MATH 1
#define CALFMT_MATH_ERROR 2 /* int(calfmt_math_error *) */

#define CALFMT_GROUP_COUNT 256 /* groups 0..255 */

typedef double (*calfmt_calendar_fn)(double day);
typedef void (*calfmt_split_fn)(double *year, double *month, double *day, double ordinal);
typedef void (*calfmt_date_texts_fn)(double month, double day, double year,
                                     char *month_name32, char *day_text16, char *year_text8);
typedef calfmt_status (*calfmt_write_missing_fn)(calfmt_request *request);
typedef void (*calfmt_report_error_fn)(int32_t code, intptr_t zero);

typedef struct calfmt_math_error {
    int32_t kind;       /* 0x00 */
    int32_t reserved;   /* 0x04 */
    const char *name;   /* 0x08 function name */
    double arg1;        /* 0x10 */
    double arg2;        /* 0x18 */
    double result;      /* 0x20 returned by the math function as left here */
} calfmt_math_error;
typedef int (*calfmt_math_error_fn)(calfmt_math_error *record);

CALFMT_STATIC_ASSERT(offsetof(calfmt_math_error, kind) == 0x00, "math_error.kind");
CALFMT_STATIC_ASSERT(offsetof(calfmt_math_error, name) == 0x08, "math_error.name");
CALFMT_STATIC_ASSERT(offsetof(calfmt_math_error, arg1) == 0x10, "math_error.arg1");
CALFMT_STATIC_ASSERT(offsetof(calfmt_math_error, arg2) == 0x18, "math_error.arg2");
CALFMT_STATIC_ASSERT(offsetof(calfmt_math_error, result) == 0x20, "math_error.result");
CALFMT_STATIC_ASSERT(sizeof(calfmt_math_error) == 0x28, "math_error size");

/* ---- Module records. --------------------------------------------------- */

/* Entry routine found through the module descriptor. calbasic ignores the
 * request kind and returns its routine table; the single-format modules
 * answer kind 1 with a descriptor list and kind 2 with a routine list. */
typedef void *(*calfmt_entry_fn)(int32_t request_kind);

#define CALFMT_DESCRIPTOR_MAGIC 0xFFFF0000u
#define CALFMT_DESCRIPTOR_NAME_LENGTH 8

typedef struct calfmt_module_descriptor {
    uint32_t magic;            /* 0x00 0xFFFF0000 */
    uint32_t word_04;          /* 0x04 0x400 */
    uint32_t word_08;          /* 0x08 0x400 */
    char name[8];              /* 0x0C module name, no terminator */
    uint32_t zero_14;          /* 0x14 */
    calfmt_entry_fn entry;     /* 0x18 */
    uint32_t word_20;          /* 0x20 1 */
    uint32_t word_24;          /* 0x24 0x25D3 */
    uint64_t module_number;    /* 0x28 particular to each module */
} calfmt_module_descriptor;

CALFMT_STATIC_ASSERT(offsetof(calfmt_module_descriptor, magic) == 0x00, "descriptor.magic");
CALFMT_STATIC_ASSERT(offsetof(calfmt_module_descriptor, word_04) == 0x04, "descriptor.word_04");
CALFMT_STATIC_ASSERT(offsetof(calfmt_module_descriptor, word_08) == 0x08, "descriptor.word_08");
CALFMT_STATIC_ASSERT(offsetof(calfmt_module_descriptor, name) == 0x0C, "descriptor.name");
CALFMT_STATIC_ASSERT(offsetof(calfmt_module_descriptor, zero_14) == 0x14, "descriptor.zero_14");
CALFMT_STATIC_ASSERT(offsetof(calfmt_module_descriptor, entry) == 0x18, "descriptor.entry");
CALFMT_STATIC_ASSERT(offsetof(calfmt_module_descriptor, word_20) == 0x20, "descriptor.word_20");
CALFMT_STATIC_ASSERT(offsetof(calfmt_module_descriptor, word_24) == 0x24, "descriptor.word_24");
CALFMT_STATIC_ASSERT(offsetof(calfmt_module_descriptor, module_number) == 0x28, "descriptor.module_number");
CALFMT_STATIC_ASSERT(sizeof(calfmt_module_descriptor) == 48, "descriptor size");

/* The 17 version record words, in order. */
typedef struct calfmt_version_records {
    const char *release_text;      /* 0x00 18 characters */
    const char *build_tree_label;  /* 0x08 30 characters */
    const char *empty_1;           /* 0x10 "" */
    uint64_t build_time;           /* 0x18 seconds since 1970-01-01 00:00 UTC */
    const char *base;              /* 0x20 "base" */
    const char *label_8;           /* 0x28 8 characters */
    const char *kind;              /* 0x30 "sup" in calbasic, "base" otherwise */
    const char *label_19;          /* 0x38 19 characters */
    const char *empty_2;           /* 0x40 "" */
    const char *version;           /* 0x48 "version" */
    const char *separator;         /* 0x50 "::" */
    const char *empty_3;           /* 0x58 "" */
    const char *hotfix;            /* 0x60 key and 39 blanks, 65 characters */
    const char *description;       /* 0x68 311 / 20 / 18 characters */
    const char *image_description; /* 0x70 key and 40 blanks, 65 characters */
    const char *label_5;           /* 0x78 5 characters, the same in every module */
    const char *build_time_text;   /* 0x80 28 characters, "Www Mmm dd hh:mm:ss ZZZ yyyy" */
} calfmt_version_records;

CALFMT_STATIC_ASSERT(offsetof(calfmt_version_records, release_text) == 0x00, "versions.release_text");
CALFMT_STATIC_ASSERT(offsetof(calfmt_version_records, build_tree_label) == 0x08, "versions.build_tree_label");
CALFMT_STATIC_ASSERT(offsetof(calfmt_version_records, empty_1) == 0x10, "versions.empty_1");
CALFMT_STATIC_ASSERT(offsetof(calfmt_version_records, build_time) == 0x18, "versions.build_time");
CALFMT_STATIC_ASSERT(offsetof(calfmt_version_records, base) == 0x20, "versions.base");
CALFMT_STATIC_ASSERT(offsetof(calfmt_version_records, label_8) == 0x28, "versions.label_8");
CALFMT_STATIC_ASSERT(offsetof(calfmt_version_records, kind) == 0x30, "versions.kind");
CALFMT_STATIC_ASSERT(offsetof(calfmt_version_records, label_19) == 0x38, "versions.label_19");
CALFMT_STATIC_ASSERT(offsetof(calfmt_version_records, empty_2) == 0x40, "versions.empty_2");
CALFMT_STATIC_ASSERT(offsetof(calfmt_version_records, version) == 0x48, "versions.version");
CALFMT_STATIC_ASSERT(offsetof(calfmt_version_records, separator) == 0x50, "versions.separator");
CALFMT_STATIC_ASSERT(offsetof(calfmt_version_records, empty_3) == 0x58, "versions.empty_3");
CALFMT_STATIC_ASSERT(offsetof(calfmt_version_records, hotfix) == 0x60, "versions.hotfix");
CALFMT_STATIC_ASSERT(offsetof(calfmt_version_records, description) == 0x68, "versions.description");
CALFMT_STATIC_ASSERT(offsetof(calfmt_version_records, image_description) == 0x70, "versions.image_description");
CALFMT_STATIC_ASSERT(offsetof(calfmt_version_records, label_5) == 0x78, "versions.label_5");
CALFMT_STATIC_ASSERT(offsetof(calfmt_version_records, build_time_text) == 0x80, "versions.build_time_text");
CALFMT_STATIC_ASSERT(sizeof(calfmt_version_records) == 136, "versions size");

#define CALFMT_IMAGE_MARKER "TAV_Image_Information="
#define CALFMT_IMAGE_MAGIC 0xB0BDEBEDu
#define CALFMT_VERSION_BYTES 208 /* what tkvercn1 copies: the records and 9 zero words */

typedef struct calfmt_image_info {
    char marker[24];                          /* 0x00 marker, its zero and one more */
    uint32_t magic;                           /* 0x18 0xB0BDEBED */
    uint32_t word_1c;                         /* 0x1C 8 */
    char release_short[6];                    /* 0x20 "d.dd", zero-filled */
    char release_id[20];                      /* 0x26 16 characters, zero-filled */
    char build_date[30];                      /* 0x3A "Mmm dd yyyy", zero-filled */
    const void *self_at_70;                   /* 0x58 points to offset 0x70 here */
    const char *legal_notice;                 /* 0x60 88 characters, leading blank */
    char text_001[8];                         /* 0x68 "001", zero-filled */
    const calfmt_module_descriptor *descriptor; /* 0x70 */
    uint64_t zero_78;                         /* 0x78 */
    calfmt_version_records versions;          /* 0x80 */
    uint64_t zero_108[9];                     /* 0x108 */
} calfmt_image_info;

CALFMT_STATIC_ASSERT(offsetof(calfmt_image_info, marker) == 0x00, "image.marker");
CALFMT_STATIC_ASSERT(offsetof(calfmt_image_info, magic) == 0x18, "image.magic");
CALFMT_STATIC_ASSERT(offsetof(calfmt_image_info, word_1c) == 0x1C, "image.word_1c");
CALFMT_STATIC_ASSERT(offsetof(calfmt_image_info, release_short) == 0x20, "image.release_short");
CALFMT_STATIC_ASSERT(offsetof(calfmt_image_info, release_id) == 0x26, "image.release_id");
CALFMT_STATIC_ASSERT(offsetof(calfmt_image_info, build_date) == 0x3A, "image.build_date");
CALFMT_STATIC_ASSERT(offsetof(calfmt_image_info, self_at_70) == 0x58, "image.self_at_70");
CALFMT_STATIC_ASSERT(offsetof(calfmt_image_info, legal_notice) == 0x60, "image.legal_notice");
CALFMT_STATIC_ASSERT(offsetof(calfmt_image_info, text_001) == 0x68, "image.text_001");
CALFMT_STATIC_ASSERT(offsetof(calfmt_image_info, descriptor) == 0x70, "image.descriptor");
CALFMT_STATIC_ASSERT(offsetof(calfmt_image_info, zero_78) == 0x78, "image.zero_78");
CALFMT_STATIC_ASSERT(offsetof(calfmt_image_info, versions) == 0x80, "image.versions");
CALFMT_STATIC_ASSERT(offsetof(calfmt_image_info, zero_108) == 0x108, "image.zero_108");
CALFMT_STATIC_ASSERT(sizeof(calfmt_image_info) == 336, "image size");

/* Exported by every module. */
typedef const calfmt_image_info *(*calfmt_mcn_main_fn)(void *host_vector, void *unused);
typedef int (*calfmt_tkvercn1_fn)(void *buffer /* at least 208 bytes */);

/* ---- calbasic's routine table: word 0 untouched, slots 1..64. ---------- */

#define CALFMT_BASIC_SLOTS 64
#define CALFMT_ROUTINE_TABLE_BYTES 520

typedef struct calfmt_routine_table {
    uint64_t word_0;                         /* 0x000 left as the allocator gave it */
    calfmt_routine slot[CALFMT_BASIC_SLOTS]; /* 0x008 slot N at offset 8 * N */
} calfmt_routine_table;

CALFMT_STATIC_ASSERT(offsetof(calfmt_routine_table, word_0) == 0x000, "table.word_0");
CALFMT_STATIC_ASSERT(offsetof(calfmt_routine_table, slot) == 0x008, "table.slot");
CALFMT_STATIC_ASSERT(sizeof(calfmt_routine_table) == CALFMT_ROUTINE_TABLE_BYTES, "table size");

/* ---- Single-format modules: format descriptor and the two lists. ------- */

typedef struct calfmt_format_descriptor {
    char name[38];         /* 0x00 upper case, zero-filled */
    uint16_t min_width;    /* 0x26 */
    uint16_t max_width;    /* 0x28 */
    uint16_t default_width;/* 0x2A */
    uint32_t word_2c;      /* 0x2C 1 */
    uint64_t zero_30;      /* 0x30 */
} calfmt_format_descriptor;

CALFMT_STATIC_ASSERT(offsetof(calfmt_format_descriptor, name) == 0x00, "format.name");
CALFMT_STATIC_ASSERT(offsetof(calfmt_format_descriptor, min_width) == 0x26, "format.min_width");
CALFMT_STATIC_ASSERT(offsetof(calfmt_format_descriptor, max_width) == 0x28, "format.max_width");
CALFMT_STATIC_ASSERT(offsetof(calfmt_format_descriptor, default_width) == 0x2A, "format.default_width");
CALFMT_STATIC_ASSERT(offsetof(calfmt_format_descriptor, word_2c) == 0x2C, "format.word_2c");
CALFMT_STATIC_ASSERT(offsetof(calfmt_format_descriptor, zero_30) == 0x30, "format.zero_30");
CALFMT_STATIC_ASSERT(sizeof(calfmt_format_descriptor) == 56, "format size");

#define CALFMT_REQUEST_DESCRIPTORS 1
#define CALFMT_REQUEST_ROUTINES 2

typedef struct calfmt_descriptor_list {
    int32_t count;                                  /* 0x00 */
    uint32_t not_written;                           /* 0x04 */
    const calfmt_format_descriptor *descriptor;     /* 0x08 */
} calfmt_descriptor_list;

CALFMT_STATIC_ASSERT(offsetof(calfmt_descriptor_list, count) == 0x00, "dlist.count");
CALFMT_STATIC_ASSERT(offsetof(calfmt_descriptor_list, not_written) == 0x04, "dlist.not_written");
CALFMT_STATIC_ASSERT(offsetof(calfmt_descriptor_list, descriptor) == 0x08, "dlist.descriptor");
CALFMT_STATIC_ASSERT(sizeof(calfmt_descriptor_list) == 16, "dlist size");

/* Routine list: word 0 not written, words 1..count routines (8 + 8 * count bytes). */
typedef struct calfmt_routine_list {
    uint64_t word_0;               /* 0x00 */
    calfmt_routine routine[1];     /* 0x08 */
} calfmt_routine_list;

CALFMT_STATIC_ASSERT(offsetof(calfmt_routine_list, word_0) == 0x00, "rlist.word_0");
CALFMT_STATIC_ASSERT(offsetof(calfmt_routine_list, routine) == 0x08, "rlist.routine");
CALFMT_STATIC_ASSERT(sizeof(calfmt_routine_list) == 16, "rlist size");

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* CALFMT_CALFMT_H */
