// The texts of a date and the pieces a text date is written from: where the
// month name, day and year texts come from, the pieces' writers (from the
// left and cut, or straight to the right end), and the composed text of the
// common case. What text_date.h lays out.
#pragma once

#include <calfmt/calfmt.h>

#include <cstdint>
#include <cstring>

#include "core/bytes.h"
#include "frame/host_services.h"

namespace calfmt {

// The three texts of a date as a texts source left them: each text and its
// length, in the source's buffers below or in the host's locale texts.
struct DatePartTexts {
    const char *month_name = nullptr;
    const char *day_text = nullptr;
    const char *year_text = nullptr;
    int32_t month_length = 0;
    int32_t day_length = 0;
    int32_t year_length = 0;
    char month_buffer[32];
    char day_buffer[16];
    char year_buffer[8];
};

// Gives the month name, day text and year text of a date: calbasic builds
// them from the locale table the routine walked to, the DTWKDATX module asks
// the host's date-texts service.
using DatePartTextsFn = void (*)(DatePartTexts &out, LocaleTable table, double month, double day,
                                 double year);

// The texts source that asks the host's date-texts service (DTWKDATX's):
// the texts as the service writes them, each cut inside its buffer (a text
// that filled its buffer loses its last character). The table is not read.
void host_date_part_texts(DatePartTexts &out, LocaleTable table, double month, double day, double year);

// The short form of a name: its first three characters, or all it has.
inline int32_t short_form(int32_t length) { return length < 3 ? length : 3; }

// Writes a text into a field from its left edge, never past its end.
class FieldLine {
public:
    FieldLine(char *field, int32_t width) : field_(field), width_(width > 0 ? width : 0) {}

    void put(const char *text, int32_t length) {
        const int32_t room = width_ - used_;
        const int32_t n = length < room ? length : room;
        if (n <= 0) return;
        std::memcpy(field_ + used_, text, static_cast<size_t>(n));
        used_ += n;
    }

    // The last text, cut at the field's end, and blanks behind it.
    void finish(const char *text, int32_t length);

private:
    char *field_;
    int32_t width_;
    int32_t used_ = 0;
};

// A piece of a text and its length.
struct Piece {
    const char *chars;
    int32_t length;
};

// Writes the pieces one after another at the right end of the field, blanks
// in front, when they fit it and the text they make starts and ends with a
// character other than a blank: the field is then exactly what writing them
// from the left and right-justifying would give. Otherwise writes nothing
// and returns false.
bool put_pieces_right(const Piece *pieces, int count, char *field, int32_t width);

// Writes the pieces (at least one) from the field's left edge, cut at its
// end, then right-justifies the text.
void put_pieces_justified(const Piece *pieces, int count, char *field, int32_t width);

inline bool holds(const Piece &piece, char c) { return holds_byte(piece.chars, piece.length, c); }

// A day of one or two characters holds neither a blank nor a comma (its
// first and last characters are all it has).
inline bool plain_day(const Piece &day) {
    const char first = day.chars[0], last = day.chars[day.length - 1];
    return first != ' ' && first != ',' && last != ' ' && last != ',';
}

// A text date composed left to right before it goes into the field: a name
// by one move of its length, the separators, the day and the year by moves
// of a fixed size from their buffers (the spare bytes behind the text are
// overwritten by the next piece or never shown). The names are at most 31
// characters, the day at most 15 and the year at most 7 (their buffers').
class ComposedText {
public:
    // Two names, the day, the year, five separators and the spare bytes of
    // the last fixed-size move.
    using Buffer = char[128];
    // The characters go to a buffer outside the object, so the compiler keeps
    // the length in a register rather than reloading it after every store.
    explicit ComposedText(Buffer &buffer) : text_(buffer) {}

    void put(const Piece &piece) {
        move_name(text_ + length_, piece.chars, static_cast<size_t>(piece.length));
        length_ += piece.length;
    }
    void put_comma() {
        std::memcpy(text_ + length_, ", ", 2);
        length_ += 2;
    }
    void put_blank() { text_[length_++] = ' '; }
    // The day text, from its buffer.
    void put_day(const DatePartTexts &parts) {
        std::memcpy(text_ + length_, parts.day_buffer, sizeof parts.day_buffer);
        length_ += parts.day_length;
    }
    // The last `shown` characters of the year text, from its buffer.
    void put_year(const DatePartTexts &parts, int32_t shown) {
        char year[2 * sizeof parts.year_buffer];
        std::memcpy(year, parts.year_buffer, sizeof parts.year_buffer);
        std::memcpy(text_ + length_, year + (parts.year_length - shown), sizeof parts.year_buffer);
        length_ += shown;
    }

    // The day-first tail both day-first dates end in: "7 March 2024".
    [[gnu::always_inline]] void put_day_month_year(const DatePartTexts &parts, const Piece &month, int32_t year_shown) {
        put_day(parts);
        put_blank();
        put(month);
        put_blank();
        put_year(parts, year_shown);
    }

    // The text at the right end of the field, blanks in front, when it fits
    // and starts and ends with a character other than a blank: what
    // put_pieces_right gives for the same pieces. Otherwise nothing is
    // written and false returned.
    [[gnu::always_inline]] bool put_right(char *field, int32_t width) const {
        if (length_ <= 0 || length_ > width || text_[0] == ' ' || text_[length_ - 1] == ' ') return false;
        // The whole field first: its width, unlike the text's length, is the
        // same from call to call, so the fill takes no branch the predictor misses.
        fill_bytes(field, ' ', static_cast<size_t>(width));
        move_bytes(field + (width - length_), text_, static_cast<size_t>(length_));
        return true;
    }

private:
    char *text_;
    int32_t length_ = 0;
};

}  // namespace calfmt
