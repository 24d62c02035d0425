/*
 * Converts names between UTF-8 and the modules' one byte per character code, and folds case within
 * that code. for_texts looks at every non-ASCII character the given texts use and picks one of
 * three forms: identity when there are none, Latin-1 when all are at most U+00FF and no comma
 * appears, and otherwise a table that gives bytes 0x80 upward to those characters in ascending
 * code point order. set_folds must run after the form is chosen, because it builds both the fold
 * of each byte and readable_, the sorted character-to-byte list. from_utf8 and read search
 * readable_ to convert into the code, and texts_in_code applies from_utf8 to a whole LocaleTexts.
 */
#include "host/char_code.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace calfmt::host {
namespace {

// Fills the bytes of a table form that no character of the texts needs.
constexpr char32_t kReplacement = 0xFFFD;

// Latin-1 upper-case letters (A-Z, À-Þ but ×) to their lower-case forms:
// the fold of the built-in names, which are ASCII.
std::array<unsigned char, 256> latin1_fold() {
    // For example 'A' (0x41) maps to 0x61 and 0xC0 maps to 0xE0, while 0xD7 keeps its own value.
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const bool upper = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
        table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(upper ? c + 0x20 : c);
    }
    return table;
}

// The character the UTF-8 text holds at `i`, moving `i` past it; false for
// a sequence that is cut short, overlong, a surrogate or beyond U+10FFFF.
bool next_char(std::string_view text, std::size_t &i, char32_t &out) {
    // Callers keep i below text.size(); a failure leaves i where it was.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
        out = c;
        ++i;
        return true;
    }
    // The lead byte sets the number of trailing bytes: 0xF0..0xF4 take three, 0xE0..0xEF two,
    // 0xC2..0xDF one. Continuation bytes, 0xC0 and 0xC1 (which could only start overlong forms)
    // and 0xF5 and above are refused.
    const int more = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
    // This is true when fewer than `more` bytes follow the lead. For example "\xE2\x82" at i = 0
    // gives size 2, which is at most 2, so it fails.
    if (more < 0 || text.size() - i <= static_cast<std::size_t>(more)) return false;
    char32_t code = more == 3 ? c & 0x07u : more == 2 ? c & 0x0Fu : c & 0x1Fu;
    for (int k = 1; k <= more; ++k) {
        const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) return false;
        code = (code << 6) | (b & 0x3Fu);
    }
    // Two-byte overlong forms were already ruled out by the 0xC2 lower bound, so only three- and
    // four-byte forms are checked here.
    if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
        return false;
    i += static_cast<std::size_t>(more) + 1;
    out = code;
    return true;
}

// "U+0142 ł".
std::string char_name(char32_t c) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
    return std::string(hex) + " " + utf8_of(c);
}

}  // namespace

// The input is not checked. For example U+0142 gives C5 82.
std::string utf8_of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

// On failure, out keeps the characters decoded before the bad sequence.
bool decode_utf8(std::string_view text, std::vector<char32_t> &out) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        char32_t c;
        if (!next_char(text, i, c)) return false;
        out.push_back(c);
    }
    return true;
}

// Bytes 0x80..0xFF start as U+0080..U+00FF, the Latin-1 form. count_ is left at 0 until for_texts
// sets it.
CharCode::CharCode() : fold_(latin1_fold()) {
    for (std::size_t i = 0; i < 128; ++i) set_char(static_cast<unsigned char>(0x80 + i), static_cast<char32_t>(0x80 + i));
    count_ = 0;
}

// byte must be 0x80 or above. The character's UTF-8 bytes are packed into the low-addressed bytes
// of a uint32 with their length, so U+0142 stores C5 82 and length 2.
void CharCode::set_char(unsigned char byte, char32_t c) {
    const std::size_t i = byte - 0x80u;
    chars_[i] = c;
    const std::string bytes = utf8_of(c);
    uint32_t packed = 0;
    std::memcpy(&packed, bytes.data(), bytes.size());
    utf8_[i] = packed;
    length_[i] = static_cast<uint8_t>(bytes.size());
}

CharCode CharCode::for_texts(const std::vector<std::string_view> &texts,
                             const std::vector<std::pair<char32_t, char32_t>> &folds) {
    // A sorted set of distinct characters; its order decides which byte each character gets.
    std::set<char32_t> beyond;
    std::vector<char32_t> chars;
    for (std::string_view text : texts) {
        if (!decode_utf8(text, chars)) throw std::runtime_error("the text \"" + std::string(text) + "\" is not UTF-8");
        for (char32_t c : chars)
            if (c >= 0x80) beyond.insert(c);
    }
    // A comma inside a name is one of the name's characters, but the modules
    // take a comma for the end of a part (the day-first dates move the day
    // to the front at it): such a comma gets a byte of its own.
    const bool comma = std::any_of(texts.begin(), texts.end(),
                                   [](std::string_view t) { return t.find(',') != std::string_view::npos; });
    if (comma) beyond.insert(U',');
    // Only bytes 0x80..0xFF are left for them. The error names each character as "U+XXXX c".
    if (beyond.size() > 128) {
        std::string list;
        for (char32_t c : beyond) list += (list.empty() ? "" : ", ") + char_name(c);
        throw std::runtime_error("the names and the missing text need " + std::to_string(beyond.size()) +
                                 " characters beyond ASCII" + (comma ? " (a comma counted)" : "") +
                                 ", more than the 128 the modules' one byte per character can stand for: " + list);
    }
    CharCode code;
    code.count_ = beyond.size();
    if (beyond.empty()) {
        code.identity_ = true;
    } else if (!comma && *beyond.rbegin() <= 0xFF) {
        code.identity_ = false;
        code.latin1_ = true;
        code.count_ = 128;
        code.max_bytes_ = 2;
    } else {
        code.identity_ = false;
        std::size_t i = 0;
        // For example, texts using "é", "ł" and a comma give the set {',', 'é', 'ł'}, so ',' gets
        // 0x80, é gets 0x81 and ł gets 0x82, and bytes 0x83..0xFF get U+FFFD.
        for (char32_t c : beyond) code.set_char(static_cast<unsigned char>(0x80 + i++), c);
        for (; i < 128; ++i) code.set_char(static_cast<unsigned char>(0x80 + i), kReplacement);
        code.max_bytes_ = 2;  // to_utf8 stores two bytes for any character beyond ASCII
        for (char32_t c : beyond) code.max_bytes_ = std::max(code.max_bytes_, utf8_of(c).size());
        if (comma) code.comma_ = static_cast<char>(0x80 + static_cast<std::size_t>(std::distance(beyond.begin(), beyond.find(U','))));
    }
    code.set_folds(folds);
    return code;
}

// Each byte folds to the first byte of its case class; the characters
// beyond the code that fold onto a class are read as that byte.
void CharCode::set_folds(const std::vector<std::pair<char32_t, char32_t>> &folds) {
    std::map<char32_t, char32_t> key(folds.begin(), folds.end());
    // Characters ICU says nothing of fold as Latin-1 letters do.
    const auto key_of = [&](char32_t c) {
        const auto found = key.find(c);
        if (found != key.end()) return found->second;
        const bool upper = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
        return upper ? static_cast<char32_t>(c + 0x20) : c;
    };
    const bool unused_high = !latin1_ && !identity_;  // bytes past the code's characters
    std::map<char32_t, unsigned char> first;
    // Each byte folds to the lowest byte with the same key. In Latin-1, 'A' (0x41) is the first
    // byte with key 'a', so 'a' (0x61) also folds to 0x41. Bytes that stand for no character fold
    // only to themselves.
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        if (b >= 0x80 && (identity_ || (unused_high && static_cast<std::size_t>(b - 0x80) >= count_))) {
            fold_[byte] = byte;  // no character of the code: only itself
            continue;
        }
        const char32_t k = key_of(char_of(byte));
        const auto [at, fresh] = first.emplace(k, byte);
        fold_[byte] = at->second;
    }
    readable_.clear();
    if (identity_) return;
    std::map<char32_t, unsigned char> read;
    // In the table form the loop stops at count_, so the U+FFFD filler is never readable.
    for (int b = 0x80; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        if (unused_high && static_cast<std::size_t>(b - 0x80) >= count_) break;
        read[char_of(byte)] = byte;
    }
    // A character outside the code whose fold key matches a byte class is read as that class's
    // first byte. ASCII characters and characters the code already holds are skipped. Built from a
    // map, readable_ is sorted by character, which the binary searches need.
    for (const auto &[c, k] : folds) {
        if (c < 0x80 || read.count(c) != 0) continue;
        if (const auto found = first.find(k); found != first.end()) read[c] = found->second;
    }
    readable_.assign(read.begin(), read.end());
}

std::string CharCode::to_utf8(std::string_view code) const {
    if (identity_) return std::string(code);
    // The buffer allows four bytes per code byte, and the pointer overload's return value trims
    // it.
    std::string out(code.size() * 4, '\0');
    out.resize(to_utf8(code.data(), code.size(), out.data()));
    return out;
}

// A malformed sequence gives one `absent` byte and moves on by one byte. Only a character the code
// holds itself matches, so characters reachable only through a fold also become `absent` and are
// added to *missing.
std::string CharCode::from_utf8(std::string_view utf8, char absent, std::string *missing) const {
    if (identity_) return std::string(utf8);
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c;
        if (!next_char(utf8, i, c)) {
            out.push_back(absent);
            ++i;
            continue;
        }
        if (c < 0x80) {
            out.push_back(c == ',' && comma_ != 0 ? comma_ : static_cast<char>(c));
            continue;
        }
        const auto found = std::lower_bound(readable_.begin(), readable_.end(), std::make_pair(c, static_cast<unsigned char>(0)));
        if (found != readable_.end() && found->first == c && char_of(found->second) == c) {
            out.push_back(static_cast<char>(found->second));
        } else {
            out.push_back(absent);
            if (missing != nullptr) *missing += utf8_of(c);
        }
    }
    return out;
}

// Unlike from_utf8, this accepts characters reachable through a fold, leaves commas as they are
// and stops at bad UTF-8. The room check comes before each character, so with room 3 "abc" is ok,
// while "abcd" writes 3 bytes and returns too_long. In the identity form readable_ is empty, so
// every non-ASCII character becomes `unknown`.
CharCode::Read CharCode::read(std::string_view utf8, char *out, std::size_t room, std::size_t &n, char unknown) const {
    n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        if (n == room) return Read::too_long;
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out[n++] = static_cast<char>(b);
            ++i;
            continue;
        }
        char32_t c;
        if (!next_char(utf8, i, c)) return Read::not_utf8;
        const auto found = std::lower_bound(readable_.begin(), readable_.end(), std::make_pair(c, static_cast<unsigned char>(0)));
        out[n++] = found != readable_.end() && found->first == c ? static_cast<char>(found->second) : unknown;
    }
    return Read::ok;
}

// All 12 month names, 12 abbreviations and 7 weekday names are converted with from_utf8's default
// arguments.
LocaleTexts texts_in_code(const LocaleTexts &utf8, const CharCode &code) {
    LocaleTexts out;
    for (std::size_t m = 0; m < 12; ++m) {
        out.month_names[m] = code.from_utf8(utf8.month_names[m]);
        out.month_abbrevs[m] = code.from_utf8(utf8.month_abbrevs[m]);
    }
    for (std::size_t w = 0; w < 7; ++w) out.weekday_names[w] = code.from_utf8(utf8.weekday_names[w]);
    return out;
}

}  // namespace calfmt::host
