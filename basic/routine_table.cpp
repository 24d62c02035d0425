// calbasic's entry routine: a new 520-byte routine table from the host
// allocator on every call, slots 1 to 64 filled, word 0 left as allocated.
#include <calfmt/calfmt.h>

#include "host_services.h"
#include "month_abbrev.h"
#include "numeric_dates.h"
#include "pending.h"
#include "routine_table.h"

namespace calfmt {
namespace {

// Slot N is kSlots[N - 1]. Slots 3 and 9, 11 and 13, 14 and 20, 42 and 45
// hold the same routine.
constexpr calfmt_routine kSlots[CALFMT_BASIC_SLOTS] = {
    /*  1 */ fmt_day_month_abbrev_year,
    /*  2 */ fmt_pending,
    /*  3 */ fmt_day_month_year_slash,
    /*  4 */ fmt_day_month_year_blank,
    /*  5 */ fmt_day_month_year_colon,
    /*  6 */ fmt_day_month_year_dash,
    /*  7 */ fmt_day_month_year_plain,
    /*  8 */ fmt_day_month_year_dot,
    /*  9 */ fmt_day_month_year_slash,
    /* 10 */ fmt_pending,
    /* 11 */ fmt_pending,
    /* 12 */ fmt_pending,
    /* 13 */ fmt_pending,
    /* 14 */ fmt_month_day_year_slash,
    /* 15 */ fmt_month_day_year_blank,
    /* 16 */ fmt_month_day_year_colon,
    /* 17 */ fmt_month_day_year_dash,
    /* 18 */ fmt_month_day_year_plain,
    /* 19 */ fmt_month_day_year_dot,
    /* 20 */ fmt_month_day_year_slash,
    /* 21 */ fmt_pending,
    /* 22 */ fmt_pending,
    /* 23 */ fmt_pending,
    /* 24 */ fmt_pending,
    /* 25 */ fmt_pending,
    /* 26 */ fmt_pending,
    /* 27 */ fmt_pending,
    /* 28 */ fmt_pending,
    /* 29 */ fmt_month_abbrev_year,
    /* 30 */ fmt_pending,
    /* 31 */ fmt_pending,
    /* 32 */ fmt_pending,
    /* 33 */ fmt_pending,
    /* 34 */ fmt_pending,
    /* 35 */ fmt_pending,
    /* 36 */ fmt_pending,
    /* 37 */ fmt_pending,
    /* 38 */ fmt_pending,
    /* 39 */ fmt_pending,
    /* 40 */ fmt_pending,
    /* 41 */ fmt_pending,
    /* 42 */ fmt_year_month_day_dash,
    /* 43 */ fmt_year_month_day_blank,
    /* 44 */ fmt_year_month_day_colon,
    /* 45 */ fmt_year_month_day_dash,
    /* 46 */ fmt_year_month_day_plain,
    /* 47 */ fmt_year_month_day_dot,
    /* 48 */ fmt_year_month_day_slash,
    /* 49 */ fmt_pending,
    /* 50 */ fmt_pending,
    /* 51 */ fmt_pending,
    /* 52 */ fmt_pending,
    /* 53 */ fmt_pending,
    /* 54 */ fmt_pending,
    /* 55 */ fmt_pending,
    /* 56 */ fmt_pending,
    /* 57 */ fmt_pending,
    /* 58 */ fmt_pending,
    /* 59 */ fmt_pending,
    /* 60 */ fmt_pending,
    /* 61 */ fmt_pending,
    /* 62 */ fmt_pending,
    /* 63 */ fmt_pending,
    /* 64 */ fmt_pending,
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
