// calfmt's batch mode on real CSV, run as a process: quoted fields, several
// fields and names, several inputs, the byte-order mark, the error report,
// long records and several threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/cli_support.h"

namespace {

const std::string kOne = "calfmt: 1 value could not be shown\n";

TEST(CliCsv, QuotedFieldsAreReadAndLeftByteForByte) {
    const std::vector<std::string> f2 = {"-f", "3", "--csv", "--field", "2"};
    run_cases({
        // Separators, doubled quotes, bytes after a closing quote and a quote
        // inside an unquoted field all stay as they came.
        {{"-f", "3", "--csv", "--field", "3"}, "\"a, b\",\"say \"\"hi\"\"\",2024-03-07,\"x\"y,ab\"c,\n",
         "\"a, b\",\"say \"\"hi\"\"\",07/03/2024,\"x\"y,ab\"c,\n", "", 0},
        // A quoted value is read without its quotes.
        {f2, "1,\"2024-03-07\"\n2,\" 2024-03-08 \"\n", "1,07/03/2024\n2,08/03/2024\n", "", 0},
        // A line break inside quotes: one record over two lines; later
        // messages count the lines as they are in the file.
        {f2, "\"two\nlines\",2024-03-07\n3,nope\n", "\"two\nlines\",07/03/2024\n3,**********\n",
         "calfmt: line 3: \"nope\": not a date, a date-time or a number\n" + kOne, 1},
        // CRLF line ends stay, a CRLF inside quotes is text.
        {f2, "\"a\r\nb\",\"2024-03-07\"\r\n1,2024-03-08\r\n", "\"a\r\nb\",07/03/2024\r\n1,08/03/2024\r\n", "", 0},
        // The value field itself holding a quoted line break.
        {f2, "1,\"2024-\n03-07\"\n", "1,**********\n",
         "calfmt: line 1: \"2024-\\x0A03-07\": not a date, a date-time or a number\n" + kOne, 1},
        // A quote left open takes the rest of the input into its record:
        // passed through as it came, no line end added, each line counted.
        {{"-f", "3", "--csv", "--field", "1"}, "2024-03-07,\"open\n2024-03-08,x",
         "2024-03-07,\"open\n2024-03-08,x",
         "calfmt: line 1: a quote opened on this line is not closed by the end of the input: the 2 lines from here "
         "on are passed through as they came\ncalfmt: 2 values could not be shown\n", 1},
        // --csv with another separator.
        {{"-f", "3", "--csv", "-t", ";", "--field", "2"}, "\"a;b\";\"2024-03-07\"\n", "\"a;b\";07/03/2024\n", "", 0},
        // Without quoting (-t ;) quotes are ordinary bytes, as before.
        {{"-f", "3", "-t", ";", "--field", "2"}, "\"a;b\";2024-03-07\n", "\"a;**********;2024-03-07\n",
         "calfmt: line 1: \"b\\x22\": not a date, a date-time or a number\n" + kOne, 1},
    });
}

TEST(CliCsv, ARenderedFieldThatHoldsASeparatorIsQuoted) {
    run_cases({
        {{"-f", "33", "-w", "37", "--trim", "--csv", "--field", "2"}, "1,2024-09-26,x\n",
         "1,\"Thursday, September 26, 2024\",x\n", "", 0},
        {{"-f", "33", "-w", "37", "--trim", "--csv", "--field", "2", "--append"}, "1,2024-09-26\n",
         "1,2024-09-26,\"Thursday, September 26, 2024\"\n", "", 0},
        {{"-f", "33", "-w", "37", "--trim", "--csv"}, "2024-09-26\n", "\"Thursday, September 26, 2024\"\n", "", 0},
        // Not CSV: the separator is ';', and the comma needs nothing.
        {{"-f", "33", "-w", "37", "--trim", "-t", ";", "--field", "2"}, "1;2024-09-26\n",
         "1;Thursday, September 26, 2024\n", "", 0},
    });
}

// Date columns go a line at a time straight into the output, and hand any
// line that is not a plain date field ending in a line feed to the longer
// way: both ways interleave with the same bytes, line numbers and quoting.
TEST(CliCsv, DateColumnLinesMixedWithOddOnesKeepTheirBytesAndNumbers) {
    run_cases({
        {{"-f", "3", "--csv", "--field", "2"},
         "1,2024-03-07,a\n2,2023-02-29,b\n3\n4,2024-02-29,c\r\n5,2024-03-08,a tail longer than sixteen bytes\n"
         "6,2024-03-09,d\n7,2024-03-10\n8,2024-03-11",
         "1,07/03/2024,a\n2,**********,b\n3\n4,29/02/2024,c\r\n5,08/03/2024,a tail longer than sixteen bytes\n"
         "6,09/03/2024,d\n7,10/03/2024\n8,11/03/2024\n",
         "calfmt: line 2: \"2023-02-29\": no such day\n"
         "calfmt: line 3: 1 field, field 2 asked for\n"
         "calfmt: 2 values could not be shown\n",
         1},
        // A narrow rendering that holds the separator (its blanks) is quoted on every line.
        {{"-f", "42", "-w", "12", "--no-validate", "-t", " ", "--csv", "--field", "2"},
         "a 2024-03-07 b\nc 2024-03-08 d\ne 2024-03-09 f\ng 2024-03-10 h\n",
         "a \"  2024-03-07\" b\nc \"  2024-03-08\" d\ne \"  2024-03-09\" f\ng \"  2024-03-10\" h\n", "", 0},
    });
}

TEST(CliCsv, SeveralFieldsAndFieldsByName) {
    const std::string csv = "id,placed,shipped\n1,2024-03-07,\"2024-03-08\"\n2,2024-02-29\n";
    const std::string two_missing = "calfmt: line 3: 2 fields, field 3 asked for\n" + kOne;
    run_cases({
        {{"-f", "3", "--csv", "--field", "2,3", "--header"}, csv,
         "id,placed,shipped\n1,07/03/2024,08/03/2024\n2,29/02/2024\n", two_missing, 1},
        // Appended in the order listed, each header named after its field.
        {{"-f", "3", "--csv", "--field", "3,2", "--append", "--header"}, csv,
         "id,placed,shipped,shipped_fmt_day_month_year_slash,placed_fmt_day_month_year_slash\n"
         "1,2024-03-07,\"2024-03-08\",08/03/2024,07/03/2024\n2,2024-02-29,29/02/2024\n",
         two_missing, 1},
        // A name: the first line is the header, passed through.
        {{"-f", "3", "--csv", "--field", "shipped,placed"}, csv,
         "id,placed,shipped\n1,07/03/2024,08/03/2024\n2,29/02/2024\n", two_missing, 1},
        {{"-f", "3", "--csv", "--field", "placed", "--append"}, csv,
         "id,placed,shipped,fmt_day_month_year_slash\n1,2024-03-07,\"2024-03-08\",07/03/2024\n"
         "2,2024-02-29,29/02/2024\n",
         "", 0},
        // A quoted header name; a field the header lacks is named by number.
        {{"-f", "3", "--csv", "--field", "a b,4", "--append"}, "\"a b\",x\n2024-03-07,y,z,2024-03-08\n",
         "\"a b\",x,a b_fmt_day_month_year_slash,field4_fmt_day_month_year_slash\n"
         "2024-03-07,y,z,2024-03-08,07/03/2024,08/03/2024\n",
         "", 0},
        // Several fields without CSV quoting.
        {{"-f", "3", "-t", ";", "--field", "1,3"}, "2024-03-07;x;2024-03-08\n", "07/03/2024;x;08/03/2024\n", "", 0},
        // Each missing field counts once.
        {{"-f", "3", "--csv", "--field", "3,4"}, "1,2\n",
         "1,2\n",
         "calfmt: line 1: 2 fields, field 3 asked for\ncalfmt: line 1: 2 fields, field 4 asked for\n"
         "calfmt: 2 values could not be shown\n",
         1},
    });
    // A name the header lacks: the input is passed through as it came.
    const Outcome unknown = calfmt({"-f", "3", "--csv", "--field", "placed,sent"}, csv);
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.out, csv);
    EXPECT_EQ(unknown.err, "calfmt: standard input: no field \"sent\" in the header (it has \"id\", \"placed\", "
                           "\"shipped\"); its lines are passed through as they came\n");
}

// A scratch directory with files for the tests that read files.
struct Files {
    fs::path dir = fs::temp_directory_path() / ("calfmt_csv_" + std::to_string(getpid()));
    Files() { fs::create_directories(dir); }
    ~Files() { fs::remove_all(dir); }
    std::string add(const std::string &name, const std::string &text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
};

TEST(CliCsv, InputsAreReadInTurnAndNamedInMessages) {
    Files files;
    const std::string a = files.add("a.csv", "id,placed\n1,2024-03-07\n2,bad\n");
    const std::string b = files.add("b.csv", "id,placed\n3,2024-03-08\n");
    const std::string missing = (files.dir / "missing.csv").string();
    const std::string dir = files.dir.string();
    run_cases({
        // Only the first input's header is written; standard input is "line N".
        {{"-f", "3", "--csv", "--field", "placed", a, "-", b}, "id,placed\n4,x\n",
         "id,placed\n1,07/03/2024\n2,**********\n4,**********\n3,08/03/2024\n",
         "calfmt: " + a + ":3: \"bad\": not a date, a date-time or a number\n"
         "calfmt: line 2: \"x\": not a date, a date-time or a number\n"
         "calfmt: 2 values could not be shown\n",
         1},
        // An input that cannot be read is named; the others are still written.
        {{"-f", "3", "--csv", "--field", "2", "--header", missing, dir, b}, "",
         "id,placed\n3,08/03/2024\n",
         "calfmt: cannot open " + missing + ": No such file or directory\n"
         "calfmt: cannot read " + dir + ": Is a directory\n",
         1},
    });
}

// An unclosed quote would take every later line into one field: the
// record it opens in and the rest go through as they came, the line of the
// quote is named, and each of those lines counts its values.
TEST(CliCsv, AnUnclosedQuoteLosesNoLine) {
    const std::string in = "id,date,amount\n1,\"2024-03-07,5\n2,2024-03-08,6\n3,2024-03-09,7\n";
    const std::string said = "calfmt: line 2: a quote opened on this line is not closed by the end of the input: the 3 "
                             "lines from here on are passed through as they came\n";
    run_cases({
        {{"-f", "3", "--csv", "--field", "date", "--header"}, in, in, said + "calfmt: 3 values could not be shown\n", 1},
        {{"--parse", "-f", "42", "--csv", "--field", "date", "--header"}, in, in,
         said + "calfmt: 3 values could not be read\n", 1},
        // Records before it are formatted; two fields count two values a line.
        {{"-f", "3", "--csv", "--field", "2,amount", "--header"}, "id,date,amount\n0,2024-03-06,2024-03-05\n" + in.substr(15),
         "id,date,amount\n0,06/03/2024,05/03/2024\n" + in.substr(15),
         "calfmt: line 3: a quote opened on this line is not closed by the end of the input: the 3 lines from here on "
         "are passed through as they came\ncalfmt: 6 values could not be shown\n",
         1},
        // The quote opens on a later line of a record that began with a closed one.
        {{"-f", "3", "--csv", "--field", "2"}, "0,2024-03-06,4\n\"a\nb\",2024-03-07,\"x\ny\n",
         "0,06/03/2024,4\n\"a\nb\",2024-03-07,\"x\ny\n",
         "calfmt: line 3: a quote opened on this line is not closed by the end of the input: its record (from 1 line "
         "above) and the rest, 3 lines in all, are passed through as they came\n"
         "calfmt: 3 values could not be shown\n",
         1},
    });
}

// Past the record limit: the record's values count, and a quote left open
// there adds no line end the input did not have.
TEST(CliCsv, ARecordOverTheLimitCountsItsValues) {
    const std::string big(17 << 20, 'x');
    const std::string closed = "a,b,c,note\n2024-03-07,2024-03-08,2024-03-09,\"" + big + "\"\n2024-03-10,2024-03-11,2024-03-12,z\n";
    const Outcome r = calfmt({"-f", "3", "--csv", "--field", "a,b,c"}, closed);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out == "a,b,c,note\n2024-03-07,2024-03-08,2024-03-09,\"" + big + "\"\n10/03/2024,11/03/2024,12/03/2024,z\n");
    EXPECT_EQ(r.err, "calfmt: line 2: a record longer than 16 MiB is passed through as it came\n"
                     "calfmt: 3 values could not be shown\n");

    const std::string open = "a,note\n2024-03-07,\"" + big + "\n2024-03-08,x";
    const Outcome u = calfmt({"-f", "3", "--csv", "--field", "a"}, open);
    EXPECT_EQ(u.status, 1);
    EXPECT_TRUE(u.out == open) << "output differs from the input";
    EXPECT_EQ(u.err, "calfmt: line 2: a record longer than 16 MiB is passed through as it came\n"
                     "calfmt: line 2: a quote in the record from this line is not closed by the end of the input: its 2 "
                     "lines are passed through as they came\ncalfmt: 2 values could not be shown\n");
}

// A last line without a line end gets the one its input uses.
TEST(CliCsv, ALastLineWithoutALineEndTakesTheInputsStyle) {
    run_cases({
        {{"-f", "3"}, "2024-03-07\r\n2024-03-08", "07/03/2024\r\n08/03/2024\r\n", "", 0},
        {{"-f", "3"}, "2024-03-07\n2024-03-08", "07/03/2024\n08/03/2024\n", "", 0},
        {{"-f", "3", "--csv", "--field", "2"}, "a,2024-03-07\r\n\"b\",\"2024-03-08\"",
         "a,07/03/2024\r\n\"b\",08/03/2024\r\n", "", 0},
        {{"-f", "3", "-t", ";", "--field", "1,2"}, "2024-03-07;x\r\n2024-03-08;2024-03-09",
         "07/03/2024;**********\r\n08/03/2024;09/03/2024\r\n", "calfmt: line 1: \"x\": not a date, a date-time or a number\n" + kOne, 1},
    });
    // A line longer than a read block, as the last.
    const std::string longer(100000, 'x');
    const Outcome r = calfmt({"-f", "3", "-t", ";"}, "2024-03-07\r\n2024-03-08;" + longer);
    EXPECT_TRUE(r.out == "07/03/2024\r\n08/03/2024;" + longer + "\r\n") << r.out.substr(0, 40);
}

// Each input looks its field names up in its own header; an input without
// the name is said and passed through; a header is written unless it is
// the one written last.
TEST(CliCsv, FieldNamesAndHeadersBelongToEachInput) {
    Files files;
    const std::string h1 = files.add("h1.csv", "d,x\n2024-03-07,1\n");
    const std::string h2 = files.add("h2.csv", "x,d\n2,2024-03-08\n");
    const std::string h3 = files.add("h3.csv", "x,y\n3,2024-03-09\n");
    const std::string h4 = files.add("h4.csv", "d,x\n2024-03-10,5\n");
    const std::string h5 = files.add("h5.csv", "d,x\n2024-03-11,6\n");
    const std::string twice = files.add("twice.csv", "d,x,d\n2024-03-07,1,2024-03-08\n");
    run_cases({
        {{"-f", "3", "--csv", "--field", "d", "--header", h1, h2}, "", "d,x\n07/03/2024,1\nx,d\n2,08/03/2024\n", "", 0},
        {{"-f", "3", "--csv", "--field", "d", h1, h3, h4, h5}, "",
         "d,x\n07/03/2024,1\nx,y\n3,2024-03-09\nd,x\n10/03/2024,5\n11/03/2024,6\n",
         "calfmt: " + h3 + ": no field \"d\" in the header (it has \"x\", \"y\"); its lines are passed through as "
         "they came\n",
         1},
        {{"-f", "3", "--csv", "--field", "d", twice}, "", "d,x,d\n2024-03-07,1,2024-03-08\n",
         "calfmt: " + twice + ": the header names two fields \"d\" (fields 1 and 3): --field d is not clear; its lines "
         "are passed through as they came\n",
         1},
        // By number, with --append: each header gains its titles.
        {{"-f", "3", "--csv", "--field", "2", "--header", "--append", h2, h3}, "",
         "x,d,fmt_day_month_year_slash\n2,2024-03-08,08/03/2024\nx,y,fmt_day_month_year_slash\n3,2024-03-09,09/03/2024\n",
         "", 0},
    });
}

// A new title never repeats one the header has, or another new one.
TEST(CliCsv, AppendedTitlesAreNeverTwiceTheSame) {
    run_cases({
        {{"-f", "3", "--csv", "--field", "d", "--append"}, "d,fmt_day_month_year_slash\n2024-03-07,1\n",
         "d,fmt_day_month_year_slash,fmt_day_month_year_slash_2\n2024-03-07,1,07/03/2024\n", "", 0},
        {{"-f", "3", "--csv", "--field", "d,e,d", "--append"}, "d,e\n2024-03-07,2024-03-08\n",
         "d,e,d_fmt_day_month_year_slash,e_fmt_day_month_year_slash,d_fmt_day_month_year_slash_2\n"
         "2024-03-07,2024-03-08,07/03/2024,08/03/2024,07/03/2024\n",
         "", 0},
        // Field 1 by default: its title, which holds the separator, quoted.
        {{"-f", "3", "--csv", "-t", "_", "--append", "--header"}, "d\n2024-03-07\n",
         "d_\"fmt_day_month_year_slash\"\n2024-03-07_07/03/2024\n", "", 0},
    });
}

TEST(CliCsv, AByteOrderMarkIsSkippedAndWrittenOnce) {
    Files files;
    const std::string bom = "\xEF\xBB\xBF";
    const std::string a = files.add("a.csv", bom + "2024-03-07,x\n");
    const std::string b = files.add("b.csv", bom + "2024-03-08,y\n");
    const std::string plain = files.add("plain.csv", "2024-03-09,z\n");
    run_cases({
        {{"-f", "3", "--csv", a, b}, "", bom + "07/03/2024,x\n08/03/2024,y\n", "", 0},
        {{"-f", "3", "--csv", plain, a}, "", "09/03/2024,z\n07/03/2024,x\n", "", 0},
        {{"-f", "3"}, bom + "2024-03-07\n", bom + "07/03/2024\n", "", 0},
        {{"-f", "3", "--csv", "--field", "placed"}, bom + "placed\n2024-03-07\n", bom + "placed\n07/03/2024\n", "", 0},
    });
}

TEST(CliCsv, ErrorsAreListedUpToTheLimitAndCounted) {
    const std::string in = "a\nb\n2024-03-07\nc\n10000-01-01\n";
    const std::string a = "calfmt: line 1: \"a\": not a date, a date-time or a number\n";
    const std::string b = "calfmt: line 2: \"b\": not a date, a date-time or a number\n";
    const std::string out = "**********\n**********\n07/03/2024\n**********\n01/01/****\n";
    run_cases({
        {{"-f", "3", "--max-errors", "2"}, in, out,
         a + b + "calfmt: 4 values could not be shown (2 not listed; --max-errors shows more)\n", 1},
        {{"-f", "3", "--max-errors", "0"}, in, out,
         "calfmt: 4 values could not be shown (4 not listed; --max-errors shows more)\n", 1},
        {{"-f", "3"}, "10000-01-01\n", "01/01/****\n",
         "calfmt: line 1: \"10000-01-01\": does not fit in 10 characters\n" + kOne, 1},
    });
}

TEST(CliCsv, AFailedOutputSaysSo) {
    Files files;
    const std::string in = files.add("in.csv", "2024-03-07\n");
    const fs::path err = files.dir / "err";
    const pid_t batch = fork();
    if (batch == 0) {
        std::freopen("/dev/full", "wb", stdout);
        std::freopen(err.c_str(), "wb", stderr);
        execl(CALFMT_TOOL, CALFMT_TOOL, "-f", "3", "--jobs", "1", in.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(batch, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read_file(err), "calfmt: cannot write the output: No space left on device\n");
}

// Records with quoted line breaks over several MB, one record far longer
// than a read block and one longer than a record may be: four threads write
// what one writes, and the records after the longest are still rendered.
TEST(CliCsv, LongAndMultiLineRecordsComeOutTheSameOnOneThreadAndOnFour) {
    std::string in = "id,note,placed\n";
    std::string want = in;
    for (int i = 0; i < 40000; ++i) {
        const std::string note = i % 3 == 0 ? "\"a, \"\"b\"\"\nc\"" : "plain";
        in += std::to_string(i) + "," + note + ",2024-03-07\n";
        want += std::to_string(i) + "," + note + ",07/03/2024\n";
        if (i == 20000) {
            const std::string big = "\"" + std::string(300'000, 'x') + "\n\"";
            in += "x," + big + ",\"2024-03-08\"\n";
            want += "x," + big + ",08/03/2024\n";
        }
    }
    const std::string huge = "y,\"" + std::string(17 << 20, 'z') + "\n\",2024-03-09\n";
    const auto huge_line = std::count(in.begin(), in.end(), '\n') + 1;
    in += huge + "last,,2024-03-10\n";
    want += huge + "last,,10/03/2024\n";
    for (const char *jobs : {"1", "4"}) {
        const Outcome r = calfmt({"-f", "3", "--csv", "--field", "placed", "--jobs", jobs}, in);
        EXPECT_TRUE(r.out == want) << "--jobs " << jobs << ": output differs";
        // Its one value counts among those not shown.
        EXPECT_EQ(r.err, "calfmt: line " + std::to_string(huge_line) +
                             ": a record longer than 16 MiB is passed through as it came\n" + kOne)
            << "--jobs " << jobs;
        EXPECT_EQ(r.status, 1);
    }
}

}  // namespace
