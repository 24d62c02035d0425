// calfmt's front door, run as a process: what the operands are (values or
// files), -o (whole or not at all), usage errors, the exit status of every
// mode, write errors, the error summary and where the modules were looked for.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <set>

#include "tests/cli_support.h"

namespace {

// calfmt with standard output on /dev/full, where every write fails.
Outcome calfmt_to_full(const std::vector<std::string> &args) {
    // The process id in the name keeps test binaries running at the same time from sharing the
    // stderr file.
    const fs::path err = fs::temp_directory_path() / ("calfmt_full_" + std::to_string(getpid()));
    Outcome r;
    // The lambda puts /dev/full on descriptor 1 and the error file on descriptor 2. It returns
    // false if any open or dup2 fails.
    r.status = run_calfmt(args, [&] {
        // Every write to /dev/full fails with ENOSPC, which is reported as "No space left on
        // device".
        const int full = open("/dev/full", O_WRONLY);
        const int errors = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        return full >= 0 && errors >= 0 && dup2(full, 1) >= 0 && dup2(errors, 2) >= 0;
    });
    r.err = read_file(err);
    fs::remove(err);
    return r;
}

// Binary mode writes the text without any line-end translation.
void write_file(const fs::path &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

// A std::set sorts the names, so comparisons do not depend on the order the directory lists them
// in.
std::set<std::string> names_in(const fs::path &dir) {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// Each test runs in a directory of its own holding small inputs, so that
// operands can be relative names and nothing left behind goes unseen.
class CliFrontFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("calfmt_front_" + std::to_string(getpid()));
        // Clears anything a killed earlier run with the same process id left in the directory.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The old working directory is saved so TearDown can go back to it before deleting dir_,
        // which is the current directory while the test runs.
        home_ = fs::current_path();
        fs::current_path(dir_);
        write_file("d.txt", "2024-03-07\n23442\n");
        write_file("big.csv", "1,2024-03-07\n2,2024-02-29\n");
        // A file whose name also reads as a number, used to show that a value takes precedence
        // over a file of the same name.
        write_file("23442", "2024-01-01\n");  // a file named like a value
    }
    void TearDown() override {
        fs::current_path(home_);
        fs::remove_all(dir_);
    }
    fs::path dir_, home_;
};

TEST_F(CliFrontFiles, OperandsAreFilesOrValuesByOneRule) {
    struct Case {
        std::vector<std::string> args;
        std::string in, out;
        int status;
        const char *says;  // in stderr
    };
    // A value that parses wins over a file with the same name. A file name or "-" among values is
    // a usage error with status 2. With -t or --field, operands have to be files.
    const Case cases[] = {
        {{"-f", "3", "d.txt"}, "", "07/03/2024\n07/03/2024\n", 0, ""},
        {{"-f", "3", "d.txt", "-", "d.txt"}, "2024-02-29\n", "07/03/2024\n07/03/2024\n29/02/2024\n07/03/2024\n07/03/2024\n", 0, ""},
        {{"-f", "3", "-"}, "2024-02-29\n", "29/02/2024\n", 0, ""},
        {{"-f", "3", "-t", ",", "--field", "2", "big.csv"}, "", "1,07/03/2024\n2,29/02/2024\n", 0, ""},
        {{"-f", "3", "23442"}, "", "07/03/2024\n", 0, ""},  // reads as a value: a value
        {{"-f", "3", "nofile.csv"}, "", "**********\n", 1, "\"nofile.csv\": not a date"},
        {{"-f", "3", "d.txt", "2024-03-07"}, "", "", 2,
         "\"d.txt\" is a file, not a value: give only file names to format their lines"},
        {{"-f", "3", "2024-03-07", "-"}, "", "", 2, "\"-\" (standard input) among values"},
        {{"-f", "3", "-t", ",", "2024-03-07"}, "", "", 2, "\"2024-03-07\" is not a file"},
        {{"-f", "3", "-t", ",", "--field", "2", "nofile.csv", "big.csv"}, "", "1,07/03/2024\n2,29/02/2024\n", 1, "cannot open nofile.csv"},
    };
    for (const Case &c : cases) {
        const Outcome r = calfmt(c.args, c.in);
        EXPECT_EQ(r.out, c.out) << describe(c.args) << "\n" << r.err;
        EXPECT_EQ(r.status, c.status) << describe(c.args) << "\n" << r.err;
        // An empty says always matches, because find("") returns 0.
        EXPECT_NE(r.err.find(c.says), std::string::npos) << describe(c.args) << "\n" << r.err;
    }
}

TEST_F(CliFrontFiles, OutputFileIsWrittenWholeInEveryMode) {
    struct Case {
        std::vector<std::string> args;  // -o out.txt is added
        std::string want;               // what the same run writes to standard output
        int status;
    };
    // Each want is computed by running calfmt without -o, so out.txt must hold exactly what the
    // same run writes to standard output.
    const Case cases[] = {
        {{"-f", "3", "2024-03-07", "abc"}, calfmt({"-f", "3", "2024-03-07", "abc"}).out, 1},
        {{"-f", "3", "d.txt"}, "07/03/2024\n07/03/2024\n", 0},
        {{"--list"}, calfmt({"--list"}).out, 0},
        {{"--all", "2024-03-07"}, calfmt({"--all", "2024-03-07"}).out, 0},
        {{"--widths", "-f", "3", "99999999"}, calfmt({"--widths", "-f", "3", "99999999"}).out, 1},
    };
    // With umask 027, a file created with mode 0666 ends up 0640, which is what the permissions
    // check below expects of a new out.txt.
    const mode_t old_mask = umask(027);
    for (const Case &c : cases) {
        // Removing out.txt first means every case creates it afresh, so each case checks a new
        // file's mode.
        fs::remove("out.txt");
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", "out.txt"});
        const Outcome r = calfmt(args);
        EXPECT_EQ(r.status, c.status) << describe(args) << "\n" << r.err;
        EXPECT_EQ(r.out, "") << describe(args);
        EXPECT_EQ(read_file("out.txt"), c.want) << describe(args);
        EXPECT_EQ(fs::status("out.txt").permissions(), fs::perms(0640)) << describe(args) << ": a new file's mode";
    }
    umask(old_mask);
    // Only out.txt is added, so no temporary file from any mode is left behind.
    EXPECT_EQ(names_in("."), (std::set<std::string>{"23442", "big.csv", "d.txt", "out.txt"}));
}

TEST_F(CliFrontFiles, OutputFileMayBeAnInputAndKeepsItsMode) {
    // An unusual mode, 0604, shows that rewriting the input in place keeps the file's mode. The
    // expected content also requires the input to be read in full before it is replaced.
    fs::permissions("d.txt", fs::perms(0604));
    const Outcome r = calfmt({"-f", "3", "-o", "d.txt", "d.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file("d.txt"), "07/03/2024\n07/03/2024\n");
    EXPECT_EQ(fs::status("d.txt").permissions(), fs::perms(0604));
    EXPECT_EQ(names_in("."), (std::set<std::string>{"23442", "big.csv", "d.txt"}));
}

// A write that fails half way (the file size limit) leaves FILE as it was
// and no temporary file behind, whatever the mode.
TEST_F(CliFrontFiles, OutputFileIsLeftAsItWasWhenAWriteFails) {
    std::string lines;
    // 300 lines, each formatted to 11 bytes, give 3300 bytes of output, well over the 1024-byte
    // limit below. The 300 value operands give the same amount.
    for (int i = 0; i < 300; ++i) lines += "2024-03-07\n";
    write_file("many.txt", lines);
    std::vector<std::string> values{"-f", "3"};
    for (int i = 0; i < 300; ++i) values.push_back("23442");
    const std::vector<std::string> runs[] = {
        values, {"-f", "3", "many.txt"}, {"--list"}, {"--all", "2024-03-07"}, {"--widths", "--all", "2024-03-07"},
    };
    write_file("out.txt", "keep\n");
    const std::set<std::string> before = names_in(".");

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 1024;  // less than any of the outputs, more than the messages
    // Ignored, SIGXFSZ no longer kills the writer when it exceeds the limit, and the write fails
    // with EFBIG ("File too large") instead. An ignored disposition and the limit both carry over
    // to the child across exec.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);  // a write fails with EFBIG instead
    // The limit also applies to this test process, so only the runs happen before it is restored.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::vector<Outcome> outcomes;
    for (const auto &args : runs) {
        std::vector<std::string> with_output = args;
        with_output.insert(with_output.end(), {"-o", "out.txt"});
        outcomes.push_back(calfmt(with_output));
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);

    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const std::string which = describe(runs[i]) + " -o out.txt";
        EXPECT_EQ(outcomes[i].status, 1) << which;
        // Every mode has to fail with status 1, name the write error and say that out.txt was
        // kept.
        EXPECT_NE(outcomes[i].err.find("calfmt: cannot write the output: File too large\n"), std::string::npos)
            << which << "\n" << outcomes[i].err;
        EXPECT_NE(outcomes[i].err.find("out.txt left as it was: the output could not be written\n"), std::string::npos) << which;
    }
    EXPECT_EQ(read_file("out.txt"), "keep\n");
    // The directory listing is unchanged, so a failed run left no temporary file behind.
    EXPECT_EQ(names_in("."), before);
}

TEST(CliFront, OutputFileThatCannotBeMadeIsAnError) {
    // A directory given as -o cannot be opened as a file for writing.
    const Outcome directory = calfmt({"-f", "3", "-o", fs::temp_directory_path().string(), "1"});
    EXPECT_EQ(directory.status, 1);
    EXPECT_NE(directory.err.find("Is a directory"), std::string::npos) << directory.err;
    const Outcome nowhere = calfmt({"-f", "3", "-o", "/nonexistent/out.txt", "1"});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_NE(nowhere.err.find("cannot write /nonexistent/out.txt"), std::string::npos) << nowhere.err;
}

TEST(CliFront, WriteErrorsNameThemselvesInEveryMode) {
    // Each run includes --help and --version, so even the simplest modes have to notice a failed
    // write.
    const std::vector<std::string> runs[] = {
        {"--help"}, {"--version"}, {"--list"}, {"--list", "--json"}, {"-f", "3", "2024-03-07"}, {"--all", "2024-03-07"},
        {"--widths", "-f", "3", "2024-03-07"}, {"-f", "3", CALFMT_EXAMPLES "/orders.csv", "-t", ",", "--field", "2"},
    };
    for (const auto &args : runs) {
        const Outcome r = calfmt_to_full(args);
        EXPECT_EQ(r.status, 1) << describe(args) << " > /dev/full";
        EXPECT_NE(r.err.find("calfmt: cannot write the output: No space left on device\n"), std::string::npos)
            << describe(args) << " > /dev/full\n" << r.err;
    }
}

TEST(CliFront, NumbersThatMakeNoSenseAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char *says;
    };
    // Every case is a usage error: status 2, the reason on stderr and nothing on standard output.
    const Case cases[] = {
        {{"-f", "3", "-t", ",", "--field", "0"}, "fields count from 1, not 0"},
        {{"-f", "3", "--jobs", "0"}, "--jobs takes a number from 1 to 1024, not 0"},
        {{"-f", "3", "--jobs", "100000"}, "--jobs takes a number from 1 to 1024"},
        {{"-f", "3", "--max-errors", "-1", "1"}, "--max-errors takes a number from 0, not -1"},
        {{"-f", "3", "-w", "-1", "--no-validate", "1"}, "width -1 is not in 0..1024"},
        {{"-f", "3", "-d", "-1", "--no-validate", "1"}, "--decimals takes a number from 0, not -1"},
        {{"-f", "3", "-w", "abc", "1"}, "abc"},
        {{"--all", "-w", "5", "2024-03-07"}, "-w goes with -f alone"},
        {{"-f", "3", "-o", "", "1"}, "-o needs a file name"},
        {{"-f", "3", "--missing", "a\nb", "1"}, "cannot hold a line break"},
        {{"-f", "3", "-t", "\n"}, "cannot be a line break"},
        {{"-f", "3", "--csv", "-t", "\""}, "cannot be the quote"},
    };
    for (const Case &c : cases) {
        const Outcome r = calfmt(c.args);
        EXPECT_EQ(r.status, 2) << describe(c.args) << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << describe(c.args) << "\n" << r.err;
        EXPECT_EQ(r.out, "") << describe(c.args);
    }
}

// 0 when every value was shown in full, 1 otherwise, each reason said once
// however many formats it hits, with the summary line after it.
TEST(CliFront, ExitStatusSaysWhetherEveryValueWasShownInFull) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char *err;  // all of stderr; null: not checked
    };
    const Case cases[] = {
        {{"-f", "3", "2024-03-07", ".", ""}, 0, ""},
        {{"-f", "3", "1582-01-01"}, 0, ""},
        {{"-f", "3", "1581-12-31"}, 1,
         "calfmt: value 1: \"1581-12-31\": ST_VALUE_OUT_OF_RANGE\ncalfmt: 1 value could not be shown\n"},
        {{"--all", "2024-03-07"}, 0, ""},
        {{"--all", "."}, 0, ""},
        {{"--all", "abc"}, 1, "calfmt: \"abc\": not a date, a date-time or a number\ncalfmt: 1 value could not be shown\n"},
        {{"--all", "99999999"}, 1, nullptr},
        {{"--widths", "-f", "3", "2024-03-07"}, 0, ""},  // narrow widths cut the text by design
        {{"--widths", "-f", "3", "abc"}, 1,
         "calfmt: \"abc\": not a date, a date-time or a number\ncalfmt: 1 value could not be shown\n"},
        {{"--widths", "-f", "3", "99999999"}, 1,
         "calfmt: \"99999999\": ST_VALUE_OUT_OF_RANGE (in fmt_day_month_year_slash)\ncalfmt: 1 value could not be shown\n"},
        {{"--list"}, 0, ""},
    };
    for (const Case &c : cases) {
        const Outcome r = calfmt(c.args);
        EXPECT_EQ(r.status, c.status) << describe(c.args) << "\n" << r.err;
        // A null err skips the exact check for --all 99999999, whose stderr is checked separately
        // below.
        if (c.err != nullptr) {
            EXPECT_EQ(r.err, c.err) << describe(c.args);
        }
    }
    // Out of range in all 66 formats for one reason or another: one message, then the summary.
    const Outcome all = calfmt({"--all", "99999999"});
    // Exactly two line feeds: one message for the reason, then the summary.
    EXPECT_EQ(std::count(all.err.begin(), all.err.end(), '\n'), 2) << all.err;
    // rfind with position 0 returns 0 only when the message starts with the given text.
    EXPECT_EQ(all.err.rfind("calfmt: \"99999999\": ST_VALUE_OUT_OF_RANGE (in fmt_day_month_abbrev_year, ", 0), 0u) << all.err;
    EXPECT_NE(all.out.find("   3  fmt_day_month_year_slash          10  |**********|  ST_VALUE_OUT_OF_RANGE\n"),
              std::string::npos) << all.out;
}

TEST(CliFront, ValueModeListsUpToMaxErrorsThenCounts) {
    const std::string a = "calfmt: value 1: \"a\": not a date, a date-time or a number\n";
    const std::string b = "calfmt: value 2: \"b\": not a date, a date-time or a number\n";
    const std::string c = "calfmt: value 4: \"99999999\": ST_VALUE_OUT_OF_RANGE\n";
    struct Case {
        const char *max;  // null: the default
        std::string err;
    };
    // The default lists all three errors, the same as --max-errors 3. Lower limits list the first
    // ones and count the rest in the summary.
    const Case cases[] = {
        {nullptr, a + b + c + "calfmt: 3 values could not be shown\n"},
        {"3", a + b + c + "calfmt: 3 values could not be shown\n"},
        {"1", a + "calfmt: 3 values could not be shown (2 not listed; --max-errors shows more)\n"},
        {"0", "calfmt: 3 values could not be shown (3 not listed; --max-errors shows more)\n"},
    };
    for (const Case &k : cases) {
        std::vector<std::string> args{"-f", "3", "a", "b", "2024-03-07", "99999999"};
        // The option goes in front of the values, so the errors stay at values 1, 2 and 4.
        if (k.max != nullptr) args.insert(args.begin(), {"--max-errors", k.max});
        const Outcome r = calfmt(args);
        EXPECT_EQ(r.status, 1) << describe(args);
        EXPECT_EQ(r.out, "**********\n**********\n07/03/2024\n**********\n") << describe(args);
        EXPECT_EQ(r.err, k.err) << describe(args);
    }
}

TEST_F(CliFrontFiles, SaysWhereItLookedForTheModulesAndWhyOneCannotBeLoaded) {
    fs::create_directories("broken");
    // A calbasic.so that exists but is not a shared library, so the failure is in loading it, not
    // in finding it.
    write_file("broken/calbasic.so", "not a shared library\n");
    struct Case {
        std::vector<std::string> args;
        const char *env;  // $CALFMT_MODULES, or null
        const char *says;
    };
    const Case cases[] = {
        {{"--modules", "/nonexistent", "-f", "3", "1"}, nullptr, "no calbasic.so in /nonexistent (--modules)"},
        {{"-f", "3", "1"}, "/nonexistent", "no calbasic.so in /nonexistent ($CALFMT_MODULES)"},
        {{"--modules", "broken", "-f", "3", "1"}, nullptr, "broken/calbasic.so"},
        {{"--modules", "broken", "--list"}, nullptr, "broken/calbasic.so"},
    };
    for (const Case &c : cases) {
        // The variable is set only for this one run and unset right after, so later cases and
        // tests do not inherit it.
        if (c.env != nullptr) setenv("CALFMT_MODULES", c.env, 1);
        const Outcome r = calfmt(c.args);
        unsetenv("CALFMT_MODULES");
        EXPECT_EQ(r.status, 1) << describe(c.args);
        // One line only: the reason, with no summary after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << describe(c.args) << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << describe(c.args) << "\n" << r.err;
        EXPECT_EQ(r.out, "") << describe(c.args);
    }
}

TEST(CliFront, HelpStatesTheSupportedRangeAndTheOperandRule) {
    const Outcome help = calfmt({"--help"});
    EXPECT_EQ(help.status, 0);
    // Every one of these texts has to appear somewhere in the help output.
    for (const char *text : {"1582-01-01 to 20000-12-26", "- is standard input", "--output", "--csv", "--trim",
                             "--missing", "--max-errors", "Exit status"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

}  // namespace
