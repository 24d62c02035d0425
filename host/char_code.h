// A locale's 8-bit code. The modules copy a name's bytes, cut them to a
// width and look for blanks and commas: to them every byte is a character.
// So the host hands them texts in a code of one byte per character, chosen
// per locale: ASCII as itself, and bytes 0x80 to 0xFF for the other
// characters the locale's texts use (Latin-1 as itself where that holds
// them all, else up to 128 characters in the order of their code points).
// A field turns back into UTF-8 at the door, and widths count characters.
//
// The code also carries what reading back needs: each byte's case class
// (Unicode simple case folding, from ICU) and the characters beyond the code
// that fold onto one of its characters ("Σ" for a name written "σ").
#pragma once

#include "host/locale_texts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calfmt::host {

class CharCode {
public:
    // Bytes as they are, folded as Latin-1 folds: the built-in English names.
    CharCode();

    // The code for `texts` (UTF-8). `folds` pairs each character (ASCII
    // letters too) with its case-folding key, for every character the case
    // closure of the texts' characters holds; characters not listed fold to
    // themselves. Throws std::runtime_error when a text is not UTF-8 or the
    // texts hold more than 128 characters beyond ASCII (the message names
    // them).
    static CharCode for_texts(const std::vector<std::string_view> &texts,
                              const std::vector<std::pair<char32_t, char32_t>> &folds);

    // Every byte stands for itself: no field needs turning into UTF-8.
    bool bytes_as_they_are() const { return identity_; }
    // The most UTF-8 bytes one character of the code takes (1 to 4).
    std::size_t max_char_bytes() const { return max_bytes_; }
    // How many characters beyond ASCII the code holds (Latin-1: 128).
    std::size_t size() const { return count_; }
    bool latin1() const { return latin1_; }

    // `n` bytes of the code as UTF-8 into `dst`, which has room for
    // n * max_char_bytes() bytes; returns the bytes written. Inline: every
    // field beyond ASCII goes through it.
    std::size_t to_utf8(const char *src, std::size_t n, char *dst) const {
        char *out = dst;
        std::size_t i = 0;
        while (i < n) {
            const auto c = static_cast<unsigned char>(src[i]);
            if (c < 0x80) {
                // Eight ASCII bytes at once where they follow (blanks, digits):
                // with eight or more to go there is room, as every byte of the
                // source has at least one of the destination.
                uint64_t word;
                if (i + 8 <= n && (std::memcpy(&word, src + i, 8), (word & 0x8080808080808080u) == 0)) {
                    std::memcpy(out, &word, 8);
                    out += 8;
                    i += 8;
                } else {
                    *out++ = static_cast<char>(c);
                    ++i;
                }
                continue;
            }
            // Two to four bytes, each stored alone: nothing past the character is written.
            const uint32_t packed = utf8_[c - 0x80];
            const unsigned length = length_[c - 0x80];
            out[0] = static_cast<char>(packed & 0xFF);
            out[1] = static_cast<char>((packed >> 8) & 0xFF);
            if (length > 2) [[unlikely]] {
                out[2] = static_cast<char>((packed >> 16) & 0xFF);
                if (length > 3) out[3] = static_cast<char>(packed >> 24);
            }
            out += length;
            ++i;
        }
        return static_cast<std::size_t>(out - dst);
    }
    std::string to_utf8(std::string_view code) const;

    // A UTF-8 text in the code. Characters outside the code become `absent`
    // and are listed in `missing` (when given).
    std::string from_utf8(std::string_view utf8, char absent = '?', std::string *missing = nullptr) const;

    enum class Read : uint8_t { ok, not_utf8, too_long };
    // A UTF-8 text to read back, into `out` (room for `room` bytes): each
    // character as its byte, a character that folds onto one of the code's
    // as that one's byte, any other as `unknown` (it matches no name).
    Read read(std::string_view utf8, char *out, std::size_t room, std::size_t &n, char unknown) const;

    // The byte that stands for `c`'s case class: two bytes agree without
    // regard to case when their folds are equal.
    unsigned char fold(unsigned char c) const { return fold_[c]; }
    const std::array<unsigned char, 256> &fold_table() const { return fold_; }

    // The character a byte stands for.
    char32_t char_of(unsigned char c) const { return c < 0x80 ? c : chars_[c - 0x80]; }

private:
    std::array<char32_t, 128> chars_{};
    std::array<uint32_t, 128> utf8_{};       // the UTF-8 bytes of each, little end first
    std::array<uint8_t, 128> length_{};
    std::array<unsigned char, 256> fold_{};
    std::vector<std::pair<char32_t, unsigned char>> readable_;  // sorted: characters beyond ASCII read as a byte
    std::size_t max_bytes_ = 1;
    std::size_t count_ = 0;
    char comma_ = 0;  // the byte of a comma inside a name (0: none)
    bool identity_ = true;
    bool latin1_ = false;

    void set_char(unsigned char byte, char32_t c);
    void set_folds(const std::vector<std::pair<char32_t, char32_t>> &folds);
};

// The names of `utf8` in `code`, as the modules are handed them.
LocaleTexts texts_in_code(const LocaleTexts &utf8, const CharCode &code);

// The UTF-8 form of one character.
std::string utf8_of(char32_t c);

// The characters of a UTF-8 text; false when it is not UTF-8.
bool decode_utf8(std::string_view text, std::vector<char32_t> &out);

}  // namespace calfmt::host
