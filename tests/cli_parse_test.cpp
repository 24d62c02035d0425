// calfmt --parse run as a process: texts read back to ISO dates, days,
// seconds or another format; periods, the pivot, the width taken from the
// text; refused texts (never a date), the missing text, batch mode's
// columns, files and threads, and the usage errors of the parse options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli_support.h"

namespace {

std::vector<std::string> parse_args(std::vector<std::string> more) {
    more.insert(more.begin(), "--parse");
    return more;
}

const std::string kOne = "calfmt: 1 value could not be read\n";

TEST(CliParse, ValuesReadBackToTheirDays) {
    run_cases({
        {parse_args({"-f", "3", "-w", "10", "07/03/2024"}), "", "2024-03-07\n", "", 0},
        // A quarter gives its first day; rendered again it shows as the quarter.
        {parse_args({"-f", "60", "-w", "8"}), "2005-III\n", "2005-07-01\n", "", 0},
        {parse_args({"-f", "60", "-w", "8", "--to", "60", "--to-width", "8"}), "2005-III\n", "2005-III\n", "", 0},
        // Letters in any case; the width from the text's own length.
        {parse_args({"-f", "60", "2005-iii", "2005-III", "05-III"}), "", "2005-07-01\n2005-07-01\n2005-07-01\n", "", 0},
        {parse_args({"-f", "1", "07mar2024", "07MAR24"}), "", "2024-03-07\n2024-03-07\n", "", 0},
        // Days, seconds, and another format (its default width, or trimmed).
        {parse_args({"-f", "42", "--to", "days", "2024-03-07", "1582-01-01"}), "", "23442\n-138061\n", "", 0},
        {parse_args({"-f", "42", "--to", "seconds", "2024-03-07"}), "", "2025388800\n", "", 0},
        {parse_args({"-f", "42", "--to", "1", "2024-03-07"}), "", "07-MAR-2024\n", "", 0},
        {parse_args({"-f", "42", "--to", "36", "2024-03-07"}), "", "     March 7, 2024\n", "", 0},
        {parse_args({"-f", "42", "--to", "36", "--trim", "2024-03-07"}), "", "March 7, 2024\n", "", 0},
        // A five-digit year.
        {parse_args({"-f", "38", "-w", "5", "20000"}), "", "20000-01-01\n", "", 0},
        // --kind says what each text names.
        {parse_args({"-f", "60", "-w", "8", "--kind"}), "2005-III\n", "2005-07-01 quarter\n", "", 0},
        {parse_args({"-f", "3", "--kind", "07/03/2024", "07/03", "07"}), "",
         "2024-03-07 day\n1950-03-07 month and day\n1950-01-07 day of the month\n", "", 0},
    });
}

TEST(CliParse, TwoDigitYearsTakeThePivotsWindow) {
    run_cases({
        {parse_args({"-f", "3", "07/03/24", "07/03/50", "07/03/49"}), "", "2024-03-07\n1950-03-07\n2049-03-07\n", "", 0},
        {parse_args({"-f", "3", "--pivot", "1900", "07/03/24"}), "", "1924-03-07\n", "", 0},
        {parse_args({"-f", "3", "--pivot", "2000", "07/03/99"}), "", "2099-03-07\n", "", 0},
    });
}

TEST(CliParse, BadTextsGiveAsterisksAndTheirStatusNeverADate) {
    const std::vector<std::string> f3 = parse_args({"-f", "3", "-w", "10"});
    run_cases({
        {f3, "32/03/2024\n", "**********\n", "calfmt: line 1: \"32/03/2024\": no such day\n" + kOne, 1},
        {f3, "30/02/2024\n", "**********\n", "calfmt: line 1: \"30/02/2024\": no such day\n" + kOne, 1},
        {f3, "07-03-2024\n", "**********\n", "calfmt: line 1: \"07-03-2024\": malformed\n" + kOne, 1},
        {f3, "07/03/2024x\n", "**********\n", "calfmt: line 1: \"07/03/2024x\": too long\n" + kOne, 1},
        {f3, "\n   \n", "**********\n**********\n",
         "calfmt: line 1: \"\": empty\ncalfmt: line 2: \"   \": empty\ncalfmt: 2 values could not be read\n", 1},
        // A value text longer than batch mode keeps is too long, said cut.
        {f3, std::string(70, '1') + "\n", "**********\n",
         "calfmt: line 1: \"" + std::string(64, '1') + "...\": too long\n" + kOne, 1},
        // Good lines around a bad one are still read; --to FORMAT's asterisks are its width.
        {parse_args({"-f", "3", "--to", "46", "--to-width", "8"}), "07/03/2024\n99/99/9999\n", "20240307\n********\n",
         "calfmt: line 2: \"99/99/9999\": no such day\n" + kOne, 1},
        // Blanks around a text: refused unless --lenient.
        {parse_args({"-f", "3", " 07/03/2024 "}), "", "**********\n",
         "calfmt: value 1: \" 07/03/2024 \": too long\n" + kOne, 1},
        {parse_args({"-f", "3", "--lenient", " 07/03/2024 "}), "", "2024-03-07\n", "", 0},
    });
}

TEST(CliParse, TheMissingTextGivesTheMissingOutput) {
    run_cases({
        {parse_args({"-f", "3"}), ".\n  .  \n07/03/2024\n", ".\n.\n2024-03-07\n", "", 0},
        {parse_args({"-f", "3", "--missing", "NA"}), ".\n", "NA\n", "", 0},
        {parse_args({"-f", "3", "--to", "42", "--to-width", "8"}), ".\n", "       .\n", "", 0},
    });
}

TEST(CliParse, ColumnsFilesAndErrorsWorkAsInRendering) {
    run_cases({
        {parse_args({"-f", "3", "--csv", "--field", "placed", "--append", "--header"}),
         "id,placed\n1,07/03/2024\n2,\"08/03/2024\"\n3,bad\n",
         "id,placed,date\n1,07/03/2024,2024-03-07\n2,\"08/03/2024\",2024-03-08\n3,bad,**********\n",
         "calfmt: line 4: \"bad\": malformed\n" + kOne, 1},
        // A rendering again that holds the separator is quoted.
        {parse_args({"-f", "42", "--csv", "--field", "1", "--to", "36", "--to-width", "18"}), "2024-03-07,x\n",
         "\"     March 7, 2024\",x\n", "", 0},
        {parse_args({"-f", "3", "-t", ";", "--field", "2", "--to", "days"}), "a;07/03/2024;b\n", "a;23442;b\n", "", 0},
        {parse_args({"-f", "3", "--max-errors", "1"}), "x\ny\n", "**********\n**********\n",
         "calfmt: line 1: \"x\": malformed\ncalfmt: 2 values could not be read (1 not listed; --max-errors shows more)\n",
         1},
    });
}

TEST(CliParse, FilesNameTheirLinesAndThreadsChangeNoByte) {
    const fs::path dir = fs::temp_directory_path() / ("calfmt_parse_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "d.txt").string();
    // Enough lines for many blocks, one bad line far in.
    std::string in, expected;
    for (int i = 0; i < 200000; ++i) {
        const int day = 1 + i % 28, month = 1 + i / 28 % 12, year = 1900 + i % 200;
        char text[16], iso[16];
        std::snprintf(text, sizeof text, "%02d/%02d/%04d\n", day, month, year);
        std::snprintf(iso, sizeof iso, "%04d-%02d-%02d\n", year, month, day);
        in += i == 150000 ? "31/04/2024\n" : text;
        expected += i == 150000 ? "**********\n" : iso;
    }
    std::ofstream(file, std::ios::binary) << in;
    const std::string err = "calfmt: " + file + ":150001: \"31/04/2024\": no such day\n" + kOne;
    for (const std::string jobs : {"1", "3"}) {
        const Outcome r = calfmt(parse_args({"-f", "3", "--jobs", jobs, file}));
        EXPECT_TRUE(r.out == expected) << "--jobs " << jobs;
        EXPECT_EQ(r.err, err) << "--jobs " << jobs;
        EXPECT_EQ(r.status, 1) << "--jobs " << jobs;
    }
    fs::remove_all(dir);
}

TEST(CliParse, UsageErrors) {
    const std::string hint = "Try 'calfmt --help' for more information.\n";
    run_cases({
        {{"-f", "3", "--pivot", "1900", "07/03/2024"}, "", "",
         "calfmt: --pivot, --lenient, --kind, --to and --to-width go with --parse\n" + hint, 2},
        {parse_args({"-f", "3", "-w", "11", "07/03/2024"}), "", "",
         "calfmt: width 11 is outside 2..10 for fmt_day_month_year_slash\n" + hint, 2},
        {parse_args({"-f", "3", "--to", "nope", "07/03/2024"}), "", "",
         "calfmt: --to takes iso, days, seconds or a format, not \"nope\" (calfmt --list shows the formats)\n" + hint, 2},
        {parse_args({"-f", "3", "--to-width", "8", "07/03/2024"}), "", "", "calfmt: --to-width goes with --to FORMAT\n" + hint, 2},
        {parse_args({"-f", "3", "--to", "42", "--to-width", "11", "07/03/2024"}), "", "",
         "calfmt: --to-width 11 is outside 2..10 for fmt_year_month_day_dash\n" + hint, 2},
        {parse_args({"-f", "3", "--input", "days", "07/03/2024"}), "", "",
         "calfmt: --input is for rendering: --parse reads texts in the format given by -f\n" + hint, 2},
        // The hundred years from the pivot lie within the calendar's range.
        {parse_args({"-f", "3", "--pivot", "0", "07/03/2024"}), "", "",
         "calfmt: --pivot takes a year from 1582 to 19901 (two-digit years then read as YEAR..YEAR+99, within "
         "1582..20000), not 0\n" + hint, 2},
        {parse_args({"-f", "3", "--pivot", "20000", "07/03/2024"}), "", "",
         "calfmt: --pivot takes a year from 1582 to 19901 (two-digit years then read as YEAR..YEAR+99, within "
         "1582..20000), not 20000\n" + hint, 2},
    });
}

}  // namespace
