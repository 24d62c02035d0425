// libcalfmt's parse calls through the shared library: single texts with their
// statuses, kinds and settings (each read by calfmt_parse and by a prepared
// parse alike), the two column forms against one text at a time on one
// thread and several, the errors, and many threads asking for parsers at once.
#include <calfmt/libcalfmt.h>

#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/libcalfmt_support.h"

namespace calfmt::test {
namespace {

using ::testing::HasSubstr;

// Reads an ISO date through calfmt_read_value as a count of days, so expected days in the tables
// below can be written as dates; a text that fails to read is named in the failed expectation.
double day(const char *iso) {
    double value = 0;
    EXPECT_EQ(calfmt_read_value(iso, std::strlen(iso), CALFMT_DAYS, &value), CALFMT_OK) << iso;
    return value;
}

// Builds settings with the struct's own size in its first field. The defaults here stand for the
// library's defaults: the test of equal prepared parses expects settings() and settings(1950) to
// give the same parse as no settings at all. A null missing text leaves the formatter's own
// missing text in force.
calfmt_parse_settings settings(int32_t pivot = 0, bool lenient = false, const char *missing = nullptr) {
    return calfmt_parse_settings{sizeof(calfmt_parse_settings), pivot, lenient ? 1 : 0, missing};
}

// Pairs the returned error with the record written to *out, so one parse can be compared with the
// other in both.
struct Outcome {
    calfmt_error error;
    calfmt_parsed parsed;
};

// NaN never equals itself, so two NaN days count as the same; every other field must match
// exactly.
bool same(const calfmt_parsed &a, const calfmt_parsed &b) {
    return (a.day == b.day || (std::isnan(a.day) && std::isnan(b.day))) && a.status == b.status && a.kind == b.kind &&
           a.width == b.width && a.part == b.part;
}

// The expectation shows the library's last error message when preparing fails. A failed prepare
// leaves p null, and calfmt_parse_prepared is expected to refuse a null prepared parse.
const calfmt_prepared_parse *prepare(const calfmt_formatter *f, int id, int32_t width,
                                     const calfmt_parse_settings *s = nullptr) {
    const calfmt_prepared_parse *p = nullptr;
    EXPECT_EQ(calfmt_prepare_parse(f, id, width, s, &p), CALFMT_OK) << calfmt_last_error_message();
    return p;
}

// calfmt_parse's outcome, checked against the prepared parse of the same
// arguments: the same error, *out and message.
Outcome parse(const calfmt_formatter *f, const char *format, int32_t width, const std::string &text,
              const calfmt_parse_settings *s = nullptr) {
    // Both outcomes start zeroed, so fields that a call leaves unwritten still compare equal in
    // same().
    Outcome o{};
    o.error = calfmt_parse(f, id_of(f, format), width, text.data(), text.size(), s, &o.parsed);
    const std::string message = o.error != CALFMT_OK ? calfmt_last_error_message() : "";
    Outcome prepared{};
    // The prepared path must agree with calfmt_parse on the error, on every field of *out and, for
    // a failure, on the message it leaves.
    prepared.error =
        calfmt_parse_prepared(prepare(f, id_of(f, format), width, s), text.data(), text.size(), &prepared.parsed);
    EXPECT_EQ(prepared.error, o.error) << format << " \"" << text << "\"";
    EXPECT_TRUE(same(prepared.parsed, o.parsed)) << format << " \"" << text << "\"";
    if (o.error != CALFMT_OK) {
        EXPECT_EQ(calfmt_last_error_message(), message);
    }
    return o;
}

// Width 0 takes the width from the text, which read_width records. With the default window
// 1950..2049, "24" reads as 2024 and "50" as 1950.
TEST(LibcalfmtParse, TextsGiveTheirDaysKindsAndStatuses) {
    const Formatter f = open();
    struct Case {
        const char *format;
        int32_t width;
        std::string text;
        uint32_t status;
        const char *day = nullptr;  // for ok
        uint32_t kind = CALFMT_KIND_DAY;
        int32_t read_width = 0;
    };
    // Width 10 leaves no room for the trailing blank in "07/03/2024 ", which is 11 bytes, so the
    // text is too long. The NUL case is 11 bytes as well.
    const Case cases[] = {
        {"3", 10, "07/03/2024", CALFMT_PARSE_OK, "2024-03-07", CALFMT_KIND_DAY, 10},
        {"3", 0, "07/03/2024", CALFMT_PARSE_OK, "2024-03-07", CALFMT_KIND_DAY, 10},   // the width from the text
        {"3", 0, "07/03/24", CALFMT_PARSE_OK, "2024-03-07", CALFMT_KIND_DAY, 8},       // the window 1950..2049
        {"3", 0, "07/03/50", CALFMT_PARSE_OK, "1950-03-07", CALFMT_KIND_DAY, 8},
        {"day_month_abbrev_year", 0, "07mar2024", CALFMT_PARSE_OK, "2024-03-07", CALFMT_KIND_DAY, 9},
        {"60", 8, "2005-III", CALFMT_PARSE_OK, "2005-07-01", CALFMT_KIND_QUARTER, 8},
        {"DTDATE", 0, "07MAR24", CALFMT_PARSE_OK, "2024-03-07", CALFMT_KIND_DAY, 7},    // a day for the seconds' formats too
        {"DTWKDATX", 0, "       Thursday, 7 March 2024", CALFMT_PARSE_OK, "2024-03-07", CALFMT_KIND_DAY, 29},
        {"3", 10, "31/02/2024", CALFMT_PARSE_NO_SUCH_DAY},
        {"3", 10, "07-03-2024", CALFMT_PARSE_MALFORMED},
        {"3", 10, "07/03/2024 ", CALFMT_PARSE_TOO_LONG},
        {"3", 10, "", CALFMT_PARSE_EMPTY},
        {"3", 10, "   ", CALFMT_PARSE_EMPTY},
        {"3", 10, std::string("07/03\0/2024", 11), CALFMT_PARSE_TOO_LONG},  // the length counts, not a NUL
        {"day_month_abbrev_year", 9, "07Mxr2024", CALFMT_PARSE_MALFORMED},
    };
    for (const Case &c : cases) {
        const Outcome o = parse(f.get(), c.format, c.width, c.text);
        const std::string where = std::string(c.format) + " w" + std::to_string(c.width) + " \"" + c.text + "\"";
        // The status is checked whatever the error was, and its name is shown when it differs.
        EXPECT_EQ(o.parsed.status, c.status) << where << ": " << calfmt_parse_status_name(o.parsed.status);
        if (c.status == CALFMT_PARSE_OK) {
            EXPECT_EQ(o.error, CALFMT_OK) << where;
            EXPECT_EQ(o.parsed.day, day(c.day)) << where;
            EXPECT_EQ(o.parsed.kind, c.kind) << where;
            EXPECT_EQ(o.parsed.width, c.read_width) << where;
        } else {
            // Any refused text makes the call fail with CALFMT_E_VALUES and a NaN day, and the
            // last error message names that status.
            EXPECT_EQ(o.error, CALFMT_E_VALUES) << where;
            EXPECT_TRUE(std::isnan(o.parsed.day)) << where;
            EXPECT_THAT(calfmt_last_error_message(), HasSubstr(calfmt_parse_status_name(c.status))) << where;
        }
    }
}

// Missing texts are expected to give a NaN day and CALFMT_OK, not the CALFMT_E_VALUES that refused
// texts give.
TEST(LibcalfmtParse, MissingTextsAreNaNsAndNoFailure) {
    const Formatter dot = open();
    // This formatter's missing text is "-" rather than ".", so "." becomes an ordinary text that
    // fails to read.
    const Formatter dash = open(nullptr, "-");
    // The settings' "NA" replaces the formatter's missing text for calls that pass it, so "." is
    // malformed under it.
    const calfmt_parse_settings na = settings(0, false, "NA");
    struct Case {
        const calfmt_formatter *f;
        const calfmt_parse_settings *s;
        const char *text;
        uint32_t status;
    };
    const Case cases[] = {
        {dot.get(), nullptr, "         .", CALFMT_PARSE_MISSING},
        {dot.get(), nullptr, ".", CALFMT_PARSE_MISSING},
        {dash.get(), nullptr, "-", CALFMT_PARSE_MISSING},  // the formatter's missing text
        {dash.get(), nullptr, ".", CALFMT_PARSE_MALFORMED},
        {dot.get(), &na, "NA", CALFMT_PARSE_MISSING},      // the settings' over the formatter's
        {dot.get(), &na, ".", CALFMT_PARSE_MALFORMED},
    };
    for (const Case &c : cases) {
        calfmt_parsed p{};
        // Leading blanks before the missing text, as in the ten-byte "         .", still read as
        // missing at width 10, and so does a lone "." shorter than the width.
        const calfmt_error e = calfmt_parse(c.f, id_of(c.f, "3"), 10, c.text, std::strlen(c.text), c.s, &p);
        EXPECT_EQ(p.status, c.status) << c.text;
        EXPECT_EQ(e, c.status == CALFMT_PARSE_MISSING ? CALFMT_OK : CALFMT_E_VALUES) << c.text;
        EXPECT_TRUE(std::isnan(p.day)) << c.text;
    }
}

// A two-digit year falls in the hundred years that start at the pivot. With pivot 1990, "89" is
// 2089 and "90" is 1990.
TEST(LibcalfmtParse, PivotAndLenientSettings) {
    const Formatter f = open();
    struct Case {
        calfmt_parse_settings s;
        int32_t width;
        const char *text;
        const char *day;  // null: refused
    };
    // The lenient case is 12 bytes for width 10. Only leniency lets the blanks on both sides pass;
    // without it the text is refused.
    const Case cases[] = {
        {settings(1900), 8, "07/03/24", "1924-03-07"},
        {settings(1990), 8, "07/03/89", "2089-03-07"},
        {settings(1990), 8, "07/03/90", "1990-03-07"},
        {settings(0, true), 10, " 07/03/2024 ", "2024-03-07"},
        {settings(0, false), 10, " 07/03/2024 ", nullptr},
    };
    for (const Case &c : cases) {
        const Outcome o = parse(f.get(), "3", c.width, c.text, &c.s);
        if (c.day != nullptr) {
            EXPECT_EQ(o.error, CALFMT_OK) << c.text << ": " << calfmt_parse_status_name(o.parsed.status);
            EXPECT_EQ(o.parsed.day, day(c.day)) << c.text << " pivot " << c.s.pivot;
        } else {
            EXPECT_EQ(o.error, CALFMT_E_VALUES) << c.text;
        }
    }
}

// Month abbreviations come from the formatter's locale. "07MÄR2024" is ten bytes of UTF-8 but nine
// characters, and width 9 takes it. Case does not matter, and the English "MAR" does not match.
TEST(LibcalfmtParse, NamesOfTheFormattersLocaleInUtf8) {
    const Formatter german = open("de_DE");
    EXPECT_EQ(parse(german.get(), "day_month_abbrev_year", 9, "07MÄR2024").parsed.day, day("2024-03-07"));
    EXPECT_EQ(parse(german.get(), "day_month_abbrev_year", 9, "07mär2024").parsed.day, day("2024-03-07"));
    EXPECT_EQ(parse(german.get(), "day_month_abbrev_year", 9, "07MAR2024").parsed.status, CALFMT_PARSE_MALFORMED);
    // 0xC4 on its own is the Latin-1 byte for Ä and is not valid UTF-8, so the text is refused as
    // such rather than as malformed.
    EXPECT_EQ(parse(german.get(), "day_month_abbrev_year", 9, "07M\xC4R2024").parsed.status,  // Latin-1, not UTF-8
              CALFMT_PARSE_NOT_UTF8);
    EXPECT_STREQ(calfmt_parse_status_name(CALFMT_PARSE_NOT_UTF8), "not UTF-8");
}

// Rendered texts of a grid of days, read back by both column forms on one
// thread and on four, agree with calfmt_parse text by text.
TEST(LibcalfmtParse, ColumnsAgreeWithOneTextAtATime) {
    // Each column is built from rendered texts, so every row the renderer writes should read back
    // to its own day.
    const Formatter f = open();
    struct Column {
        const char *format, *first, *last;  // DTDATE shows two digits of the year: the pivot's window
    };
    for (const auto &[format, first, last] : {Column{"3", "1583-01-01", "2400-01-01"},
                                              Column{"day_month_abbrev_year", "1583-01-01", "2400-01-01"},
                                              Column{"DTDATE", "1950-01-01", "2049-12-31"}}) {
        const int id = id_of(f.get(), format);
        const calfmt_prepared_parse *prepared = prepare(f.get(), id, 0);
        calfmt_format_info info{};
        ASSERT_EQ(calfmt_format_info_of(f.get(), id, &info), CALFMT_OK);
        // Seconds formats store a day as its count times 86400, so day d is rendered from d *
        // 86400.
        const double per_value = info.unit == CALFMT_SECONDS ? 86400 : 1;
        // The stride is the byte size of one field at the format's default width, and every row of
        // the column buffer takes one stride.
        const size_t stride = calfmt_field_bytes(f.get(), info.default_width);
        std::vector<double> values;
        // A step of 7.3 days, floored, lands on changing weekdays and days of the month. The NaN
        // added after the loop renders as the missing text.
        for (double d = day(first); d <= day(last); d += 7.3) values.push_back(std::floor(d) * per_value);
        values.push_back(NAN);
        const size_t n = values.size() + 2;
        std::vector<char> texts(n * stride, ' ');
        ASSERT_EQ(calfmt_render_column(f.get(), id, 0, values.data(), values.size(), texts.data(), stride, nullptr, 1,
                                       nullptr),
                  CALFMT_OK);
        // The column form reads the full stride of NUL bytes, while the list form reads zero bytes
        // through lengths[n - 1]. Both are expected to give EMPTY.
        std::memcpy(&texts[(n - 2) * stride], "31/02", 5);     // stays blank after: malformed for every format
        std::memset(&texts[(n - 1) * stride], '\0', stride);  // nothing: empty
        std::vector<const char *> pointers(n);
        std::vector<size_t> lengths(n, stride);
        for (size_t i = 0; i < n; ++i) pointers[i] = &texts[i * stride];
        lengths[n - 1] = 0;

        // Both forms fail with CALFMT_E_VALUES because two rows fail. Failed counts only those two
        // rows; the missing row before them does not count.
        for (int threads : {1, 4}) {
            std::vector<double> column(n), listed(n);
            std::vector<uint8_t> statuses(n), kinds(n), listed_statuses(n);
            size_t failed = 0, listed_failed = 0;
            EXPECT_EQ(calfmt_parse_column(f.get(), id, 0, texts.data(), stride, n, nullptr, column.data(),
                                          statuses.data(), kinds.data(), threads, &failed),
                      CALFMT_E_VALUES);
            // A null kinds array is passed here, so kinds are compared only from the column form.
            EXPECT_EQ(calfmt_parse_texts(f.get(), id, 0, pointers.data(), lengths.data(), n, nullptr, listed.data(),
                                         listed_statuses.data(), nullptr, threads, &listed_failed),
                      CALFMT_E_VALUES);
            EXPECT_EQ(failed, 2u) << format;
            EXPECT_EQ(listed_failed, 2u) << format;
            for (size_t i = 0; i < n; ++i) {
                calfmt_parsed one{}, through_prepared{};
                (void)calfmt_parse(f.get(), id, 0, pointers[i], lengths[i], nullptr, &one);
                (void)calfmt_parse_prepared(prepared, pointers[i], lengths[i], &through_prepared);
                const std::string where = std::string(format) + " text " + std::to_string(i) + " \"" +
                                          std::string(pointers[i], lengths[i]) + "\" threads " + std::to_string(threads);
                ASSERT_TRUE(same(through_prepared, one)) << where;
                ASSERT_EQ(statuses[i], one.status) << where;
                ASSERT_EQ(listed_statuses[i], one.status) << where;
                ASSERT_EQ(kinds[i], one.kind) << where;
                // Parsed columns hold days, so a seconds format's result is multiplied by 86400 to
                // compare it with the value that was rendered. The NaN row and the two added rows
                // must all give NaN.
                if (i < values.size() - 1) {
                    ASSERT_EQ(column[i] * per_value, values[i]) << where;
                } else {
                    ASSERT_TRUE(std::isnan(column[i])) << where;
                }
                ASSERT_TRUE(column[i] == listed[i] || (std::isnan(column[i]) && std::isnan(listed[i]))) << where;
            }
            // Row n-3 is the rendered NaN, which reads back as the missing text.
            EXPECT_EQ(statuses[n - 3], CALFMT_PARSE_MISSING);
            EXPECT_EQ(statuses[n - 1], CALFMT_PARSE_EMPTY);
        }
    }
}

// A null pointer in the list is missing whatever its length says, here 5. Missing does not count
// as a failure, so the call returns CALFMT_OK; null kinds and a null failed count are accepted.
TEST(LibcalfmtParse, ANullTextInTheListIsMissing) {
    const Formatter f = open();
    const char *texts[] = {nullptr, "07/03/2024"};
    const size_t lengths[] = {5, 10};
    double days[2];
    uint8_t statuses[2];
    EXPECT_EQ(calfmt_parse_texts(f.get(), id_of(f.get(), "3"), 10, texts, lengths, 2, nullptr, days, statuses, nullptr,
                                 1, nullptr),
              CALFMT_OK);
    EXPECT_EQ(statuses[0], CALFMT_PARSE_MISSING);
    EXPECT_TRUE(std::isnan(days[0]));
    EXPECT_EQ(days[1], day("2024-03-07"));
}

// Each refused call is checked for its error and for a piece of the last error message. The last
// case shows that a column of zero rows is accepted with null texts and days.
TEST(LibcalfmtParse, RefusedCalls) {
    const Formatter f = open();
    const int slot3 = id_of(f.get(), "3");
    calfmt_parsed p{};
    double days[1];
    const char *text = "07/03/2024";
    // The size field is smaller than the settings struct, which the call refuses by naming
    // settings.size.
    const calfmt_parse_settings short_size{sizeof(int), 0, 0, nullptr};
    const calfmt_parse_settings far_pivot = settings(1'000'000);
    struct Case {
        const char *name;
        std::function<calfmt_error()> call;
        calfmt_error want;
        const char *message;
    };
    const Case cases[] = {
        {"format", [&] { return calfmt_parse(f.get(), 99, 0, text, 10, nullptr, &p); }, CALFMT_E_FORMAT,
         "no format with id 99"},
        {"width", [&] { return calfmt_parse(f.get(), slot3, 99, text, 10, nullptr, &p); }, CALFMT_E_WIDTH,
         "outside the bounds"},
        {"no formatter", [&] { return calfmt_parse(nullptr, slot3, 0, text, 10, nullptr, &p); }, CALFMT_E_ARGUMENT,
         "NULL"},
        {"no text", [&] { return calfmt_parse(f.get(), slot3, 0, nullptr, 10, nullptr, &p); }, CALFMT_E_ARGUMENT,
         "NULL"},
        {"no out", [&] { return calfmt_parse(f.get(), slot3, 0, text, 10, nullptr, nullptr); }, CALFMT_E_ARGUMENT,
         "NULL"},
        {"settings size", [&] { return calfmt_parse(f.get(), slot3, 0, text, 10, &short_size, &p); },
         CALFMT_E_ARGUMENT, "settings.size"},
        {"pivot", [&] { return calfmt_parse(f.get(), slot3, 0, text, 10, &far_pivot, &p); }, CALFMT_E_ARGUMENT,
         "pivot 1000000"},
        {"threads",
         [&] { return calfmt_parse_column(f.get(), slot3, 0, text, 10, 1, nullptr, days, nullptr, nullptr, -1, nullptr); },
         CALFMT_E_ARGUMENT, "threads is -1"},
        {"stride",
         [&] { return calfmt_parse_column(f.get(), slot3, 0, text, 0, 1, nullptr, days, nullptr, nullptr, 1, nullptr); },
         CALFMT_E_ARGUMENT, "stride is 0"},
        {"overflow",
         [&] {
             // Three rows at a stride of half SIZE_MAX cannot fit in memory, so the call is
             // refused before it reads any text.
             return calfmt_parse_column(f.get(), slot3, 0, text, SIZE_MAX / 2, 3, nullptr, days, nullptr, nullptr, 1,
                                        nullptr);
         },
         CALFMT_E_ARGUMENT, "address space"},
        {"no days",
         [&] {
             return calfmt_parse_column(f.get(), slot3, 0, text, 10, 1, nullptr, nullptr, nullptr, nullptr, 1, nullptr);
         },
         CALFMT_E_ARGUMENT, "days is NULL"},
        {"no lengths",
         [&] {
             return calfmt_parse_texts(f.get(), slot3, 0, &text, nullptr, 1, nullptr, days, nullptr, nullptr, 1, nullptr);
         },
         CALFMT_E_ARGUMENT, "lengths"},
        {"empty column",
         [&] {
             return calfmt_parse_column(f.get(), slot3, 0, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, 1,
                                        nullptr);
         },
         CALFMT_OK, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.call(), c.want) << c.name;
        if (c.want != CALFMT_OK) {
            EXPECT_THAT(calfmt_last_error_message(), HasSubstr(c.message)) << c.name;
        }
    }
}

// Preparing refuses what calfmt_parse refuses, and leaves *out NULL.
TEST(LibcalfmtParse, RefusedPreparedParses) {
    const Formatter f = open();
    const int slot3 = id_of(f.get(), "3");
    const calfmt_parse_settings short_size{sizeof(int), 0, 0, nullptr};
    const calfmt_parse_settings far_pivot = settings(-1'000'000);
    struct Case {
        const char *name;
        const calfmt_formatter *formatter;
        int format;
        int32_t width;
        const calfmt_parse_settings *settings;
        calfmt_error want;
        const char *message;
    } cases[] = {
        {"format", f.get(), 99, 0, nullptr, CALFMT_E_FORMAT, "no format with id 99"},
        {"width", f.get(), slot3, 99, nullptr, CALFMT_E_WIDTH, "outside the bounds"},
        {"no formatter", nullptr, slot3, 0, nullptr, CALFMT_E_ARGUMENT, "calfmt_prepare_parse: a NULL argument"},
        {"settings size", f.get(), slot3, 0, &short_size, CALFMT_E_ARGUMENT, "calfmt_prepare_parse: settings.size"},
        {"pivot", f.get(), slot3, 0, &far_pivot, CALFMT_E_ARGUMENT, "pivot -1000000"},
    };
    for (const Case &c : cases) {
        // p starts out pointing at the case itself, not null, so the check after the call shows
        // that a failure writes NULL to *out.
        const calfmt_prepared_parse *p = reinterpret_cast<const calfmt_prepared_parse *>(&c);
        EXPECT_EQ(calfmt_prepare_parse(c.formatter, c.format, c.width, c.settings, &p), c.want) << c.name;
        EXPECT_EQ(p, nullptr) << c.name << ": *out NULL after a failure";
        EXPECT_THAT(calfmt_last_error_message(), HasSubstr(c.message)) << c.name;
    }
    // A null out pointer is refused outright, since there is nowhere to write the prepared parse.
    EXPECT_EQ(calfmt_prepare_parse(f.get(), slot3, 0, nullptr, nullptr), CALFMT_E_ARGUMENT);

    const calfmt_prepared_parse *p = prepare(f.get(), slot3, 10);
    calfmt_parsed out{};
    EXPECT_EQ(calfmt_parse_prepared(nullptr, "07/03/2024", 10, &out), CALFMT_E_ARGUMENT);
    EXPECT_EQ(calfmt_parse_prepared(p, nullptr, 10, &out), CALFMT_E_ARGUMENT);
    EXPECT_EQ(calfmt_parse_prepared(p, "07/03/2024", 10, nullptr), CALFMT_E_ARGUMENT);
    // The message is checked only after the last of the three null-argument calls.
    EXPECT_THAT(calfmt_last_error_message(), HasSubstr("calfmt_parse_prepared: a NULL argument"));
    // A null text with no bytes counts as an empty text, which the parse refuses with EMPTY. A
    // null text with length 10 is refused as a bad argument instead.
    EXPECT_EQ(calfmt_parse_prepared(p, nullptr, 0, &out), CALFMT_E_VALUES);  // no bytes: an empty text
    EXPECT_EQ(out.status, uint32_t{CALFMT_PARSE_EMPTY});
}

// One prepared parse per format, width and settings: asked again, or with
// settings that say the same (the defaults spelled out, an equal missing
// text elsewhere in memory), the same; anything else, another. It outlives
// the parsers calfmt_parse lets go.
TEST(LibcalfmtParse, TheSameSettingsGiveTheSamePreparedParse) {
    // Two formatters opened the same way still keep prepared parses of their own, as the "another
    // formatter" case expects.
    const Formatter f = open(), g = open();
    const int slot3 = id_of(f.get(), "3");
    const calfmt_parse_settings pivot_1900 = settings(1900), pivot_1950 = settings(1950), defaults = settings(),
                                lenient = settings(0, true);
    // Missing texts are compared by content: na and na_again point at different bytes that hold
    // the same "NA".
    const calfmt_parse_settings na = settings(0, false, "NA");
    const std::string na_elsewhere = "NA";
    const calfmt_parse_settings na_again = settings(0, false, na_elsewhere.c_str());
    const calfmt_prepared_parse *p = prepare(f.get(), slot3, 8, &pivot_1900);
    const calfmt_prepared_parse *plain = prepare(f.get(), slot3, 8);
    const struct {
        const char *what;
        const calfmt_prepared_parse *one, *other;
        bool same;
    } cases[] = {
        {"asked again", prepare(f.get(), slot3, 8, &pivot_1900), p, true},
        {"the defaults spelled out", prepare(f.get(), slot3, 8, &defaults), plain, true},
        {"pivot 1950 spelled out", prepare(f.get(), slot3, 8, &pivot_1950), plain, true},
        {"an equal missing text elsewhere", prepare(f.get(), slot3, 8, &na_again), prepare(f.get(), slot3, 8, &na),
         true},
        {"another pivot", plain, p, false},
        {"lenient", prepare(f.get(), slot3, 8, &lenient), plain, false},
        {"another missing text", prepare(f.get(), slot3, 8, &na), plain, false},
        {"another width", prepare(f.get(), slot3, 10), prepare(f.get(), slot3, 0), false},
        {"another formatter", prepare(g.get(), slot3, 8, &pivot_1900), p, false},
    };
    for (const auto &c : cases) EXPECT_EQ(c.one == c.other, c.same) << c.what;

    for (int32_t pivot = 1000; pivot < 1200; ++pivot) {  // more than calfmt_parse keeps
        const calfmt_parse_settings s = settings(pivot);
        calfmt_parsed ignored{};
        (void)calfmt_parse(f.get(), slot3, 8, "07/03/24", 8, &s, &ignored);
    }
    calfmt_parsed out{};
    EXPECT_EQ(calfmt_parse_prepared(p, "07/03/24", 8, &out), CALFMT_OK);
    EXPECT_EQ(out.day, day("1924-03-07"));
}

TEST(LibcalfmtParse, StatusAndKindNames) {
    EXPECT_STREQ(calfmt_parse_status_name(CALFMT_PARSE_OK), "ok");
    EXPECT_STREQ(calfmt_parse_status_name(CALFMT_PARSE_NO_SUCH_DAY), "no such day");
    // A value outside the known statuses or kinds gets a fixed fallback name, so a name is always
    // returned.
    EXPECT_STREQ(calfmt_parse_status_name(99), "unknown status");  // named, as calfmt_error_name(99) is
    EXPECT_STREQ(calfmt_parse_kind_name(CALFMT_KIND_QUARTER), "quarter");
    EXPECT_STREQ(calfmt_parse_kind_name(99), "unknown kind");
}

// Threads ask for parsers with more pivots than the formatter keeps, so
// parsers are prepared and let go while others parse: each still reads its
// own window, through calfmt_parse and through prepared parses made at once.
TEST(LibcalfmtParse, ManyThreadsManyParsers) {
    // 8 threads run 400 parses each. Mismatches are tallied in each thread's own element of wrong
    // and checked only after every thread has joined.
    const Formatter f = open();
    const int slot3 = id_of(f.get(), "3");
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < 400; ++k) {
                // The pivots run from 1800 to 1949, 150 of them, and each thread steps through
                // them in its own order.
                const int32_t pivot = 1800 + (k * 7 + t * 13) % 150;  // 150 windows
                const calfmt_parse_settings s = settings(pivot);
                calfmt_parsed p{}, through_prepared{};
                (void)calfmt_parse(f.get(), slot3, 8, "07/03/24", 8, &s, &p);
                (void)calfmt_parse_prepared(prepare(f.get(), slot3, 8, &s), "07/03/24", 8, &through_prepared);
                wrong[static_cast<size_t>(t)] += !same(through_prepared, p);
                // The window runs from the pivot up to 99 years later. Pivot 1830 has 30 > 24, so
                // "24" is 1800 + 124 = 1924. Pivot 1815 has 15 <= 24, so it is 1800 + 24 = 1824.
                const int want_year = pivot % 100 <= 24 ? pivot - pivot % 100 + 24 : pivot - pivot % 100 + 124;
                const std::string iso = std::to_string(want_year) + "-03-07";
                double want = 0;
                (void)calfmt_read_value(iso.c_str(), iso.size(), CALFMT_DAYS, &want);
                // Each parse must both succeed and land on the year worked out from its own pivot.
                wrong[static_cast<size_t>(t)] += p.status != CALFMT_PARSE_OK || p.day != want;
            }
        });
    }
    for (std::thread &t : threads) t.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[static_cast<size_t>(t)], 0) << "thread " << t;
}

}  // namespace
}  // namespace calfmt::test
