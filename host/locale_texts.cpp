/*
 * Builds the English month names, three-letter abbreviations and Sunday-first weekday names once,
 * on the first call, and returns that same object on every call.
 */
#include "host/locale_texts.h"

namespace calfmt::host {

const LocaleTexts &english_texts() {
    static const LocaleTexts texts{
        {"January", "February", "March", "April", "May", "June", "July", "August", "September",
         "October", "November", "December"},
        {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"},
        {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    };
    return texts;
}

}  // namespace calfmt::host
