// calfmt run as a process, as a user runs it: arguments, every input kind,
// batch mode with and without fields, errors and exit statuses, a locale
// other than English, and a million lines checked against a computation of
// their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "host/char_code.h"
#include "tests/cli_support.h"

namespace {

TEST(Cli, RendersValuesOfEveryKind) {
    // This local Case hides the Case from cli_support.h inside this test. It has no input or
    // stderr fields because every value comes as an operand.
    struct Case {
        std::vector<std::string> args;
        const char *out;
        int status;
    };
    // A row exits 1 whenever any of its values fails, even where something is still printed. An
    // example is the five-digit years that the field's end cuts. Day numbers count from 01/01/1960
    // as day 0, so -1 is 31/12/1959 and 23442 is 07/03/2024.
    const Case cases[] = {
        {{"-f", "3", "2024-03-07"}, "07/03/2024\n", 0},
        {{"-f", "3", "23442"}, "07/03/2024\n", 0},                       // a number is a day value
        {{"-f", "3", "23442.75"}, "07/03/2024\n", 0},                    // within the day
        {{"-f", "3", "--", "-1"}, "31/12/1959\n", 0},
        {{"-f", "3", "-1"}, "31/12/1959\n", 0},                          // a negative number is a value
        {{"-f", "day_month_year_slash", "-w", "8", "2024-03-07"}, "07/03/24\n", 0},
        {{"-f", "FMT_YEAR_MONTH_DAY_DASH", "2024-03-07T23:59:59"}, "2024-03-07\n", 0},
        {{"-f", "42", "2024-03-07 00:00"}, "2024-03-07\n", 0},
        {{"-f", "DTDATE", "2024-03-07T23:59:59.99999999999"}, "07MAR24\n", 0},  // the day's last instant stays in it
        {{"-f", "42", " 20000-12-27 "}, "**********\n", 1},              // read, then out of range
        {{"-f", "3", ".", ""}, "         .\n         .\n", 0},            // missing values
        {{"-f", "3", "--input", "days", "23442"}, "07/03/2024\n", 0},
        {{"-f", "3", "--input", "seconds", "2025388800"}, "07/03/2024\n", 0},
        {{"-f", "3", "--input", "iso", "23442"}, "**********\n", 1},
        {{"-f", "3", "--input", "days", "2024-03-07"}, "**********\n", 1},
        {{"-f", "3", "2000-02-29", "2024-12-31T00:00:00Z"}, "29/02/2000\n31/12/2024\n", 0},
        {{"-f", "3", "2024-02-30", "1900-02-29", "2024-0:-07", "2024-3-7", "7/3/2024", "12abc", "2024-03-07T24:00",
          "2024-03-0.", "2024-0/-07", "2023-04-31", "2024-13-01", "2024-00-10", "2024-01-00", "2023-02-29"},
         "**********\n**********\n**********\n**********\n**********\n**********\n**********\n"
         "**********\n**********\n**********\n**********\n**********\n**********\n**********\n", 1},
        {{"-f", "3", "99999999"}, "**********\n", 1},
        {{"-f", "3", "-w", "12", "--no-validate", "2024-03-07"}, "  07/03/2024\n", 0},
        // An infinity and a number beyond a double are out of range, as 1e300 is.
        {{"-f", "3", "--", "inf", "-Infinity", "1e400", "-1e400", "1e300"},
         "**********\n**********\n**********\n**********\n**********\n", 1},
        {{"-f", "DTDATE", "1e400"}, "*******\n", 1},
        {{"-f", "3", "1e-400", "nan"}, "01/01/1960\n**********\n", 1},  // a number too small is 0; "nan" no value
        // A year the field's end cuts reads as another year: shown, but a failure.
        {{"-f", "36", "19995-09-25"}, "September 25, 1999\n", 1},
        {{"-f", "DTWKDATX", "-w", "17", "19995-09-25"}, " Mon, 25 Sep 1999\n", 1},
        {{"--locale", "ga_IE", "-f", "33", "2024-10-13"}, "D\xC3\xA9 Domhnaigh, Deireadh F\xC3\xB3mhair 13, 20\n", 1},
        {{"-f", "36", "-w", "19", "19995-09-25"}, "September 25, 19995\n", 0},
        {{"-f", "33", "-w", "15", "19995-09-25"}, "Mon, Sep 25, 95\n", 0},  // two digits by design
        {{"-f", "30", "1850-01-01", "1868-04-06"}, "**********\nM.01/04/06\n", 1},  // before the first era
    };
    // One calfmt run per row with empty standard input. The row's stderr is not compared, only
    // appended to a failure so the message shows why the output or status differs.
    for (const Case &c : cases) {
        const Outcome r = calfmt(c.args);
        EXPECT_EQ(r.out, c.out) << describe(c.args) << "\n" << r.err;
        EXPECT_EQ(r.status, c.status) << describe(c.args) << "\n" << r.err;
    }
}

// Operands are numbered from 1 by position, and the good first value gives no message. Here the
// raw \x01 byte appears unescaped in the quoted operand, and the summary counts the two failures.
TEST(Cli, ReportsWhatWentWrongWithEachValue) {
    const Outcome r = calfmt({"-f", "3", "2024-03-07", "abc\x01", "99999999"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "calfmt: value 2: \"abc\x01\": not a date, a date-time or a number\n"
              "calfmt: value 3: \"99999999\": ST_VALUE_OUT_OF_RANGE\n"
              "calfmt: 2 values could not be shown\n");
}

// A date of the right shape that names no day says so, as --parse does;
// a misspelt file name among values is said to be no file either.
TEST(Cli, AnUnreadableValueSaysWhy) {
    // Each row is args, stdin, stdout, stderr and status. The misspelt file name is still one
    // failed value, with its output line of asterisks, not a usage error.
    run_cases({
        {{"-f", "3", "2024-02-30", "2023-13-01T10:00"}, "", "**********\n**********\n",
         "calfmt: value 1: \"2024-02-30\": no such day\ncalfmt: value 2: \"2023-13-01T10:00\": no such day\n"
         "calfmt: 2 values could not be shown\n",
         1},
        {{"--parse", "-f", "3", "30/02/2024"}, "", "**********\n",
         "calfmt: value 1: \"30/02/2024\": no such day\ncalfmt: 1 value could not be read\n", 1},
        {{"-f", "3", "2024-03-07", "dates.tx"}, "", "07/03/2024\n**********\n",
         "calfmt: value 2: \"dates.tx\": not a date, a date-time or a number; no such file either\n"
         "calfmt: 1 value could not be shown\n",
         1},
        {{"-f", "3"}, "2024-02-30\n", "**********\n",
         "calfmt: line 1: \"2024-02-30\": no such day\ncalfmt: 1 value could not be shown\n", 1},
    });
}

// Only a telling part of each message is checked, plus the help hint and an empty stdout. Usage
// errors exit 2, apart from value failures, which exit 1.
TEST(Cli, UsageErrorsExitTwoWithOneLineAndAHint) {
    struct Case {
        std::vector<std::string> args;
        const char *says;
    };
    // With -t, operands are files, so "1" is refused as one. --all and --list cannot join batch
    // mode.
    const Case cases[] = {
        {{"-f", "65", "1"}, "no format \"65\""},
        {{"-f", "fmt_nothing", "1"}, "no format \"fmt_nothing\""},
        {{"2024-03-07"}, "no format"},
        {{"-f", "3", "-w", "11", "1"}, "width 11 is outside 2..10"},
        {{"-f", "3", "-d", "10", "1"}, "decimals 10 is outside 0..9"},
        {{"-f", "3", "-w", "5000", "--no-validate", "1"}, "width 5000 is not in 0..1024"},
        {{"--bogus"}, "bogus"},
        {{"--json"}, "--json goes with --list"},
        {{"--all"}, "--all shows one VALUE"},
        {{"-f", "3", "-t", "ab"}, "one character"},
        {{"-f", "3", "--field", "2"}, "need -t SEP"},
        {{"-f", "3", "-t", ",", "1"}, "\"1\" is not a file"},
        {{"--all", "-t", ",", "1"}, "batch mode"},
        {{"-t", ",", "--list"}, "batch mode"},
        {{"-f", "3", "--input", "weeks", "1"}, "weeks"},
        {{"-f", "3", "--locale", "xx_XX", "1"}, "unknown locale"},
    };
    for (const Case &c : cases) {
        const Outcome r = calfmt(c.args);
        EXPECT_EQ(r.status, 2) << describe(c.args);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << describe(c.args) << "\n" << r.err;
        EXPECT_NE(r.err.find("Try 'calfmt --help'"), std::string::npos) << describe(c.args);
        EXPECT_EQ(r.out, "") << describe(c.args);
    }
}

// --help must name each listed option somewhere in its text. --version is checked only for its
// status.
TEST(Cli, HelpAndVersion) {
    const Outcome help = calfmt({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char *option : {"--format", "--width", "--all", "--widths", "--list", "--json", "--separator",
                               "--field", "--append", "--jobs", "--modules", "--locale", "--input"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(calfmt({"--version"}).status, 0);
}

// There are eight lines, the last with no newline. Each gives exactly one output line, and the
// last gains a newline. "." and the empty line both give the missing output padded to width 10.
// The CRLF line keeps its \r, and errors name the line numbers 5 and 7.
TEST(Cli, BatchWritesALineForEveryLineAndReportsErrorsByNumber) {
    const Outcome r = calfmt({"-f", "3"}, "2024-03-07\n23442\n.\n\nabc\n2024-02-29\r\n99999999\n2024-03-08");
    EXPECT_EQ(r.out,
              "07/03/2024\n07/03/2024\n         .\n         .\n**********\n29/02/2024\r\n**********\n08/03/2024\n");
    EXPECT_EQ(r.err,
              "calfmt: line 5: \"abc\": not a date, a date-time or a number\n"
              "calfmt: line 7: \"99999999\": ST_VALUE_OUT_OF_RANGE\n"
              "calfmt: 2 values could not be shown\n");
    EXPECT_EQ(r.status, 1);
    // Empty input gives empty output, and a clean run exits 0.
    EXPECT_EQ(calfmt({"-f", "3"}, "").out, "");
    EXPECT_EQ(calfmt({"-f", "3"}, "2024-03-07\n").status, 0);
}

TEST(Cli, BatchFormatsOneFieldOfDelimitedLines) {
    const std::string csv = "order,placed,amount\n1001,2024-03-07,19.90\n1002,2024-02-29\n1003\n1004,,1\n";
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    };
    // A row too short for the field is passed through unchanged but counted as a failure. With
    // --append the header gains the format's name, and short rows gain nothing. Without --header
    // the header line is data, so "amount" fails. Meanwhile 19.90 is read as day 19, 20/01/1960,
    // and 1 as 02/01/1960.
    const Case cases[] = {
        {{"-f", "3", "-t", ",", "--field", "2", "--header"},
         "order,placed,amount\n1001,07/03/2024,19.90\n1002,29/02/2024\n1003\n1004,         .,1\n",
         "calfmt: line 4: 1 field, field 2 asked for\ncalfmt: 1 value could not be shown\n"},
        {{"-f", "3", "-w", "8", "-t", ",", "--field", "2", "--append", "--header"},
         "order,placed,amount,fmt_day_month_year_slash\n1001,2024-03-07,19.90,07/03/24\n1002,2024-02-29,29/02/24\n"
         "1003\n1004,,1,       .\n",
         "calfmt: line 4: 1 field, field 2 asked for\ncalfmt: 1 value could not be shown\n"},
        {{"-f", "3", "-t", ",", "--field", "3"},
         "order,placed,**********\n1001,2024-03-07,20/01/1960\n1002,2024-02-29\n1003\n1004,,02/01/1960\n",
         "calfmt: line 1: \"amount\": not a date, a date-time or a number\n"
         "calfmt: line 3: 2 fields, field 3 asked for\n"
         "calfmt: line 4: 1 field, field 3 asked for\n"
         "calfmt: 3 values could not be shown\n"},
    };
    for (const Case &c : cases) {
        const Outcome r = calfmt(c.args, csv);
        EXPECT_EQ(r.out, c.out) << describe(c.args);
        EXPECT_EQ(r.err, c.err) << describe(c.args);
        EXPECT_EQ(r.status, 1) << describe(c.args);
    }
    // The argument is a backslash followed by t, which calfmt takes as a tab separator.
    const Outcome tabs = calfmt({"-f", "3", "-t", "\\t", "--field", "1"}, "23442\tx\n");
    EXPECT_EQ(tabs.out, "07/03/2024\tx\n");
}

// Lines far longer than a read block and bytes of every kind: each line
// still gives one line out, nothing grows with the line, nothing crashes.
TEST(Cli, BatchSurvivesHugeLinesAndStrangeBytes) {
    // Three million bytes is far more than one 64 KiB read, so a line spans many reads.
    const std::string filler(3'000'000, 'x');
    // The fields on both sides of the date come back byte for byte. The line of filler alone has
    // one field and is reported as short.
    const Outcome fields = calfmt({"-f", "3", "-t", ",", "--field", "2"},
                              filler + ",2024-03-07," + filler + "\n" + filler + "\n1,2024-03-08\n");
    EXPECT_EQ(fields.out, filler + ",07/03/2024," + filler + "\n" + filler + "\n1,08/03/2024\n");
    EXPECT_EQ(fields.err, "calfmt: line 2: 1 field, field 2 asked for\ncalfmt: 1 value could not be shown\n");

    // The length argument keeps the NUL byte, which the plain C-string constructor would stop at.
    const Outcome plain = calfmt({"-f", "3"}, filler + "\n" + std::string("\0\xff\n", 3) + "2024-03-07");
    EXPECT_EQ(plain.out, "**********\n**********\n07/03/2024\n");
    // The over-long value is quoted as its first 64 bytes plus "...". The NUL and 0xFF bytes are
    // shown as \x escapes.
    EXPECT_EQ(plain.err, "calfmt: line 1: \"" + std::string(64, 'x') + "...\": too long for a value\n"
                         "calfmt: line 2: \"\\x00\\xFF\": not a date, a date-time or a number\n"
                         "calfmt: 2 values could not be shown\n");
    EXPECT_EQ(plain.status, 1);
}

// A CR as the last byte of the first 64 KiB read, in a line longer than the
// read: before the newline it ends the line as CRLF, before more text it is
// text, whichever field it falls in.
TEST(Cli, BatchKeepsACrThatEndsAReadAsTheLineHadIt) {
    // 65536 bytes, the size of the read that the test's comment speaks of.
    constexpr std::size_t kRead = std::size_t{1} << 16;
    const std::string too_long =
        "\"" + std::string(64, 'x') + "...\": too long for a value\ncalfmt: 1 value could not be shown\n";
    struct Case {
        std::vector<std::string> args;
        std::string in, out, err;
    };
    // In each input the \r sits at offset 65535, the last byte of the first read. Case 1 has 65535
    // x's. Case 2 has "1," plus 65533 x's. Case 3 has "2024-03-07," (11 bytes) plus 65524 y's, and
    // its \r is followed by z, so it stays text in field 2 while field 1 is still formatted.
    const Case cases[] = {
        {{"-f", "3"}, std::string(kRead - 1, 'x') + "\r\n2024-03-07\r\n", "**********\r\n07/03/2024\r\n",
         "calfmt: line 1: " + too_long},
        {{"-f", "3", "-t", ",", "--field", "2"}, "1," + std::string(kRead - 3, 'x') + "\r\n1,2024-03-07\n",
         "1,**********\r\n1,07/03/2024\n", "calfmt: line 1: " + too_long},
        {{"-f", "3", "-t", ",", "--field", "1"}, "2024-03-07," + std::string(kRead - 12, 'y') + "\rz\n",
         "07/03/2024," + std::string(kRead - 12, 'y') + "\rz\n", ""},
    };
    for (const Case &c : cases) {
        const Outcome r = calfmt(c.args, c.in);
        // This compares with == rather than EXPECT_EQ so that a failure does not print two strings
        // of 64 KiB.
        EXPECT_TRUE(r.out == c.out) << describe(c.args) << ": output differs";
        EXPECT_EQ(r.err, c.err) << describe(c.args);
    }
}

// A million lines "i,yyyy-mm-dd" of days spread over 1582..9999, and the
// same lines with the date as dd/mm/yyyy appended, computed here.
void million_lines(std::string &input, std::string &want) {
    constexpr int kCount = 1'000'000;
    // The reserve sizes fit the longest lines. "999999,1582-01-01\n" is 18 bytes, and the appended
    // ",dd/mm/yyyy" adds 11 more.
    input.reserve(kCount * 18);
    want.reserve(kCount * 29);
    for (long i = 0; i < kCount; ++i) {
        // 1 January 1582 (day -138061) to 31 December 9999 (day 2936549), in strides.
        const long day = -138061 + i * 7919 % (2936549 + 138061 + 1);
        // Adding 719468 and removing the 3653 days from 1960 to 1970 counts z from 1 March of year
        // 0. Years start in March, so a leap day falls last.
        const long z = day + 719468 - 3653;
        // This gives the 400-year cycle of 146097 days. Subtracting 146096 first makes the
        // division floor for negative z.
        const long era = (z >= 0 ? z : z - 146096) / 146097;
        const long doe = z - era * 146097;
        // This gives the year of the cycle, 0..399, after taking out the leap days. For day 23442,
        // z = 739257, the cycle is 5 and doe = 8772, so yoe = (8772 - 6) / 365 = 24.
        const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        // This gives the day of the year counted from 1 March. For the example it is 8772 - 8766 =
        // 6.
        const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        // This gives the month counted from March as 0, with 153 days in each run of five months.
        // For doy 6 it gives mp = 0, and then d = 7.
        const long mp = (5 * doy + 2) / 153;
        const long d = doy - (153 * mp + 2) / 5 + 1;
        // March..December map to 3..12 and January..February to 1..2. January and February belong
        // to the next civil year, hence the + (m <= 2). The example gives 24 + 2000 = 2024, month
        // 3, day 7.
        const long m = mp < 10 ? mp + 3 : mp - 9;
        const long y = yoe + era * 400 + (m <= 2);
        char line[64];
        // The input line is "i,yyyy-mm-dd". The expected line is the same text with ",dd/mm/yyyy"
        // and the newline added, as --append writes it.
        const int n = std::snprintf(line, sizeof line, "%ld,%04ld-%02ld-%02ld", i, y, m, d);
        input.append(line, static_cast<std::size_t>(n)).push_back('\n');
        want.append(line, static_cast<std::size_t>(n));
        const int k = std::snprintf(line, sizeof line, ",%02ld/%02ld/%04ld\n", d, m, y);
        want.append(line, static_cast<std::size_t>(k));
    }
}

TEST(Cli, AMillionLinesMatchAnIndependentComputationOnOneThreadAndOnFour) {
    std::string input, want;
    million_lines(input, want);
    for (const char *jobs : {"1", "4"}) {
        // There is no --header, so every line is data. Both job counts must give the very same
        // bytes.
        const Outcome r = calfmt({"-f", "3", "-t", ",", "--field", "2", "--append", "--jobs", jobs}, input);
        EXPECT_TRUE(r.out == want) << "--jobs " << jobs << ": output differs";
    }
}

TEST(Cli, TimestampFormatsTakeSecondsOrDateTimes) {
    // 2025433800 is 12:30 on 7 March 2024, 45000 seconds past that day's first second, 2025388800.
    // The 2025388799 in the third row is the last second of 6 March.
    run_cases({
        {{"-f", "dtdate", "2024-03-07T12:30:00", "2025433800", "2024-03-07"}, "", "07MAR24\n07MAR24\n07MAR24\n", "", 0},
        {{"-f", "DTDATE", "-w", "9", "--input", "days", "23442.5"}, "", "07MAR2024\n", "", 0},
        {{"-f", "DTWKDATX", "2024-03-07 23:59:59"}, "", "       Thursday, 7 March 2024\n", "", 0},
        {{"-f", "DTDATE", "-t", ";", "--field", "2"}, "a;2025388799;b\na;.;b\n", "a;06MAR24;b\na;      .;b\n", "", 0},
    });
}

TEST(Cli, NamesComeOutAsUtf8InEveryScript) {
    // The de_DE.UTF-8 spelling still exits 0, but calfmt writes a note on stderr saying which
    // locale it used.
    run_cases({
        {{"--locale", "de_DE", "-f", "1", "2024-03-07"}, "", "07-M\xC3\x84R-2024\n", "", 0},
        {{"--locale", "de_DE.UTF-8", "-f", "29", "2024-03-07"}, "", "M\xC3\x84R2024\n",
         "calfmt: locale \"de_DE.UTF-8\" is read as ICU's de_DE\n", 0},
        {{"--locale", "de", "-f", "1"}, "2024-03-07\n2024-05-01\n", "07-M\xC3\x84R-2024\n01-MAI-2024\n", "", 0},
        {{"--locale", "fr_FR", "-f", "1", "2024-02-07"}, "", "07-F\xC3\x89V-2024\n", "", 0},
    });
    // Beyond Latin-1 too, and widths count characters.
    const Outcome russian = calfmt({"--locale", "ru_RU", "-f", "1", "2024-03-07"});
    EXPECT_EQ(russian.out, "07-\xD0\x9C\xD0\x90\xD0\xA0-2024\n") << russian.err;  // 07-МАР-2024
    EXPECT_EQ(russian.status, 0);
    // A missing text that would need more than 128 characters beyond ASCII
    // is refused with the characters named.
    std::string cyrillic;
    // U+0400 to U+0480 is 129 code points, one more than the limit, and U+0480 is the one named.
    for (char32_t c = 0x400; c <= 0x480; ++c) cyrillic += calfmt::host::utf8_of(c);
    const Outcome crowded = calfmt({"--missing", cyrillic, "-f", "1", "."});
    EXPECT_EQ(crowded.status, 2);
    EXPECT_NE(crowded.err.find("129 characters beyond ASCII, more than the 128"), std::string::npos) << crowded.err;
    EXPECT_NE(crowded.err.find("U+0480"), std::string::npos) << crowded.err;
}

TEST(Cli, ListShowsEveryFormatAsTextAndJson) {
    const Outcome text = calfmt({"--list"});
    EXPECT_EQ(text.status, 0);
    // The text row shows slot, name, width range, decimals range, default width and the rendered
    // example.
    EXPECT_NE(text.out.find("   3  fmt_day_month_year_slash       2..10   0..9          10  |07/03/2024|\n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("DTWKDATX"), std::string::npos);

    const Outcome json = calfmt({"--list", "--json"});
    EXPECT_EQ(json.status, 0);
    const nlohmann::json list = nlohmann::json::parse(json.out);
    // The JSON array has 66 entries. Slot 3 sits at index 2, and entries 64 and 65 are named
    // formats such as DTWKDATX.
    ASSERT_EQ(list.size(), 66u);
    EXPECT_EQ(list[2]["slot"], 3);
    EXPECT_EQ(list[2]["name"], "fmt_day_month_year_slash");
    EXPECT_EQ(list[2]["min_width"], 2);
    EXPECT_EQ(list[2]["max_width"], 10);
    EXPECT_EQ(list[2]["max_decimals"], 9);
    EXPECT_EQ(list[2]["default_width"], 10);
    EXPECT_EQ(list[2]["example"], "07/03/2024");
    EXPECT_EQ(list[64]["name"], "DTWKDATX");
    EXPECT_EQ(list[64]["unit"], "seconds");
    EXPECT_EQ(list[65]["default_width"], 7);
}

TEST(Cli, ListShowsOnlyTheFormatsDashFNames) {
    // -f takes a comma list, and each named format gets its own row. A format without a slot shows
    // "-" in the slot column.
    const Outcome text = calfmt({"--list", "-f", "3,DTDATE"});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out,
              "slot  format                         width   decimals default  example (2024-03-07 12:30)\n"
              "   3  fmt_day_month_year_slash       2..10   0..9          10  |07/03/2024|\n"
              "   -  DTDATE                         5..9    0..0           7  |07MAR24|\n");
    const Outcome json = calfmt({"--list", "--json", "-f", "3"});
    const nlohmann::json list = nlohmann::json::parse(json.out);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["slot"], 3);
}

TEST(Cli, AllAndWidthsShowOneValueEverywhere) {
    // --all shows one value in every format, one row each.
    const Outcome all = calfmt({"--all", "2024-03-07"});
    EXPECT_EQ(all.status, 0);
    EXPECT_NE(all.out.find("   3  fmt_day_month_year_slash          10  |07/03/2024|\n"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("  42  fmt_year_month_day_dash           10  |2024-03-07|\n"), std::string::npos);
    EXPECT_NE(all.out.find("   -  DTDATE"), std::string::npos);
    const Outcome number = calfmt({"--all", "23442"});  // a number is a day value in every format
    // Everything after the first line must match, so the day number renders exactly as the ISO
    // date does.
    EXPECT_EQ(number.out.substr(number.out.find('\n')), all.out.substr(all.out.find('\n')));

    const Outcome widths = calfmt({"--widths", "-f", "3", "2024-03-07"});
    // Each width from 2 to 10 gets its own row, showing what that width holds. For example, width
    // 8 is 07/03/24, and width 9 pads it with one leading space.
    EXPECT_EQ(widths.out,
              "slot 3, fmt_day_month_year_slash, widths 2 to 10\n"
              "    2  |07|\n    3  | 07|\n    4  |0703|\n    5  |07/03|\n    6  |070324|\n"
              "    7  | 070324|\n    8  |07/03/24|\n    9  | 07/03/24|\n   10  |07/03/2024|\n");
}

TEST(Cli, FindsModulesWhereToldAndSaysSoWhenTheyAreNotThere) {
    // Missing modules is a run failure, exit 1, not a usage error.
    const Outcome missing = calfmt({"--modules", "/nonexistent", "-f", "3", "1"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "calfmt: cannot find the modules: no calbasic.so in /nonexistent (--modules)\n");
}

TEST(Cli, ShippedExampleFormatsThroughBatchMode) {
    // CALFMT_EXAMPLES is a path given when the tests are built. The shipped CSV is read whole and
    // fed as stdin.
    const std::string csv = [] {
        std::ifstream in(std::string(CALFMT_EXAMPLES) + "/orders.csv");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }();
    const Outcome r = calfmt({"-f", "day_month_year_dot", "-t", ",", "--field", "2", "--header"}, csv);
    EXPECT_EQ(r.status, 0) << r.err;
    // The record with "." in its date field gives the missing output padded to width 10, and its
    // other fields are unchanged.
    EXPECT_EQ(r.out,
              "order,placed,amount\n1001,07.03.2024,19.90\n1002,29.02.2024,5.00\n1003,31.12.1999,120.00\n"
              "1004,         .,0.00\n1005,01.07.2031,42.42\n");
}

// The man page's example of a field by name, on the shipped file.
TEST(Cli, ManPageExampleByNameRunsOnTheShippedFile) {
    // Here the file is an operand, not stdin. --field picks the column by its name in the header
    // line, which then gains the format's name.
    const Outcome r = calfmt({"-f", "3", "--csv", "--field", "placed", "--append", std::string(CALFMT_EXAMPLES) + "/orders.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "order,placed,amount,fmt_day_month_year_slash\n1001,2024-03-07,19.90,07/03/2024\n"
              "1002,2024-02-29,5.00,29/02/2024\n1003,1999-12-31,120.00,31/12/1999\n1004,.,0.00,         .\n"
              "1005,2031-07-01,42.42,01/07/2031\n");
}

}  // namespace
