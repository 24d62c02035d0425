/*
 * Lays out the text dates from their pieces and supplies the host-backed texts source. A row of
 * pieces is written straight to the right end of the field when its text fits and has no blank at
 * either end; otherwise it is written from the left, cut at the field's end, and right-justified.
 * The day-first layout takes that month-first text and moves the day in front, keeping a leading
 * "Weekday, " in place.
 */
#include "layouts/text_date.h"

#include "core/bytes.h"
#include "frame/host_services.h"
#include "layouts/move_day_first.h"
#include "frame/numbers.h"
#include "frame/primitives.h"
#include "frame/request.h"
#include "layouts/split_date.h"

namespace calfmt {
namespace {

// The row of a text date's pieces, [weekday ", "] month [" " day ", " year],
// as far as its band goes; returns how many.
int text_date_row(const TextDate &date, bool weekday, Piece (&row)[7]) {
    int count = 0;
    if (weekday) {
        row[count++] = date.weekday;
        // Without the month, the weekday stands alone, with no comma behind it.
        if (!date.month_shown) return count;
        row[count++] = {", ", 2};
    }
    row[count++] = date.month;
    if (!date.full) return count;
    row[count++] = {" ", 1};
    row[count++] = date.day;
    row[count++] = {", ", 2};
    row[count++] = date.year;
    return count;
}

// The texts are a few characters long: a plain loop beats a library call.
int32_t bounded_length(const char *text, int32_t room) {
    int32_t n = 0;
    while (n < room && text[n] != '\0') ++n;
    return n;
}

}  // namespace

void host_date_part_texts(DatePartTexts &out, LocaleTable, double month, double day, double year) {
    // A buffer the service leaves unwritten then reads as empty, length 0.
    out.month_buffer[0] = out.day_buffer[0] = out.year_buffer[0] = '\0';
    host_date_texts(month, day, year, out.month_buffer, out.day_buffer, out.year_buffer);
    out.month_name = out.month_buffer;
    out.day_text = out.day_buffer;
    out.year_text = out.year_buffer;
    // Counted to one below the buffer's size, so a text that fills its buffer or has no terminator
    // in it loses a character.
    out.month_length = bounded_length(out.month_buffer, int32_t{sizeof out.month_buffer} - 1);
    out.day_length = bounded_length(out.day_buffer, int32_t{sizeof out.day_buffer} - 1);
    out.year_length = bounded_length(out.year_buffer, int32_t{sizeof out.year_buffer} - 1);
}

bool put_pieces_right(const Piece *pieces, int count, char *field, int32_t width) {
    int32_t length = 0;
    for (int i = 0; i < count; ++i) length += pieces[i].length;
    // A positive total also guarantees that both scans below stop on a non-empty piece.
    if (length <= 0 || length > width) return false;
    int first = 0;
    while (pieces[first].length == 0) ++first;
    int last = count - 1;
    while (pieces[last].length == 0) --last;
    // Right-justifying would move a blank at either end, so a direct write would differ from it.
    if (pieces[first].chars[0] == ' ' || pieces[last].chars[pieces[last].length - 1] == ' ') return false;

    char *end = field + width;
    // Written from the last piece backward: "Mar", " ", "7" in width 8 take positions 3 to 7,
    // leaving blanks at 0 to 2.
    for (int i = last; i >= first; --i) {
        end -= pieces[i].length;
        move_bytes(end, pieces[i].chars, static_cast<size_t>(pieces[i].length));
    }
    fill_bytes(field, ' ', static_cast<size_t>(end - field));
    return true;
}

void put_pieces_justified(const Piece *pieces, int count, char *field, int32_t width) {
    if (put_pieces_right(pieces, count, field, width)) return;
    FieldLine line(field, width);
    // Needs count of at least one: the last piece goes through finish, which pads the rest with
    // blanks.
    for (int i = 0; i + 1 < count; ++i) line.put(pieces[i].chars, pieces[i].length);
    line.finish(pieces[count - 1].chars, pieces[count - 1].length);
    justify(field, width, 'R');
}

void FieldLine::finish(const char *text, int32_t length) {
    copy_padded(text, length, field_ + used_, width_ - used_);
    // Marks the field full, so any later put writes nothing.
    used_ = width_;
}

void put_text_date_justified(const TextDate &date, bool weekday, char *field, int32_t width) {
    Piece row[7];
    put_pieces_justified(row, text_date_row(date, weekday, row), field, width);
}

void put_text_date_rewritten(const TextDate &date, bool weekday, char *field, int32_t width) {
    put_text_date_justified(date, weekday, field, width);
    if (!weekday) {
        fmt_move_day_first(field, width);
        return;
    }
    const int32_t comma = find_byte(field, width, ',');
    if (comma < 0) return;
    // The date starts two past the weekday's comma and stops before the last position: with the
    // comma at 7 in width 24 it spans positions 9 to 22, 14 characters.
    const int32_t date_length = width - comma - 3;
    if (date_length > 0) fmt_move_day_first(field + comma + 2, date_length);
    // Only into a blank: text the rewrite left as it was (no day in front of
    // a comma) keeps all its characters.
    if (comma + 2 < width && field[comma + 2] == ' ') {
        std::memmove(field + 1, field, static_cast<size_t>(comma + 2));
        field[0] = ' ';
    }
}

}  // namespace calfmt
