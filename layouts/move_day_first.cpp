#include "layouts/move_day_first.h"

#include <cstring>

#include "frame/primitives.h"

namespace calfmt {
void fmt_move_day_first(char *text, int32_t n) {
    const int32_t comma = find_byte(text, n, ',');
    if (comma < 0) return;
    int32_t lead = 0;
    while (text[lead] == ' ') ++lead;
    // With nothing in front of the comma there is no day to move: the text
    // (a host's missing-value text, say) stays as it is.
    if (comma == lead) return;
    justify(text, n, 'L');
    const int32_t k = comma - lead;

    // The day is the one or two characters in front of the comma; what
    // stands before it is the month with its trailing blank.
    const int32_t day_length = k >= 2 && text[k - 2] != ' ' ? 2 : 1;
    const int32_t before = k - day_length;
    const char day[2] = {text[before], text[k - 1]};
    char tail[kDayFirstTailRoom];
    const int32_t after = k + 2;
    copy_padded(after < n ? text + after : nullptr, n - after, tail, kDayFirstTailRoom);

    // Day, blank, month: k + 1 characters, ending where the comma stood.
    std::memmove(text + day_length + 1, text, static_cast<size_t>(before));
    std::memcpy(text, day, static_cast<size_t>(day_length));
    text[day_length] = ' ';
    copy_padded(tail, kDayFirstTailRoom, text + k + 1, n - k - 1);
    justify(text, n, 'R');
}

}  // namespace calfmt
