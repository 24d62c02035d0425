/*
 * Builds calfmt's command line with CLI11, binding each option directly to a field of one Options
 * value, then turns the outcome of parsing into exits. Help and version are printed to standard
 * output and exit with CLI11's status, unless writing them failed; any other parse error becomes a
 * usage error with status 2. usage_error also serves checks made after parsing, and batch_options
 * tells whether any option of batch mode was given.
 */
#include "tools/calfmt/options.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace calfmt::cli {

// Never returns, so callers need no code after it; status 2 is the usage-error status the help
// footer promises.
[[noreturn]] void usage_error(const std::string &message) {
    // One line with CLI11's or the caller's message, then the hint, both on stderr so standard
    // output stays clean.
    std::fprintf(stderr, "calfmt: %s\nTry 'calfmt --help' for more information.\n", message.c_str());
    std::exit(2);
}

// Tests only whether each batch option is present, not its value: "-j 1" or an empty-looking
// "--field" that still set the string makes this true, and operands are then read as files.
bool batch_options(const Options &o) {
    return !o.separator.empty() || o.csv || !o.field.empty() || o.append || o.header || o.jobs.has_value();
}

namespace {

// The help and the version go out through std::cout: a failed write there
// is an error too. errno is cleared before they are printed, so that it
// holds the failed write's reason.
int help_printed(int status) {
    // Flushing now makes a failed write show in the stream state before the status is returned;
    // for example, help sent to /dev/full ends with status 1, not 0.
    std::cout.flush();
    // A good stream keeps CLI11's status, normally 0 for help and version.
    if (std::cout) return status;
    // When the failed write left errno at 0, EIO stands in, so the message always carries a real
    // reason.
    std::fprintf(stderr, "calfmt: cannot write the output: %s\n", std::strerror(errno != 0 ? errno : EIO));
    return 1;
}

}  // namespace

// Every option below stores into `o` through a reference CLI11 keeps, so `o` must outlive
// app.parse; an option not given leaves the default from Options' own initializers.
Options parse_options(int argc, char **argv) {
    Options o;
    CLI::App app{
        "Render calendar values as fixed-width text through the calfmt modules, as a host kernel does.\n"
        "Values: ISO dates (2024-03-07), ISO date-times (2024-03-07T12:30:00) or numbers (days since\n"
        "1 January 1960; seconds for DTWKDATX and DTDATE); \".\" or nothing is a missing value.\n"
        "The calendar runs from 1582-01-01 to 20000-12-26; a value outside it (an infinity too) gives\n"
        "asterisks and an error. Years past 9999 show whole only in the dates in words (33, 34, 36, 37,\n"
        "DTWKDATX) where their field has room, the Roman year-quarters (58-63), and from one character\n"
        "wider than the default the year (38) and the other year-month and year-quarter forms (39-41,\n"
        "49-52, 54-57, 64); elsewhere they give asterisks or a cut year, and an error.\n"
        "Operands are files whose lines are formatted (batch mode; - is standard input) when a batch\n"
        "option is given, or when every one is - or an existing file; otherwise they are values.\n"
        "Without operands, standard input is read.\n"
        "With --parse, texts in FORMAT are read back instead: calfmt --parse -f 3 07/03/2024 prints 2024-03-07.",
        "calfmt"};
    // --version prints CALFMT_VERSION by throwing CallForVersion, caught below.
    app.set_version_flag("--version", CALFMT_VERSION);
    // Sets the width of the help's option column to 30 characters.
    app.get_formatter()->column_width(30);

    app.add_option("-f,--format", o.format,
                   "calbasic slot 1..64, routine name (with or without fmt_), DTWKDATX or DTDATE")
        ->option_text("FORMAT");
    app.add_option("-w,--width", o.width, "Field width (default: the narrowest that shows every date in full in the locale's names)")->option_text("WIDTH");
    app.add_option("-d,--decimals", o.decimals, "Decimals handed to the routine (default 0)")->option_text("N");
    app.add_flag("--no-validate", o.no_validate, "Let the routine render widths and decimals outside its bounds");
    // Any KIND outside the four is rejected during parsing, as a ParseError, so it ends in a usage
    // error with status 2.
    app.add_option("--input", o.input, "How to read values: auto, days, seconds or iso")
        ->check(CLI::IsMember({"auto", "days", "seconds", "iso"}))
        ->option_text("KIND");
    app.add_flag("--list", o.list, "List every format (or those -f names): slot, name, bounds, default width, example");
    app.add_flag("--json", o.json, "With --list: the same as JSON");
    app.add_flag("--all", o.all, "Show VALUE in every format at its default width");
    app.add_flag("--widths", o.widths, "Show the format(s) at every width from minimum to maximum");
    app.add_option("-t,--separator", o.separator, "Batch: lines are fields separated by SEP (one character, \\t for a tab)")
        ->option_text("SEP");
    app.add_flag("--csv", o.csv, "Batch: CSV quoting rules (quoted fields, doubled quotes, line breaks in quotes); -t , unless -t says otherwise");
    app.add_option("--field", o.field,
                   "Batch: the field(s) that hold values: numbers from 1 or names from the header line, comma-separated (default 1)")
        ->option_text("LIST");
    app.add_flag("--append", o.append, "Batch: add each rendering as a new last field instead of replacing");
    app.add_flag("--header", o.header, "Batch: pass the first line through (naming the new fields with --append); with several files a header is written unless it is the one written last");
    app.add_option("-j,--jobs", o.jobs, "Batch: threads, 1 to 1024 (default: all cores for a large regular file)")
        ->option_text("N");
    app.add_option("-o,--output", o.output, "Write to FILE, whole or not at all (a temporary file renamed at the end); FILE may also be an input, then replaced only when the run succeeds")
        ->option_text("FILE");
    app.add_flag("--trim", o.trim, "No blanks around a rendered field");
    app.add_option("--missing", o.missing, "What a missing value becomes (default \".\" at the field's right end; may be empty)")
        ->option_text("TEXT");
    app.add_option("--max-errors", o.max_errors, "List at most N errors, count the rest; a last line gives the count (default 100)")->option_text("N");
    app.add_option("--modules", o.modules, "Directory of calbasic.so, calstmpw.so, calstmpd.so")->option_text("DIR");
    app.add_option("--locale", o.locale, "Month and weekday names of this ICU locale (de_DE, ru_RU, ja_JP, ...; any ICU locale with names)")
        ->option_text("NAME");
    app.add_flag("--no-progress", o.no_progress, "Batch: no progress line on a terminal");
    app.add_flag("--parse", o.parse,
                 "Read texts in FORMAT (at -w WIDTH, else each text's own length) back to ISO dates; a text naming a "
                 "month, quarter or year gives its first day");
    app.add_option("--pivot", o.pivot, "--parse: two-digit years are read as YEAR..YEAR+99, YEAR from 1582 to 19901 (default 1950)")
        ->option_text("YEAR");
    app.add_flag("--lenient", o.lenient, "--parse: blanks around a text and a few widths are tried in turn");
    app.add_flag("--kind", o.kind,
                 "--parse: after each day, what the text names: day, month, quarter, year, weekday, ...");
    app.add_option("--to", o.to,
                   "--parse: write iso (YYYY-MM-DD, the default), days (since 1960-01-01), seconds, or the day "
                   "rendered again in FORMAT (-o is the output file, so this is not --output)")
        ->option_text("KIND|FORMAT");
    app.add_option("--to-width", o.to_width, "--parse with --to FORMAT: its width (default: its default width)")
        ->option_text("WIDTH");
    // The positional operand collects every argument that is not an option, in order; none at all
    // is allowed and later means standard input.
    app.add_option("VALUE|FILE", o.operands, "Values to render, one field per line; or files to read (- is standard input)");
    app.footer(
        "Exit status: 0 when every value was shown in full (a missing value shown as missing counts);\n"
        "1 when a value could not be read, came back with a status or did not fit (the output is still\n"
        "written), or when an input, a module or the output failed; 2 for a usage error.\n"
        "Locales: every ICU locale with month and weekday names; other spellings ICU takes for one\n"
        "(FR_fr, de_DE.UTF-8) are read as it and said. Widths count characters in every script; output\n"
        "is UTF-8, and --parse reads UTF-8, names matched without regard to case (Unicode case folding).\n"
        "Modules are looked for in --modules, else $CALFMT_MODULES, else beside calfmt, the install tree\n"
        "and the build tree.\n"
        "See calfmt(1).");

    try {
        // Parsing throws for help, version and every error; normal completion falls through and
        // returns the filled options.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        // Cleared so that a nonzero errno seen in help_printed can only come from writing the help
        // text.
        errno = 0;
        // app.exit prints the help and returns its status, which help_printed turns into 1 if the
        // text could not be written.
        std::exit(help_printed(app.exit(e)));
    } catch (const CLI::CallForVersion &e) {
        errno = 0;
        std::exit(help_printed(app.exit(e)));
    } catch (const CLI::ParseError &e) {
        // Unknown options, missing arguments and failed checks such as --input's all end here with
        // CLI11's message.
        usage_error(e.what());
    }
    return o;
}

}  // namespace calfmt::cli
