#include "date_part_texts.h"

namespace calfmt {

int fmt_date_part_texts(double, double, double, char *month_name, char *day_text, char *year_text) {
    month_name[0] = day_text[0] = year_text[0] = '\0';
    return 0;
}

}  // namespace calfmt
