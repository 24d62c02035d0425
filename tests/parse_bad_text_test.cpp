// Texts the parser must refuse, each with the status that says why, and the
// texts around them it must still read: never a wrong date.
#include <stdexcept>
#include <string>

#include "tests/parse_support.h"

namespace calfmt::test {
namespace {

using parse::Status;


// One row of the table: most rows give only the first four fields, so a refused text expects day 0
// and the parse runs strict and without UTF-8.
struct Case {
    int slot;
    int32_t width;  // 0: from the text
    std::string text;
    Status status;
    double day = 0;  // for ok
    bool lenient = false;
    bool utf8 = false;
};

class ParseBadTextTest : public ::testing::Test {
protected:
    // Builds a parser for a basic slot with the given settings; the missing text defaults to ".".
    parse::Parser parser(int slot, int32_t width, bool lenient = false, bool utf8 = false,
                         std::string_view missing = ".") {
        std::string why;
        calfmt_routine routine = formats.routine(host::basic_slot(slot), why);
        EXPECT_NE(routine, nullptr) << why;
        parse::Settings settings;
        settings.width = width;
        settings.lenient = lenient;
        settings.utf8 = utf8;
        settings.missing = missing;
        return routine_parser(host::basic_slot(slot), routine, settings);
    }

    // The kernel is declared before formats, which is built from it, so it is constructed first.
    HostKernel kernel;
    EveryFormat formats{kernel};
};

// 300 characters, longer than any width, whether the width is given or read from the text.
const std::string kLongLine(300, '7');

TEST_F(ParseBadTextTest, EachTextGivesItsStatus) {
    // Each good text sits among near misses, so that a refused text is never read as some other
    // date.
    const Case cases[] = {
        // The text itself, then what is wrong with its neighbours.
        {3, 10, "07/03/2024", Status::ok, k7Mar2024},
        {3, 10, "07-03-2024", Status::malformed},    // another slot's separator
        {3, 10, "07/03-2024", Status::malformed},
        {3, 10, "7/3/2024", Status::malformed},      // the parts without their zeros
        {3, 10, "07/03/20x4", Status::malformed},
        {3, 10, "O7/03/2024", Status::malformed},    // a letter for a digit
        {3, 10, "32/01/2024", Status::no_such_day},
        {3, 10, "00/01/2024", Status::no_such_day},
        {3, 10, "07/13/2024", Status::no_such_day},
        {3, 10, "30/02/2024", Status::no_such_day},
        {3, 10, "29/02/2023", Status::no_such_day},
        {3, 10, "31/12/1581", Status::no_such_day},  // before the calendar's range
        {3, 10, "07/03/2024x", Status::too_long},
        {3, 10, "07/03/2024 ", Status::too_long},
        {3, 10, kLongLine, Status::too_long},
        {3, 0, kLongLine, Status::too_long},
        {3, 0, "07/03/2024  ", Status::too_long},    // longer than any width: read at the default
        {3, 10, "", Status::empty},
        {3, 10, "     ", Status::empty},
        {3, 10, ".", Status::missing},
        {3, 10, "   .  ", Status::missing},
        {3, 8, "07/03/2024", Status::too_long},
        {3, 8, "07/03/24", Status::ok, k7Mar2024},
        {3, 8, "07/03/2x", Status::malformed},
        {42, 10, "2024-03-07", Status::ok, k7Mar2024},
        {42, 10, "2024-02-30", Status::no_such_day},
        {42, 10, "2024-3-07", Status::malformed},
        {42, 10, "2024/03/07", Status::malformed},
        {42, 10, "1500-03-07", Status::no_such_day},
        {42, 0, "24-03-07", Status::ok, k7Mar2024},  // width 8 from the text
        {7, 8, "07032024", Status::ok, k7Mar2024},
        {7, 8, "07132024", Status::no_such_day},
        {11, 7, "2024366", Status::ok, day_of(2024, 12, 31)},
        {11, 7, "2023366", Status::no_such_day},
        {11, 7, "2023000", Status::no_such_day},
        {28, 2, "13", Status::no_such_day},
        {28, 2, " x", Status::malformed},
        {28, 1, "c", Status::ok, day_of(1950, 12, 1)},  // months past 9 as a letter at width 1
        {28, 1, "D", Status::malformed},
        {31, 1, "5", Status::no_such_day},
        {35, 1, "8", Status::no_such_day},
        {38, 4, "1581", Status::no_such_day},
        {53, 6, "2024Q5", Status::no_such_day},
        {53, 6, "2024Q4", Status::ok, day_of(2024, 10, 1)},
        {53, 6, "2024-4", Status::malformed},
        {60, 8, "2005-III", Status::ok, day_of(2005, 7, 1)},
        {60, 8, "2005-IIV", Status::malformed},
        {60, 8, "2005-VI", Status::malformed},
        {32, 3, " V", Status::malformed},
        {21, 7, "13M2024", Status::no_such_day},
        {21, 7, "12Q2024", Status::malformed},
        // Lenient: blanks around the text and other widths are tried.
        {3, 10, "  07/03/2024  ", Status::ok, k7Mar2024, true},
        {3, 0, " 07/03/24 ", Status::ok, k7Mar2024, true},
        {3, 10, "  07/13/2024  ", Status::no_such_day, 0, true},
        {3, 10, "  07/03/2024x ", Status::too_long, 0, true},
        {3, 10, "  07/03/20x4 ", Status::malformed, 0, true},
        {3, 0, kLongLine, Status::too_long, 0, true},
        // UTF-8 texts: a character beyond Latin-1 or a broken sequence is no text.
        {3, 10, "07/03/2024", Status::ok, k7Mar2024, false, true},
        {3, 10, "07/03/20\xC3\xA9", Status::malformed, 0, false, true},
        {3, 10, "07/03/202\xE2\x82\xAC", Status::malformed, 0, false, true},
        {3, 10, "07/03/202\xC3", Status::malformed, 0, false, true},
    };
    // A fresh parser is made for each row, since slot, width, leniency and UTF-8 differ between
    // rows.
    for (const Case &c : cases) {
        const parse::Result r = parser(c.slot, c.width, c.lenient, c.utf8).parse(c.text);
        // Both statuses are compared as text, so a failure shows them by name.
        EXPECT_EQ(parse::status_text(r.status), std::string(parse::status_text(c.status)))
            << "slot " << c.slot << " width " << c.width << " \"" << c.text << "\"";
        if (c.status == Status::ok) {
            EXPECT_EQ(r.day, c.day) << "slot " << c.slot << " \"" << c.text << "\"";
        } else {
            // A refused text must leave the day at 0.
            EXPECT_EQ(r.day, 0) << "slot " << c.slot << " \"" << c.text << "\": no day for a refused text";
        }
    }
}

// With "NA" as the missing text, " NA " with blanks around it reads as missing, while the default
// "." no longer counts as missing and is malformed.
TEST_F(ParseBadTextTest, MissingTextIsTheCallersOwn) {
    const parse::Parser p = parser(3, 10, false, false, "NA");
    EXPECT_EQ(p.parse(" NA ").status, Status::missing);
    EXPECT_EQ(p.parse(".").status, Status::malformed);
}

// Widths 11 and 1 lie outside slot 3's widths 2 to 10, so building the parser throws before any
// text is read.
TEST_F(ParseBadTextTest, WidthOutsideTheFormatsIsRefusedUpFront) {
    EXPECT_THROW(parser(3, 11), std::invalid_argument);
    EXPECT_THROW(parser(3, 1), std::invalid_argument);
}

}  // namespace
}  // namespace calfmt::test
