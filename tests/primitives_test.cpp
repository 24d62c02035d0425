// The field text primitives and the decimal writer, called directly. Every
// case runs in a buffer with guard bytes on both sides, so a write outside
// the field shows.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "testing/guard_pages.h"
#include "frame/numbers.h"
#include "frame/primitives.h"

namespace calfmt {
namespace {

// A field of up to kRoom bytes with kGuard guard bytes on each side.
class Guarded {
public:
    static constexpr int kGuard = 16;
    static constexpr int kRoom = 64;
    static constexpr char kGuardByte = 0x5A;

    explicit Guarded(const std::string &initial) : length_(static_cast<int>(initial.size())) {
        std::memset(bytes_, kGuardByte, sizeof bytes_);
        std::memcpy(field(), initial.data(), initial.size());
    }

    char *field() { return bytes_ + kGuard; }
    std::string text() const { return std::string(bytes_ + kGuard, static_cast<size_t>(length_)); }

    // The guard bytes, and the room past the initial text, are as they were.
    bool intact() const {
        for (int i = 0; i < kGuard; ++i) {
            if (bytes_[i] != kGuardByte) return false;
        }
        for (int i = kGuard + length_; i < static_cast<int>(sizeof bytes_); ++i) {
            if (bytes_[i] != kGuardByte) return false;
        }
        return true;
    }

private:
    char bytes_[kGuard + kRoom + kGuard];
    int length_;
};

// ---- Copy primitive ----

struct CopyCase {
    const char *source;
    int32_t source_length;
    std::string before;  // the destination before the copy; its size is the length
    std::string want;
};

TEST(CopyPadded, CutsOrPadsTheSourceToTheDestination) {
    const CopyCase cases[] = {
        {"abcdefghi", 9, "~~~", "abc"},          // cut to the first three
        {"abc", 3, "~~~~~", "abc  "},            // two blanks at the end
        {"abc", 3, "~~~", "abc"},                // exact fit
        {"abc", 0, "~~~~", "    "},              // empty source: blanks only
        {"abc", -4, "~~~~", "    "},             // negative counts as empty
        {"abc", 2, "~~~~", "ab  "},              // only the given length is read
        {"a b", 3, "~~~~~~", "a b   "},          // blanks in the source are copied
        {"a\0b", 3, "~~~~", std::string("a\0b ", 4)},  // a zero byte is a character
    };
    for (const CopyCase &c : cases) {
        Guarded buffer(c.before);
        copy_padded(c.source, c.source_length, buffer.field(), static_cast<int32_t>(c.before.size()));
        EXPECT_EQ(buffer.text(), c.want) << "source '" << c.source << "' length " << c.source_length
                                         << " into " << c.before.size();
        EXPECT_TRUE(buffer.intact()) << "source '" << c.source << "' into " << c.before.size();
    }
}

TEST(CopyPadded, LengthZeroOrNegativeWritesNothing) {
    for (int32_t length : {0, -1, -100}) {
        Guarded buffer("");
        copy_padded("abc", 3, buffer.field(), length);
        EXPECT_TRUE(buffer.intact()) << "length " << length;
    }
}

// Source and destination inside one buffer: the copy behaves as a move.
struct OverlapCase {
    std::string before;
    int source_at;
    int32_t source_length;
    int destination_at;
    int32_t length;
    std::string want;  // the whole buffer afterwards
};

TEST(CopyPadded, OverlappingRunsMoveLikeMemmove) {
    const OverlapCase cases[] = {
        {"abcdefgh", 2, 4, 0, 6, "cdef  gh"},  // source right of the destination
        {"abcdefgh", 0, 4, 2, 5, "ababcd h"},  // source left of the destination
        {"abcdefgh", 0, 8, 0, 8, "abcdefgh"},  // the same run
        {"abcdefgh", 1, 7, 0, 8, "bcdefgh "},  // shift left by one, pad the end
        {"abcdefgh", 0, 7, 1, 7, "aabcdefg"},  // shift right by one
    };
    for (const OverlapCase &c : cases) {
        Guarded buffer(c.before);
        copy_padded(buffer.field() + c.source_at, c.source_length, buffer.field() + c.destination_at,
                    c.length);
        EXPECT_EQ(buffer.text(), c.want) << "from " << c.source_at << " to " << c.destination_at;
        EXPECT_TRUE(buffer.intact()) << "from " << c.source_at << " to " << c.destination_at;
    }
}

// ---- The decimal writer ----

struct DecimalCase {
    int64_t value;
    int32_t width;
    int32_t min_digits;
    const char *want;
};

TEST(PutDecimal, RightAlignsZeroFillsOrFillsWithAsterisks) {
    const DecimalCase cases[] = {
        {0, 1, 1, "0"},
        {7, 3, 1, "  7"},
        {7, 3, 2, " 07"},
        {7, 3, 3, "007"},
        {7, 1, 2, "*"},  // two digits asked of one position
        {12, 1, 1, "*"},
        {12, 2, 1, "12"},
        {100, 3, 1, "100"},
        {100, 2, 1, "**"},
        {366, 5, 2, "  366"},
        {66, 7, 5, "  00066"},
        {2024, 4, 2, "2024"},
        {2024, 6, 1, "  2024"},
        {19999, 4, 1, "****"},
        {2024066, 7, 1, "2024066"},
        {-5, 2, 1, "-5"},
        {-5, 4, 2, " -05"},
        {-5, 2, 2, "**"},  // the minus needs a third position
        {-5, 1, 1, "*"},
        {-123, 3, 1, "***"},
        {-123, 4, 1, "-123"},
        {2147483647, 10, 1, "2147483647"},
        {2147483647, 9, 1, "*********"},
        {INT32_MIN, 11, 1, "-2147483648"},
        {INT32_MIN, 12, 2, " -2147483648"},
        {INT64_MIN, 20, 1, "-9223372036854775808"},
        {INT64_MIN, 19, 1, "*******************"},
        {INT64_MAX, 21, 1, "  9223372036854775807"},
        {5, 3, INT32_MAX, "***"},  // a number asked for more digits than any field has
    };
    for (const DecimalCase &c : cases) {
        Guarded buffer(std::string(static_cast<size_t>(c.width), '~'));
        const bool fits = put_decimal(buffer.field(), c.width, c.value, c.min_digits);
        EXPECT_EQ(buffer.text(), c.want) << c.value << " at width " << c.width << " min " << c.min_digits;
        EXPECT_EQ(fits, c.want[0] != '*') << c.value << " at width " << c.width << " min " << c.min_digits;
        EXPECT_TRUE(buffer.intact()) << c.value << " at width " << c.width;
    }
}

TEST(PutDecimal, WidthZeroOrNegativeWritesNothing) {
    for (int32_t width : {0, -1, INT32_MIN}) {
        for (int64_t value : {int64_t{0}, int64_t{7}, int64_t{-7}, int64_t{2024}, int64_t{INT64_MIN}}) {
            Guarded buffer("");
            EXPECT_FALSE(put_decimal(buffer.field(), width, value)) << value << " at width " << width;
            EXPECT_TRUE(buffer.intact()) << value << " at width " << width;
        }
    }
}

// The text put_decimal's rules give, built with the standard library.
std::string decimal_model(int64_t value, int32_t width, int32_t min_digits) {
    if (width <= 0) return "";
    const uint64_t magnitude = value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string text = std::to_string(magnitude);
    if (static_cast<int32_t>(text.size()) < min_digits)
        text.insert(0, static_cast<size_t>(min_digits) - text.size(), '0');
    if (value < 0) text.insert(0, 1, '-');
    if (static_cast<int32_t>(text.size()) > width) return std::string(static_cast<size_t>(width), '*');
    return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

TEST(PutDecimal, EveryShortRoadAgreesWithTheRules) {
    // Every number around the short roads (one, two, three and four digits)
    // and a few far from them, at every width and least number of digits
    // near theirs.
    std::vector<int64_t> values;
    for (int64_t v = -1100; v <= 11000; ++v) values.push_back(v);
    for (int64_t v : {int64_t{99999}, int64_t{100000}, int64_t{2024066}, int64_t{INT32_MIN}, int64_t{INT32_MAX},
                      int64_t{INT64_MIN}, int64_t{INT64_MAX}})
        values.push_back(v);
    int mismatches = 0;
    for (int64_t value : values) {
        for (int32_t width = -1; width <= 21; ++width) {
            for (int32_t min_digits = 0; min_digits <= 6; ++min_digits) {
                Guarded buffer(std::string(static_cast<size_t>(width > 0 ? width : 0), '~'));
                const bool fits = put_decimal(buffer.field(), width, value, min_digits);
                const std::string want = decimal_model(value, width, min_digits);
                const bool ok = buffer.text() == want && fits == (width > 0 && want[0] != '*') && buffer.intact();
                if (!ok && ++mismatches <= 5) {
                    ADD_FAILURE() << value << " at width " << width << " min " << min_digits << ": \""
                                  << buffer.text() << "\", want \"" << want << "\"";
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(PutTwo, TwoDigitsOfEveryNumberBelowAHundred) {
    for (uint32_t n = 0; n <= 99; ++n) {
        Guarded buffer("~~");
        put_two(buffer.field(), n);
        EXPECT_EQ(buffer.text(), decimal_model(n, 2, 2)) << n;
        EXPECT_TRUE(buffer.intact()) << n;
    }
}

// ---- Justification primitive ----

struct JustifyCase {
    std::string before;
    char letter;
    std::string want;
    int32_t text_length;
    int32_t text_start;
};

TEST(Justify, MovesTheTextAndReportsItsPlace) {
    const JustifyCase cases[] = {
        {"ab   ", 'C', " ab  ", 2, 1},   // an odd spare position goes right
        {"ab   ", 'c', " ab  ", 2, 1},
        {"ab    ", 'C', "  ab  ", 2, 2},
        {"   abc", 'C', " abc  ", 3, 1},
        {"ab   ", 'r', "   ab", 2, 3},
        {"ab   ", 'R', "   ab", 2, 3},
        {"  ab ", 'L', "ab   ", 2, 0},
        {"  ab ", 'l', "ab   ", 2, 0},
        {" a b  ", 'R', "   a b", 3, 3},  // blanks inside the text move with it
        {" a b  ", 'L', "a b   ", 3, 0},
        {" ab  ", 'x', " ab  ", 2, 1},    // any other letter: no movement
        {" ab  ", ' ', " ab  ", 2, 1},
        {"abcde", 'C', "abcde", 5, 0},    // full field: nowhere to go
        {"abcde", 'R', "abcde", 5, 0},
        {"    a", 'L', "a    ", 1, 0},
        {"a", 'R', "a", 1, 0},
        {"     ", 'C', "     ", 0, 0},    // all blanks: nothing changes
        {"     ", 'R', "     ", 0, 0},
        {"     ", 'x', "     ", 0, 0},
    };
    for (const JustifyCase &c : cases) {
        Guarded buffer(c.before);
        int32_t text_length = -99;
        int32_t text_start = -99;
        justify(buffer.field(), static_cast<int32_t>(c.before.size()), c.letter, &text_length, &text_start);
        const std::string name = "'" + c.before + "' with '" + std::string(1, c.letter) + "'";
        EXPECT_EQ(buffer.text(), c.want) << name;
        EXPECT_EQ(text_length, c.text_length) << name;
        EXPECT_EQ(text_start, c.text_start) << name;
        EXPECT_TRUE(buffer.intact()) << name;
    }
}

TEST(Justify, LengthZeroOrNegativeChangesNothingAndReportsZero) {
    for (int32_t length : {0, -1, -50}) {
        Guarded buffer("");
        int32_t text_length = -99;
        int32_t text_start = -99;
        justify(buffer.field(), length, 'R', &text_length, &text_start);
        EXPECT_EQ(text_length, 0) << "length " << length;
        EXPECT_EQ(text_start, 0) << "length " << length;
        EXPECT_TRUE(buffer.intact()) << "length " << length;
    }
}

TEST(Justify, NullOutputPointersAreLeftAlone) {
    Guarded buffer("ab   ");
    justify(buffer.field(), 5, 'R', nullptr, nullptr);
    EXPECT_EQ(buffer.text(), "   ab");
    int32_t text_start = -99;
    justify(buffer.field(), 5, 'L', nullptr, &text_start);
    EXPECT_EQ(buffer.text(), "ab   ");
    EXPECT_EQ(text_start, 0);
    EXPECT_TRUE(buffer.intact());
}

// ---- Search primitive ----

struct FindCase {
    std::string buffer;
    int32_t length;
    char byte;
    int32_t want;
};

TEST(FindByte, IndexOfTheFirstMatchWithinTheLength) {
    const FindCase cases[] = {
        {",ab", 3, ',', 0},
        {"ab", 2, ',', -1},
        {",ab", 0, ',', -1},
        {",ab", -1, ',', -1},
        {"ab,", 2, ',', -1},  // a match past the length is not seen
        {"a,b,", 4, ',', 1},  // the first of several
        {"abc", 3, 'c', 2},
        {std::string("a\0b", 3), 3, '\0', 1},
        {"\xff", 1, '\xff', 0},  // bytes above 0x7F compare as bytes
    };
    for (const FindCase &c : cases) {
        Guarded buffer(c.buffer);
        EXPECT_EQ(find_byte(buffer.field(), c.length, c.byte), c.want)
            << "'" << c.buffer << "' length " << c.length << " byte " << int(c.byte);
        EXPECT_EQ(buffer.text(), c.buffer);
        EXPECT_TRUE(buffer.intact());
    }
}

TEST(FindByte, NullBufferIsNotFound) {
    EXPECT_EQ(find_byte(nullptr, 5, ','), -1);
    EXPECT_EQ(find_byte(nullptr, 0, ','), -1);
}

// ---- Replacement primitive ----

struct ReplaceCase {
    std::string before;
    int32_t length;
    char replacement;
    char target;
    std::string want;
};

TEST(ReplaceByte, ReplacesEveryMatchWithinTheLength) {
    const ReplaceCase cases[] = {
        {"  7", 3, '0', ' ', "007"},
        {"  7 ", 3, '0', ' ', "007 "},  // nothing past the length
        {"123", 3, '0', ' ', "123"},    // no match
        {" 1 2 ", 5, '0', ' ', "01020"},
        {"  7", 0, '0', ' ', "  7"},
        {"  7", -3, '0', ' ', "  7"},
        {"aXa", 3, 'a', 'a', "aXa"},    // replacement equal to the target
    };
    for (const ReplaceCase &c : cases) {
        Guarded buffer(c.before);
        replace_byte(buffer.field(), c.length, c.replacement, c.target);
        EXPECT_EQ(buffer.text(), c.want) << "'" << c.before << "' length " << c.length;
        EXPECT_TRUE(buffer.intact()) << "'" << c.before << "' length " << c.length;
    }
}

TEST(ReplaceByte, NullBufferIsLeftAlone) {
    replace_byte(nullptr, 5, '0', ' ');  // must not crash
    SUCCEED();
}

// The name helpers read a text of every length against a guard page on either
// side, so a read one byte outside it faults; the moves land in a guarded buffer.
TEST(NameBytes, MoveAndSearchEveryLengthWithinTheText) {
    testing::GuardedPages pages(2, 64, "name texts");
    for (int32_t n = 0; n <= 20; ++n) {
        for (const testing::GuardSide side : {testing::GuardSide::after, testing::GuardSide::before}) {
            char *text = reinterpret_cast<char *>(pages.place(side == testing::GuardSide::after ? 0 : 1,
                                                              static_cast<size_t>(n), side));
            std::string want;
            for (int32_t i = 0; i < n; ++i) want += static_cast<char>('a' + i);
            if (n > 0) std::memcpy(text, want.data(), static_cast<size_t>(n));

            Guarded moved(std::string(static_cast<size_t>(n), '.'));
            move_name(moved.field(), text, static_cast<size_t>(n));
            EXPECT_EQ(moved.text(), want) << n;
            EXPECT_TRUE(moved.intact()) << n;

            EXPECT_FALSE(holds_byte(text, n, ',')) << n;
            EXPECT_EQ(find_byte_or_end(text, n, ','), n) << n;
            for (int32_t at = 0; at < n; ++at) {
                text[at] = ',';
                EXPECT_TRUE(holds_byte(text, n, ',')) << n << " at " << at;
                EXPECT_EQ(find_byte_or_end(text, n, ','), at) << n << " at " << at;
                text[at] = static_cast<char>('a' + at);
            }
        }
    }
}

TEST(NameBytes, AByteThatDiffersOnlyInItsHighBitIsNoMatch) {
    const char text[] = "\xACzz\xAC\xAC\x80\x2C\xAC";  // 0x2C is ','
    EXPECT_FALSE(holds_byte(text, 6, ','));
    EXPECT_TRUE(holds_byte(text, 7, ','));
    EXPECT_TRUE(holds_byte(text, 5, '\xAC'));
    EXPECT_FALSE(holds_byte(text + 1, 2, '\xAC'));
}

// Every length a field has, up to past the point where the fill hands over to
// the library: exactly the n bytes change, nothing around them.
TEST(FillBytes, EveryLengthFillsExactlyItsBytes) {
    for (int n = 0; n <= 40; ++n) {
        Guarded field(std::string(static_cast<size_t>(n), '.'));
        fill_bytes(field.field(), ' ', static_cast<size_t>(n));
        EXPECT_EQ(field.text(), std::string(static_cast<size_t>(n), ' ')) << n;
        EXPECT_TRUE(field.intact()) << n;
    }
}

// A host answer becomes its integer part toward zero, or the missing part
// when it has none in 32 bits; the edges of that range included.
TEST(TruncInt, IntegerPartOrTheMissingPart) {
    const struct {
        double value;
        int32_t want;
    } cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {31.9, 31},
        {-0.5, 0},
        {-7.9, -7},
        {2147483647.0, INT32_MAX},
        {2147483647.9, INT32_MAX},
        {2147483648.0, kNoPart},
        {-2147483648.0, INT32_MIN},
        {-2147483648.9, INT32_MIN},
        {-2147483649.0, kNoPart},
        {1e300, kNoPart},
        {-1e300, kNoPart},
        {std::numeric_limits<double>::infinity(), kNoPart},
        {-std::numeric_limits<double>::infinity(), kNoPart},
        {std::numeric_limits<double>::quiet_NaN(), kNoPart},
    };
    for (const auto &c : cases) EXPECT_EQ(trunc_int(c.value), c.want) << c.value;
}

}  // namespace
}  // namespace calfmt
