#include "lib/names.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "core/civil.h"
#include "lib/icu_names.h"
#include "lib/renderer.h"

namespace calfmt::lib {
namespace {

// What a date's text holds that the names can lengthen: the weekday, the
// month, a day of one or two digits and a four-digit year. Days 1 to 7 and
// 10 to 16 of every month of a year meet every weekday in every month with
// both day lengths, so these 168 dates show every text length any date of
// 1582 to 9999 can have.
constexpr std::size_t kSampleSize = 12 * 14;

const std::array<double, kSampleSize> &sample_days() {
    static const std::array<double, kSampleSize> days = [] {
        std::array<double, kSampleSize> out{};
        std::size_t i = 0;
        for (uint32_t month = 1; month <= 12; ++month) {
            for (uint32_t day : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 10u, 11u, 12u, 13u, 14u, 15u, 16u})
                out[i++] = static_cast<double>(days_from_civil(2024, month, day));
        }
        return out;
    }();
    return days;
}

// The date the shared-form check renders: a two-digit day, so that every
// band that shows a date shows all of it.
constexpr double kProbeDay = static_cast<double>(days_from_civil(2024, 10, 17));

// The widest field the search tries, beyond a format's maximum only to find
// how long a text that does not fit is.
constexpr int32_t kSearchLimit = 60;

constexpr double kDaySeconds = static_cast<double>(kSecondsPerDay);

// One format's routine, called as calfmt calls it: a width within the
// format's bounds validated, one beyond them (the search's look past the
// maximum) rendered as it is.
class Probe {
public:
    Probe(calfmt_routine routine, const FormatInfo &format) : routine_(routine), format_(format), out_(2 * kMaxWidth) {}

    // The field for `day` at `width`; without the blanks around it when `trim`.
    std::string text(int32_t width, double day, bool trim = true) {
        Renderer renderer(routine_, width, 0, width <= format_.max_width, nullptr);
        renderer.set_trim(trim);
        const double value = format_.unit == host::ValueUnit::days ? day : day * kDaySeconds + kDaySeconds / 2;
        out_.clear();
        (void)renderer.render(value, out_);
        return std::string(out_.data(), out_.size());
    }

    // Every sample date's text at `width`.
    std::vector<std::string> sample(int32_t width) {
        std::vector<std::string> texts;
        texts.reserve(kSampleSize);
        for (double day : sample_days()) texts.push_back(text(width, day));
        return texts;
    }

private:
    calfmt_routine routine_;
    const FormatInfo &format_;
    Buffer out_;
};

// Every text of a set of names, for the code.
void add_texts(const host::LocaleTexts &texts, std::vector<std::string_view> &out) {
    for (const auto &s : texts.month_names) out.emplace_back(s);
    for (const auto &s : texts.month_abbrevs) out.emplace_back(s);
    for (const auto &s : texts.weekday_names) out.emplace_back(s);
}

// The same names with every character replaced: a text that changes with
// them shows the names.
host::LocaleTexts blotted(host::LocaleTexts texts) {
    auto blot = [](std::string &s) { std::fill(s.begin(), s.end(), '\x7f'); };
    for (auto &s : texts.month_names) blot(s);
    for (auto &s : texts.month_abbrevs) blot(s);
    for (auto &s : texts.weekday_names) blot(s);
    return texts;
}

// A text is whole at a width when a wider field shows the same: a text cut
// at the field's end grows with the field. A cut just in front of a blank
// shows only two positions on, as the text with that blank and one more
// character behind it (another band at that width shows something else).
bool whole(const std::vector<std::vector<std::string>> &texts, std::size_t at) {
    for (std::size_t d = 0; d < kSampleSize; ++d) {
        const std::string &text = texts[at][d], &wider = texts[at + 2][d];
        if (text != texts[at + 1][d]) return false;
        if (wider.size() > text.size() + 1 && wider.starts_with(text) && wider[text.size()] == ' ') return false;
    }
    return true;
}

// "June and July", "June, July and August".
template <std::size_t N>
std::string name_list(const std::vector<std::size_t> &which, const std::array<std::string, N> &names) {
    std::string text;
    for (std::size_t i = 0; i < which.size(); ++i) {
        if (i > 0) text += i + 1 == which.size() ? " and " : ", ";
        text += names[which[i]];
    }
    return text;
}

}  // namespace

LocaleNames::LocaleNames()
    : format_texts_(host::english_texts()), standalone_texts_(host::english_texts()) {}

LocaleNames::Load LocaleNames::load(const std::string &locale, const std::string &missing, std::string &message,
                                    const std::string &icu_plugin) {
    std::vector<char32_t> chars;
    if (!host::decode_utf8(missing, chars)) {
        message = "the missing-value text is not UTF-8";
        return Load::bad_missing;
    }
    host::IcuLocale names;
    names.format = names.standalone = host::english_texts();
    try {
        if (!locale.empty()) names = icu_locale(locale, icu_plugin);
    } catch (const IcuUnavailable &e) {
        message = e.what();
        return Load::unavailable;
    } catch (const std::exception &e) {
        message = e.what();
        return Load::unknown;
    }
    const bool ascii = std::all_of(missing.begin(), missing.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    try {
        std::vector<std::string_view> texts{missing};
        add_texts(names.format, texts);
        add_texts(names.standalone, texts);
        // The built-in names with an ASCII missing-value text: bytes as they are.
        code_ = locale.empty() && ascii ? host::CharCode() : host::CharCode::for_texts(texts, names.folds);
    } catch (const std::exception &e) {
        message = (locale.empty() ? std::string("--missing") : "locale " + names.used) + ": " + e.what();
        return Load::unknown;
    }
    format_texts_ = host::texts_in_code(names.format, code_);
    standalone_texts_ = host::texts_in_code(names.standalone, code_);
    locale_ = names.used;
    abbrev_rule_ = names.abbrev_rule;
    widths_.clear();
    checked_.clear();
    return Load::ok;
}

// A weekday or month name shown on its own takes its stand-alone form.
bool LocaleNames::standalone(const FormatInfo &format) {
    return format.module == "calbasic" && (format.slot == 10 || format.slot == 27);
}

const host::LocaleTexts &LocaleNames::texts_for(const FormatInfo &format) const {
    return standalone(format) ? standalone_texts_ : format_texts_;
}

bool LocaleNames::distinct_standalone() const {
    return format_texts_.month_names != standalone_texts_.month_names ||
           format_texts_.month_abbrevs != standalone_texts_.month_abbrevs ||
           format_texts_.weekday_names != standalone_texts_.weekday_names;
}

int32_t LocaleNames::default_width(const FormatInfo &format, host::Host &kernel, calfmt_routine routine,
                                   const Warn &warn) {
    // The catalogue's defaults are the built-in names' own.
    if (english()) return format.default_width;
    if (const auto found = widths_.find(&format); found != widths_.end()) return found->second;
    int32_t width = format.default_width;
    if (routine != nullptr) {
        width = search_width(format, kernel, routine, warn);
        kernel.set_locale(texts_for(format));
    }
    widths_[&format] = width;
    warn_collisions(format, kernel, routine, width, warn);
    return width;
}

// From the catalogue's default up, the first width at which no sample
// date's text changes in a wider field; where that is the default itself,
// down from it while that still holds. A format whose default is its
// widest, or whose text the names do not touch, keeps its default.
int32_t LocaleNames::search_width(const FormatInfo &format, host::Host &kernel, calfmt_routine routine,
                                  const Warn &warn) {
    const int32_t first = format.default_width;
    if (first >= format.max_width) return first;
    Probe probe(routine, format);
    kernel.set_locale(blotted(texts_for(format)));
    const std::vector<std::string> blotted_texts = probe.sample(first);
    kernel.set_locale(texts_for(format));
    std::vector<std::vector<std::string>> texts{probe.sample(first)};
    if (texts[0] == blotted_texts) return first;

    int32_t width = first;
    for (;; ++width) {
        const auto at = static_cast<std::size_t>(width - first);
        while (texts.size() < at + 3) texts.push_back(probe.sample(first + static_cast<int32_t>(texts.size())));
        if (width + 2 >= kSearchLimit || whole(texts, at)) break;
    }
    if (width == first) {
        // Names shorter than the built-in ones may show whole in a narrower field too.
        std::vector<std::vector<std::string>> near{texts[0], texts[1]};  // at width and one wider
        while (width > format.min_width) {
            near.insert(near.begin(), probe.sample(width - 1));
            if (!whole(near, 0)) break;
            --width;
            near.pop_back();
        }
    }
    if (width <= format.max_width) return width;

    const std::vector<std::string> &longest_texts = texts[static_cast<std::size_t>(width - first)];
    const std::string &longest = *std::max_element(longest_texts.begin(), longest_texts.end(),
                                                   [](const std::string &a, const std::string &b) { return a.size() < b.size(); });
    if (warn)
        warn("in " + locale_ + ", " + std::string(format.name) + " needs a width of " +
             (width + 2 >= kSearchLimit ? "over " : "") + std::to_string(width) + " to show \"" + shown(longest) +
             "\" whole, beyond its widest (" + std::to_string(format.max_width) + "): such texts are cut");
    return format.max_width;
}

// One family of names at a time (month names, month abbreviations, weekday
// names): every entry set to the k-th name renders the probe date as any date
// would show that name. Two names whose texts come out the same collide; the
// characters that show them are the ones that change when the names are
// blotted out.
void LocaleNames::warn_collisions(const FormatInfo &format, host::Host &kernel, calfmt_routine routine,
                                  int32_t width, const Warn &warn) {
    if (english() || !warn || routine == nullptr || !checked_.insert(&format).second) return;
    Probe probe(routine, format);
    const host::LocaleTexts &base = texts_for(format);
    const host::LocaleTexts &english = host::english_texts();

    auto check = [&](auto member, const auto &english_names) {
        constexpr std::size_t n = std::tuple_size_v<std::remove_cvref_t<decltype(english_names)>>;
        std::array<std::string, n> shown_texts, shown;
        for (std::size_t k = 0; k < n; ++k) {
            host::LocaleTexts texts = base;
            (texts.*member).fill((base.*member)[k]);
            kernel.set_locale(texts);
            shown_texts[k] = probe.text(width, kProbeDay, false);
            (texts.*member).fill(std::string((base.*member)[k].size(), '\x7f'));
            kernel.set_locale(texts);
            const std::string blotted_text = probe.text(width, kProbeDay, false);
            for (std::size_t i = 0; i < shown_texts[k].size() && i < blotted_text.size(); ++i)
                if (shown_texts[k][i] != blotted_text[i]) shown[k].push_back(shown_texts[k][i]);
        }
        std::array<bool, n> reported{};
        for (std::size_t k = 0; k < n; ++k) {
            if (reported[k] || shown[k].empty()) continue;
            std::vector<std::size_t> same{k};
            for (std::size_t j = k + 1; j < n; ++j) {
                if (reported[j] || shown_texts[j] != shown_texts[k]) continue;
                same.push_back(j);
                reported[j] = true;
            }
            if (same.size() < 2) continue;
            warn("in " + locale_ + ", " + name_list(same, english_names) + (same.size() == 2 ? " both" : " all") +
                 " show as \"" + this->shown(shown[k]) + "\" in " + std::string(format.name));
        }
    };
    check(&host::LocaleTexts::month_abbrevs, english.month_names);
    check(&host::LocaleTexts::month_names, english.month_names);
    check(&host::LocaleTexts::weekday_names, english.weekday_names);
    kernel.set_locale(texts_for(format));
}

}  // namespace calfmt::lib
