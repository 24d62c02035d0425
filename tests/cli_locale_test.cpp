// calfmt --locale run as a process: default widths that show every date's
// whole text in the locale's names, stand-alone month and weekday names,
// short forms two names share, and a run without the ICU plugin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "tests/cli_support.h"
#include "core/format_catalog.h"

namespace {

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::string trimmed(const std::string &s) {
    const std::size_t begin = s.find_first_not_of(' ');
    return begin == std::string::npos ? std::string() : s.substr(begin, s.find_last_not_of(' ') + 1 - begin);
}

std::size_t count_of(const std::string &text, const std::string &what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(CliLocale, EnglishNamesKeepTheCatalogueDefaults) {
    for (const char *locale : {"en_US", "en"}) {
        const Outcome r = calfmt({"--locale", locale, "--list", "--json"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "") << locale;
        const nlohmann::json list = nlohmann::json::parse(r.out);
        ASSERT_EQ(list.size(), std::size(calfmt::host::kFormats));
        for (std::size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i]["default_width"], calfmt::host::kFormats[i].default_width) << locale << " " << list[i]["name"];
    }
}

// The faults users met (names and years cut at the default width) and the
// names each slot takes: stand-alone on their own, inflected inside a date.
TEST(CliLocale, DefaultWidthShowsTheWholeTextInTheRightForm) {
    struct Case {
        std::vector<std::string> args;
        const char *out;
    };
    const Case cases[] = {
        {{"--locale", "de_DE", "-f", "DTWKDATX", "2024-09-26"}, " Donnerstag, 26 September 2024\n"},
        {{"--locale", "de_DE", "-f", "10", "2024-09-26", "2024-09-27"}, "Donnerstag\n   Freitag\n"},
        {{"--locale", "es_ES", "-f", "36", "2024-09-25", "2024-05-01"}, "septiembre 25, 2024\n       mayo 1, 2024\n"},
        {{"--locale", "pt_BR", "-f", "33", "2024-02-26"}, "segunda-feira, fevereiro 26, 2024\n"},
        {{"--locale", "fi_FI", "-f", "DTWKDATX", "2024-11-27"}, " keskiviikkona, 27 marraskuuta 2024\n"},
        {{"--locale", "fi_FI", "-f", "27", "2024-03-07"}, "maaliskuu\n"},
        {{"--locale", "fi_FI", "-f", "10", "2024-03-08", "2024-03-06"}, "  perjantai\nkeskiviikko\n"},
        {{"--locale", "fi_FI", "-f", "33", "2024-03-08"}, "   perjantaina, maaliskuuta 8, 2024\n"},
        {{"--locale", "fi_FI", "-f", "37", "2024-03-08"}, "  8 maaliskuuta 2024\n"},
        // Names shorter than the English ones: the field narrows to the longest.
        {{"--locale", "fr_FR", "-f", "10", "2024-03-06", "2024-03-08"}, "mercredi\nvendredi\n"},
        {{"--locale", "de_DE", "-f", "10", "-w", "9", "2024-09-26"}, "Donnersta\n"},
    };
    for (const Case &c : cases) {
        const Outcome r = calfmt(c.args);
        EXPECT_EQ(r.out, c.out) << describe(c.args);
        EXPECT_EQ(r.err, "") << describe(c.args);
        EXPECT_EQ(r.status, 0) << describe(c.args);
    }
    // An explicit width is obeyed as given, cut text and all; a year the
    // field's end cuts reads as another year, so that value is not shown.
    const Outcome cut = calfmt({"--locale", "de_DE", "-f", "DTWKDATX", "-w", "29", "2024-09-26"});
    EXPECT_EQ(cut.out, " Donnerstag, 26 September 202\n");
    EXPECT_EQ(cut.err, "calfmt: value 1: \"2024-09-26\": does not fit in 29 characters: the year would show cut short\n"
                       "calfmt: 1 value could not be shown\n");
    EXPECT_EQ(cut.status, 1);
}

// Dates that meet each weekday in each month with a one- and a two-digit
// day, every year from `first` to `last`, one a line; and their years.
std::string date_grid(int first, int last, std::vector<std::string> &years) {
    std::string input;
    for (int year = first; year <= last; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16}) {
                char date[16];
                std::snprintf(date, sizeof date, "%04d-%02d-%02d\n", year, month, day);
                input += date;
                years.push_back(std::to_string(year));
            }
        }
    }
    return input;
}

// At the default width each text date shows what the widest field shows,
// ending in the whole year: over a 28-year cycle (every calendar a year can
// have), and for Brazilian Portuguese, where users met it, 1900 to 2100.
TEST(CliLocale, NoDateLosesPartOfItsTextAtTheDefaultWidth) {
    struct Format {
        const char *name;
        const char *widest;
    };
    const Format formats[] = {{"33", "37"}, {"34", "37"}, {"36", "32"}, {"37", "32"}, {"DTWKDATX", "37"}};
    struct Locale {
        const char *name;
        int first, last;
    };
    const Locale locales[] = {{"de_DE", 2000, 2027}, {"es_ES", 2000, 2027}, {"fi_FI", 2000, 2027},
                              {"fr_FR", 2000, 2027}, {"pt_BR", 1900, 2100}};
    for (const Locale &l : locales) {
        std::vector<std::string> years;
        const std::string input = date_grid(l.first, l.last, years);
        const char *locale = l.name;
        for (const Format &f : formats) {
            const std::vector<std::string> args{"--locale", locale, "-f", f.name};
            const Outcome standard = calfmt(args, input);
            std::vector<std::string> wide_args = args;
            wide_args.insert(wide_args.end(), {"-w", f.widest});
            const Outcome wide = calfmt(wide_args, input);
            ASSERT_EQ(standard.status, 0) << describe(args) << standard.err;
            ASSERT_EQ(wide.status, 0) << describe(wide_args) << wide.err;
            const std::vector<std::string> got = lines_of(standard.out), whole = lines_of(wide.out);
            ASSERT_EQ(got.size(), years.size()) << describe(args);
            ASSERT_EQ(whole.size(), years.size()) << describe(wide_args);
            std::size_t faults = 0;
            for (std::size_t i = 0; i < got.size(); ++i) {
                if (trimmed(got[i]) == trimmed(whole[i]) && got[i].ends_with(" " + years[i])) continue;
                if (++faults <= 3) ADD_FAILURE() << describe(args) << ": |" << got[i] << "| against |" << whole[i] << "|";
            }
            EXPECT_EQ(faults, 0u) << describe(args);
        }
    }
}

// French June and July: their abbreviations begin alike (JUIN, JUIL), so the
// three-character texts show the letters that tell them apart, and --list
// says so. Names a narrow band cuts alike are warned of, once.
TEST(CliLocale, ShortFormsTwoNamesShareAreNamedOnce) {
    struct Case {
        std::vector<std::string> args;
        const char *out;
        const char *err;
    };
    const Case cases[] = {
        {{"--locale", "fr_FR", "-f", "1", "2024-06-05", "2024-07-05"}, "05-JUN-2024\n05-JUL-2024\n", ""},
        {{"--locale", "fr_FR", "-f", "DTDATE", "2024-06-05"}, "05JUN24\n", ""},
        {{"--locale", "et_EE", "-f", "52", "2024-06-05", "2024-07-05"}, "2024JUN\n2024JUL\n", ""},
        // The short band of the word date shows three characters of the name.
        {{"--locale", "fr_FR", "-f", "36", "-w", "12", "2024-06-05"}, " jui 5, 2024\n",
         "calfmt: warning: in fr_FR, June and July both show as \"jui\" in fmt_word_date\n"},
        // Whole names, or forms that differ: nothing to say.
        {{"--locale", "fr_FR", "-f", "36", "2024-06-05"}, "      juin 5, 2024\n", ""},
        {{"--locale", "de_DE", "-f", "1", "2024-06-05"}, "05-JUN-2024\n", ""},
    };
    for (const Case &c : cases) {
        const Outcome r = calfmt(c.args);
        EXPECT_EQ(r.out, c.out) << describe(c.args);
        EXPECT_EQ(r.err, c.err) << describe(c.args);
        EXPECT_EQ(r.status, 0) << describe(c.args);
    }
    const Outcome list = calfmt({"--locale", "fr_FR", "--list"});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.err, "");
    EXPECT_NE(list.out.find("month texts: JAN F\xC3\x89V MAR AVR MAI JUN JUL AO\xC3\x9B SEP OCT NOV D\xC3\x89""C"),
              std::string::npos) << list.out;
    EXPECT_NE(list.out.find("(JUN June, JUL July)"), std::string::npos) << list.out;
}

// Irish names: a Sunday in October takes 39 characters in the weekday date,
// two more than its widest field.
TEST(CliLocale, TextsBeyondTheWidestFieldAreNamedOnce) {
    // The text is cut to "13, 20": a year that reads as 20 is not shown.
    const Outcome r = calfmt({"--locale", "ga", "-f", "33", "2024-10-13"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "D\xC3\xA9 Domhnaigh, Deireadh F\xC3\xB3mhair 13, 20\n");
    EXPECT_EQ(r.err, "calfmt: warning: in ga, fmt_weekday_date needs a width of 39 to show \"D\xC3\xA9 Domhnaigh, Deireadh "
                     "F\xC3\xB3mhair 13, 2024\" whole, beyond its widest (37): such texts are cut\n"
                     "calfmt: value 1: \"2024-10-13\": does not fit in 37 characters: the year would show cut short\n"
                     "calfmt: 1 value could not be shown\n");

    const Outcome list = calfmt({"--locale", "ga", "--list"});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(count_of(list.err, "fmt_weekday_date needs a width of 39"), 1u) << list.err;
    EXPECT_NE(list.out.find("  33  fmt_weekday_date               3..37   0..36         37  "), std::string::npos) << list.out;
}

// calfmt copied where no plugin lies beside it or in an install tree.
// Names of every script, widths in characters, read back as typed in
// either case; the locale names ICU reads as one of its locales are taken
// and said, the others refused; a text that is not UTF-8 is said to be so.
TEST(CliLocale, EveryScriptAndEveryWayToNameALocale) {
    struct Case {
        std::vector<std::string> args;
        const char *out;
        int status;
        const char *err;  // a part of standard error
    };
    const Case cases[] = {
        {{"--locale", "ru_RU", "-f", "DTWKDATX", "2024-03-07"}, "         \u0447\u0435\u0442\u0432\u0435\u0440\u0433, 7 "
         "\u043c\u0430\u0440\u0442\u0430 2024\n", 0, ""},
        {{"--locale", "ja_JP", "-f", "33", "2024-03-07"}, "  \u6728\u66dc\u65e5, 3\u6708 7, 2024\n", 0, ""},
        {{"--locale", "ru_RU", "-f", "33", "--parse", "        \u0427\u0415\u0422\u0412\u0415\u0420\u0413, \u041c\u0410\u0420\u0422\u0410 7, 2024"},
         "2024-03-07\n", 0, ""},
        {{"--locale", "ca_ES", "-f", "36", "--parse", "     DE MAR\u00c7 7, 2024"}, "2024-03-07\n", 0, ""},
        {{"--locale", "ja_JP", "-f", "1", "--missing", "\u2014", "."}, "          \u2014\n", 0, ""},
        {{"--locale", "FR_fr", "-f", "1", "2024-06-05"}, "05-JUN-2024\n", 0, "is read as ICU's fr_FR"},
        {{"--locale", "de_XX", "-f", "1", "1"}, "", 2, "the nearest it has is de"},
        {{"--locale", "de_DE@@!!", "-f", "1", "1"}, "", 2, "ICU reads it as de_DE_"},
        {{"--locale", "C", "-f", "1", "1"}, "", 2, "names no language"},
        {{"--locale", "jgo", "-f", "1", "1"}, "", 2, "no rule tells them apart"},
        {{"--locale", "ru_RU", "-f", "1", "--parse", "07-\xd0-2024"}, "**********\n", 1, "not UTF-8"},
    };
    for (const Case &c : cases) {
        const Outcome r = calfmt(c.args);
        EXPECT_EQ(r.out, c.out) << describe(c.args) << "\n" << r.err;
        EXPECT_EQ(r.status, c.status) << describe(c.args) << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << describe(c.args) << "\n" << r.err;
    }
}

TEST(CliLocale, WithoutTheIcuPluginLocaleIsAnErrorThatSaysWhereCalfmtLooked) {
    const fs::path dir = fs::temp_directory_path() / ("calfmt_no_icu_" + std::to_string(getpid()));
    fs::create_directories(dir / "bin");
    const fs::path tool = dir / "bin" / "calfmt";
    fs::copy_file(CALFMT_TOOL, tool, fs::copy_options::overwrite_existing);

    const auto run = [&](std::vector<std::string> args) {
        if (const char *modules = std::getenv("CALFMT_MODULES")) args.insert(args.begin(), {"--modules", modules});
        const fs::path err = dir / "err", out = dir / "out";
        const pid_t pid = fork();
        if (pid == 0) {
            std::freopen(out.c_str(), "wb", stdout);
            std::freopen(err.c_str(), "wb", stderr);
            std::vector<char *> argv{const_cast<char *>(tool.c_str())};
            for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(tool.c_str(), argv.data());
            _exit(127);
        }
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        return Outcome{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, read_file(out), read_file(err)};
    };

    const Outcome names = run({"--locale", "de_DE", "-f", "1", "2024-03-07"});
    EXPECT_EQ(names.status, 1);
    EXPECT_EQ(names.out, "");
    EXPECT_NE(names.err.find((dir / "bin" / "calfmt-icu.so").string()), std::string::npos) << names.err;
    // Beside it, where an install beside it puts it, and under the install prefix.
    EXPECT_NE(names.err.find((dir / "libexec" / "calfmt" / "calfmt-icu.so").string()), std::string::npos) << names.err;
    EXPECT_EQ(count_of(names.err, "/calfmt-icu.so"), 3u) << names.err;
    EXPECT_NE(names.err.find("CALFMT_ICU_PLUGIN"), std::string::npos) << names.err;

    const Outcome english = run({"-f", "1", "2024-03-07"});
    EXPECT_EQ(english.status, 0) << english.err;
    EXPECT_EQ(english.out, "07-MAR-2024\n");
    fs::remove_all(dir);
}

}  // namespace
