// The C API's reading of texts back: calfmt_parse and its column forms over
// parse::Parser, with the parsers a formatter has prepared kept for the next
// call with the same format, width and settings, and the prepared parses
// (calfmt_prepare_parse), kept until the formatter closes.
#include <calfmt/libcalfmt.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <tuple>

#include "lib/c_api_internal.h"
#include "parse/parser.h"
#include "lib/parsing.h"

using calfmt::capi::fail;
using calfmt::capi::guarded;
namespace parse = calfmt::parse;

namespace calfmt::capi {

static_assert(CALFMT_PARSE_OK == int(parse::Status::ok) && CALFMT_PARSE_MISSING == int(parse::Status::missing) &&
              CALFMT_PARSE_EMPTY == int(parse::Status::empty) && CALFMT_PARSE_TOO_LONG == int(parse::Status::too_long) &&
              CALFMT_PARSE_MALFORMED == int(parse::Status::malformed) &&
              CALFMT_PARSE_NO_SUCH_DAY == int(parse::Status::no_such_day) &&
              CALFMT_PARSE_AMBIGUOUS == int(parse::Status::ambiguous) && CALFMT_PARSE_NO_DAY == int(parse::Status::no_day) &&
                  CALFMT_PARSE_NOT_UTF8 == int(parse::Status::not_utf8),
              "the C API numbers the parser's statuses as it does");
static_assert(CALFMT_KIND_DAY == int(parse::Kind::day) && CALFMT_KIND_MONTH == int(parse::Kind::month) &&
              CALFMT_KIND_QUARTER == int(parse::Kind::quarter) && CALFMT_KIND_YEAR == int(parse::Kind::year) &&
              CALFMT_KIND_MONTH_DAY == int(parse::Kind::month_day) &&
              CALFMT_KIND_MONTH_OF_YEAR == int(parse::Kind::month_of_year) &&
              CALFMT_KIND_QUARTER_OF_YEAR == int(parse::Kind::quarter_of_year) &&
              CALFMT_KIND_DAY_OF_MONTH == int(parse::Kind::day_of_month) &&
              CALFMT_KIND_DAY_OF_YEAR == int(parse::Kind::day_of_year) && CALFMT_KIND_WEEKDAY == int(parse::Kind::weekday) &&
              CALFMT_KIND_ERA_YEAR == int(parse::Kind::era_year),
              "the C API numbers the parser's kinds as it does");

namespace {

// What picks a parser. `missing` views the caller's text for a look-up and
// the prepared parser's own copy once stored.
struct Key {
    int format;
    int32_t width;
    int32_t pivot;
    bool lenient;
    std::string_view missing;
    bool operator<(const Key &o) const {
        return std::tie(format, width, pivot, lenient, missing) < std::tie(o.format, o.width, o.pivot, o.lenient, o.missing);
    }
};

}  // namespace

}  // namespace calfmt::capi

// A parser and what its settings view; the cache's entries and the prepared
// parses the C API hands out alike.
struct calfmt_prepared_parse {
    std::string missing;  // the parser's settings view it
    std::optional<calfmt::parse::Parser> parser;
};

namespace calfmt::capi {

namespace {

using Prepared = calfmt_prepared_parse;

// A program that varies the pivot value by value would otherwise grow the
// cache without end; past this many, it starts again.
constexpr std::size_t kMaxParsers = 64;

// Far beyond the calendar's years either way, and far from where the
// window's arithmetic would leave 32 bits.
constexpr int32_t kPivotBound = 1'000'000;

}  // namespace

// The parsers prepared so far. A call holds the shared lock while it parses,
// so a parser is never let go under a running call.
class ParserCache {
public:
    // Runs use(parser) with the parser for `key`, preparing it first if needed.
    template <class Use>
    calfmt_error with(calfmt_formatter &owner, const Key &key, Use &&use) {
        for (;;) {
            {
                std::shared_lock lock(mutex_);
                if (const auto it = parsers_.find(key); it != parsers_.end()) return use(*it->second->parser);
            }
            if (const calfmt_error e = prepare(owner, key); e != CALFMT_OK) return e;
        }
    }

    // The parser for `key` in *out, kept until the formatter closes: the
    // cache above may let its own go, a prepared parse never.
    calfmt_error keep(calfmt_formatter &owner, const Key &key, const Prepared *&out) {
        return guarded([&] {
            std::unique_lock lock(mutex_);
            auto it = kept_.find(key);
            if (it == kept_.end()) it = store(kept_, key, make(owner, key));
            out = it->second.get();
            return CALFMT_OK;
        });
    }

private:
    using Parsers = std::map<Key, std::unique_ptr<Prepared>>;

    calfmt_error prepare(calfmt_formatter &owner, const Key &key) {
        return guarded([&] {
            std::unique_lock lock(mutex_);
            if (parsers_.count(key) != 0) return CALFMT_OK;
            if (parsers_.size() >= kMaxParsers) parsers_.clear();
            store(parsers_, key, make(owner, key));
            return CALFMT_OK;
        });
    }

    static std::unique_ptr<Prepared> make(calfmt_formatter &owner, const Key &key) {
        const lib::FormatInfo &format = host::kFormats[key.format];
        auto prepared = std::unique_ptr<Prepared>(new Prepared{std::string(key.missing), std::nullopt});
        parse::Settings settings;
        settings.width = key.width;
        settings.default_width = owner.entries[static_cast<std::size_t>(key.format)].default_width;
        settings.pivot = key.pivot;
        settings.lenient = key.lenient;
        settings.utf8 = true;  // read into the formatter's code (make_parser)
        settings.missing = prepared->missing;
        prepared->parser = lib::make_parser(*owner.formatter, format, settings);
        return prepared;
    }

    // The key stored views the parser's own copy of the missing-value text.
    static Parsers::iterator store(Parsers &parsers, const Key &key, std::unique_ptr<Prepared> prepared) {
        Key stored = key;
        stored.missing = prepared->missing;
        return parsers.emplace(stored, std::move(prepared)).first;
    }

    std::shared_mutex mutex_;
    Parsers parsers_;
    Parsers kept_;  // the prepared parses, never let go
};

namespace {

// The key for a call, or an error for a bad format, width or settings.
calfmt_error key_for(const calfmt_formatter &f, const char *caller, int format, int32_t width,
                     const calfmt_parse_settings *settings, Key &key) {
    if (const calfmt_error e = check_format_id(format); e != CALFMT_OK) return e;
    const lib::FormatInfo &info = host::kFormats[format];
    const Entry &entry = f.entries[static_cast<std::size_t>(format)];
    if (entry.routine == nullptr) return fail(CALFMT_E_MODULE, std::string(info.name) + ": " + entry.why);
    if (width != 0) {
        if (const calfmt_error e = check_width(info, width); e != CALFMT_OK) return e;
    }
    calfmt_parse_settings s{sizeof(calfmt_parse_settings), 0, 0, nullptr};
    if (settings != nullptr) {
        if (settings->size < sizeof(size_t))
            return fail(CALFMT_E_ARGUMENT, std::string(caller) + ": settings.size is " + std::to_string(settings->size) +
                                               "; set it to sizeof(calfmt_parse_settings)");
        std::memcpy(&s, settings, std::min(settings->size, sizeof s));
    }
    if (s.pivot <= -kPivotBound || s.pivot >= kPivotBound)
        return fail(CALFMT_E_ARGUMENT, std::string(caller) + ": pivot " + std::to_string(s.pivot) +
                                           " is no year a two-digit year could fall after");
    key = Key{format, width, s.pivot != 0 ? s.pivot : parse::kDefaultPivot, s.lenient != 0,
              s.missing != nullptr ? std::string_view(s.missing) : std::string_view(f.missing)};
    return CALFMT_OK;
}

bool gives_no_day(parse::Status status) { return status != parse::Status::ok && status != parse::Status::missing; }

double day_of(const parse::Result &r) {
    return r.status == parse::Status::ok ? double(r.day) : std::numeric_limits<double>::quiet_NaN();
}

// One text through `parser`, then what calfmt_parse and calfmt_parse_prepared answer for it.
parse::Result read_one(const parse::Parser &parser, const char *text, size_t length) {
    return parser.parse(std::string_view(length > 0 ? text : "", length));
}

calfmt_error answer(const parse::Result &r, calfmt_parsed *out) {
    *out = calfmt_parsed{day_of(r), static_cast<uint32_t>(r.status), static_cast<uint32_t>(r.kind), r.width, r.part};
    if (gives_no_day(r.status))
        return fail(CALFMT_E_VALUES, std::string("the text gives no day: ") + parse::status_text(r.status));
    return CALFMT_OK;
}

// Reads texts [begin, end) of a column whose text i is text(i) (a view, or
// nullopt-like null data for a missing value); returns how many gave no day.
template <class TextAt>
std::size_t parse_part(const parse::Parser &parser, TextAt &&text_at, std::size_t begin, std::size_t end,
                       double *days, uint8_t *statuses, uint8_t *kinds) {
    std::size_t failed = 0;
    for (std::size_t i = begin; i < end; ++i) {
        parse::Result r;
        const char *data = nullptr;
        const std::string_view text = text_at(i, data);
        if (data == nullptr) {
            r.status = parse::Status::missing;
        } else {
            r = parser.parse(text);
        }
        days[i] = day_of(r);
        if (statuses != nullptr) statuses[i] = static_cast<uint8_t>(r.status);
        if (kinds != nullptr) kinds[i] = static_cast<uint8_t>(r.kind);
        failed += gives_no_day(r.status);
    }
    return failed;
}

template <class TextAt>
calfmt_error parse_column(const calfmt_formatter *formatter, const char *caller, int format, int32_t width,
                          std::size_t n, const calfmt_parse_settings *settings, double *days, uint8_t *statuses,
                          uint8_t *kinds, int threads, std::size_t *failed, TextAt &&text_at) {
    if (failed != nullptr) *failed = 0;
    if (formatter == nullptr) return fail(CALFMT_E_ARGUMENT, std::string(caller) + ": formatter is NULL");
    if (threads < 0) return fail(CALFMT_E_ARGUMENT, std::string(caller) + ": threads is " + std::to_string(threads));
    Key key;
    if (const calfmt_error e = key_for(*formatter, caller, format, width, settings, key); e != CALFMT_OK) return e;
    if (n == 0) return CALFMT_OK;
    if (days == nullptr) return fail(CALFMT_E_ARGUMENT, std::string(caller) + ": days is NULL");
    auto &owner = const_cast<calfmt_formatter &>(*formatter);  // the cache is the formatter's only changing part
    std::size_t total = 0;
    const calfmt_error e = owner.parsers->with(owner, key, [&](const parse::Parser &parser) {
        return run_parts(caller, n, threads,
                         [&](std::size_t begin, std::size_t end) {
                             return parse_part(parser, text_at, begin, end, days, statuses, kinds);
                         },
                         total);
    });
    return column_outcome(e, total, n, failed, "texts give no day");
}

}  // namespace

}  // namespace calfmt::capi

calfmt_formatter::calfmt_formatter() : parsers(std::make_unique<calfmt::capi::ParserCache>()) {}
calfmt_formatter::~calfmt_formatter() = default;

CALFMT_EXPORT const char *calfmt_parse_status_name(uint32_t status) {
    // An unknown status gets a name too, as calfmt_error_name gives one.
    return status <= CALFMT_PARSE_NOT_UTF8 ? parse::status_text(static_cast<parse::Status>(status)) : "unknown status";
}

CALFMT_EXPORT const char *calfmt_parse_kind_name(uint32_t kind) {
    return kind <= CALFMT_KIND_ERA_YEAR ? parse::kind_text(static_cast<parse::Kind>(kind)) : "unknown kind";
}

CALFMT_EXPORT calfmt_error calfmt_parse(const calfmt_formatter *formatter, int format, int32_t width, const char *text,
                                        size_t length, const calfmt_parse_settings *settings, calfmt_parsed *out) {
    if (formatter == nullptr || (text == nullptr && length > 0) || out == nullptr)
        return fail(CALFMT_E_ARGUMENT, "calfmt_parse: a NULL argument");
    calfmt::capi::Key key;
    if (const calfmt_error e = calfmt::capi::key_for(*formatter, "calfmt_parse", format, width, settings, key);
        e != CALFMT_OK)
        return e;
    auto &owner = const_cast<calfmt_formatter &>(*formatter);
    parse::Result r;
    const calfmt_error e = owner.parsers->with(owner, key, [&](const parse::Parser &parser) {
        r = calfmt::capi::read_one(parser, text, length);
        return CALFMT_OK;
    });
    if (e != CALFMT_OK) return e;
    return calfmt::capi::answer(r, out);
}

CALFMT_EXPORT calfmt_error calfmt_prepare_parse(const calfmt_formatter *formatter, int format, int32_t width,
                                                const calfmt_parse_settings *settings,
                                                const calfmt_prepared_parse **out) {
    if (out != nullptr) *out = nullptr;
    if (formatter == nullptr || out == nullptr) return fail(CALFMT_E_ARGUMENT, "calfmt_prepare_parse: a NULL argument");
    calfmt::capi::Key key;
    if (const calfmt_error e = calfmt::capi::key_for(*formatter, "calfmt_prepare_parse", format, width, settings, key);
        e != CALFMT_OK)
        return e;
    auto &owner = const_cast<calfmt_formatter &>(*formatter);
    return owner.parsers->keep(owner, key, *out);
}

CALFMT_EXPORT calfmt_error calfmt_parse_prepared(const calfmt_prepared_parse *prepared, const char *text,
                                                 size_t length, calfmt_parsed *out) {
    if (prepared == nullptr || (text == nullptr && length > 0) || out == nullptr)
        return fail(CALFMT_E_ARGUMENT, "calfmt_parse_prepared: a NULL argument");
    return calfmt::capi::answer(calfmt::capi::read_one(*prepared->parser, text, length), out);
}

CALFMT_EXPORT calfmt_error calfmt_parse_column(const calfmt_formatter *formatter, int format, int32_t width,
                                               const char *texts, size_t stride, size_t n,
                                               const calfmt_parse_settings *settings, double *days, uint8_t *statuses,
                                               uint8_t *kinds, int threads, size_t *failed) {
    constexpr const char *caller = "calfmt_parse_column";
    if (n > 0 && (texts == nullptr || stride == 0))
        return fail(CALFMT_E_ARGUMENT, std::string(caller) + ": texts is NULL or stride is 0");
    if (n > 0 && stride > std::numeric_limits<size_t>::max() / n)
        return fail(CALFMT_E_ARGUMENT, std::string(caller) + ": n * stride is beyond the address space");
    return calfmt::capi::parse_column(formatter, caller, format, width, n, settings, days, statuses, kinds, threads,
                                      failed, [&](size_t i, const char *&data) {
                                          data = texts + i * stride;
                                          const void *nul = std::memchr(data, 0, stride);
                                          return std::string_view(
                                              data, nul != nullptr ? static_cast<size_t>(static_cast<const char *>(nul) - data)
                                                                   : stride);
                                      });
}

CALFMT_EXPORT calfmt_error calfmt_parse_texts(const calfmt_formatter *formatter, int format, int32_t width,
                                              const char *const *texts, const size_t *lengths, size_t n,
                                              const calfmt_parse_settings *settings, double *days, uint8_t *statuses,
                                              uint8_t *kinds, int threads, size_t *failed) {
    constexpr const char *caller = "calfmt_parse_texts";
    if (n > 0 && (texts == nullptr || lengths == nullptr))
        return fail(CALFMT_E_ARGUMENT, std::string(caller) + ": texts or lengths is NULL");
    return calfmt::capi::parse_column(formatter, caller, format, width, n, settings, days, statuses, kinds, threads,
                                      failed, [&](size_t i, const char *&data) {
                                          data = texts[i];
                                          return data != nullptr ? std::string_view(data, lengths[i]) : std::string_view();
                                      });
}
