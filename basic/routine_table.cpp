// calbasic's entry routine: a new 520-byte routine table from the host
// allocator on every call, slots 1 to 64 filled, word 0 left as allocated.
#include <calfmt/calfmt.h>

#include "basic/routine_table.h"

#include "frame/host_services.h"
#include "layouts/month_abbrev.h"
#include "basic/routines.h"

namespace calfmt {
namespace {

// Slot N is kSlots[N - 1]. Slots 3 and 9, 11 and 13, 14 and 20, 42 and 45
// hold the same routine.
constexpr calfmt_routine kSlots[CALFMT_BASIC_SLOTS] = {
    /*  1 */ fmt_day_month_abbrev_year,
    /*  2 */ fmt_day_of_month,
    /*  3 */ fmt_day_month_year_slash,
    /*  4 */ fmt_day_month_year_blank,
    /*  5 */ fmt_day_month_year_colon,
    /*  6 */ fmt_day_month_year_dash,
    /*  7 */ fmt_day_month_year_plain,
    /*  8 */ fmt_day_month_year_dot,
    /*  9 */ fmt_day_month_year_slash,
    /* 10 */ fmt_weekday_name,
    /* 11 */ fmt_ordinal_date,
    /* 12 */ fmt_day_of_year,
    /* 13 */ fmt_ordinal_date,
    /* 14 */ fmt_month_day_year_slash,
    /* 15 */ fmt_month_day_year_blank,
    /* 16 */ fmt_month_day_year_colon,
    /* 17 */ fmt_month_day_year_dash,
    /* 18 */ fmt_month_day_year_plain,
    /* 19 */ fmt_month_day_year_dot,
    /* 20 */ fmt_month_day_year_slash,
    /* 21 */ fmt_month_year_m,
    /* 22 */ fmt_month_year_colon,
    /* 23 */ fmt_month_year_dash,
    /* 24 */ fmt_month_year_plain,
    /* 25 */ fmt_month_year_dot,
    /* 26 */ fmt_month_year_slash,
    /* 27 */ fmt_month_name,
    /* 28 */ fmt_month_number,
    /* 29 */ fmt_month_abbrev_year,
    /* 30 */ fmt_era_date,
    /* 31 */ fmt_quarter_number,
    /* 32 */ fmt_quarter_roman,
    /* 33 */ fmt_weekday_date,
    /* 34 */ fmt_weekday_date_day_first,
    /* 35 */ fmt_weekday_number,
    /* 36 */ fmt_word_date,
    /* 37 */ fmt_word_date_day_first,
    /* 38 */ fmt_year_number,
    /* 39 */ fmt_year_month_m,
    /* 40 */ fmt_year_month_colon,
    /* 41 */ fmt_year_month_dash,
    /* 42 */ fmt_year_month_day_dash,
    /* 43 */ fmt_year_month_day_blank,
    /* 44 */ fmt_year_month_day_colon,
    /* 45 */ fmt_year_month_day_dash,
    /* 46 */ fmt_year_month_day_plain,
    /* 47 */ fmt_year_month_day_dot,
    /* 48 */ fmt_year_month_day_slash,
    /* 49 */ fmt_year_month_plain,
    /* 50 */ fmt_year_month_dot,
    /* 51 */ fmt_year_month_slash,
    /* 52 */ fmt_year_month_abbrev,
    /* 53 */ fmt_year_quarter_q,
    /* 54 */ fmt_year_quarter_colon,
    /* 55 */ fmt_year_quarter_dash,
    /* 56 */ fmt_year_quarter_plain,
    /* 57 */ fmt_year_quarter_dot,
    /* 58 */ fmt_year_quarter_roman_q,
    /* 59 */ fmt_year_quarter_roman_colon,
    /* 60 */ fmt_year_quarter_roman_dash,
    /* 61 */ fmt_year_quarter_roman_plain,
    /* 62 */ fmt_year_quarter_roman_dot,
    /* 63 */ fmt_year_quarter_roman_slash,
    /* 64 */ fmt_year_quarter_slash,
};

}  // namespace

void *basic_entry(int32_t /*request_kind*/) {
    // A failed allocation yields null and is not reported.
    auto *table = static_cast<calfmt_routine_table *>(host_allocate(CALFMT_ROUTINE_TABLE_BYTES));
    if (table == nullptr) return nullptr;
    for (int i = 0; i < CALFMT_BASIC_SLOTS; ++i) table->slot[i] = kSlots[i];
    return table;
}

}  // namespace calfmt
