// The five field text primitives, called directly. Every case runs in a
// buffer with guard bytes on both sides, so a write outside the field shows.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "primitives.h"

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

// ---- Integer primitive ----

struct IntCase {
    int32_t value;
    int32_t length;
    const char *want;
    calfmt_status status;
};

TEST(PutInt, RightJustifiesOrFillsWithAsterisks) {
    const IntCase cases[] = {
        {0, 1, "0", ST_OK},
        {7, 3, "  7", ST_OK},
        {12, 1, "*", ST_FIELD_OVERFLOW},
        {12, 2, "12", ST_OK},
        {100, 3, "100", ST_OK},
        {100, 2, "**", ST_FIELD_OVERFLOW},
        {-5, 2, "-5", ST_OK},
        {-5, 4, "  -5", ST_OK},
        {-5, 1, "*", ST_FIELD_OVERFLOW},
        {-123, 3, "***", ST_FIELD_OVERFLOW},  // the minus needs a fourth position
        {-123, 4, "-123", ST_OK},
        {2147483647, 10, "2147483647", ST_OK},
        {2147483647, 9, "*********", ST_FIELD_OVERFLOW},
        {2147483647, 12, "  2147483647", ST_OK},
        {INT32_MIN, 11, "-2147483648", ST_OK},
        {INT32_MIN, 10, "**********", ST_FIELD_OVERFLOW},
        {INT32_MIN, 12, " -2147483648", ST_OK},
        {-1, 2, "-1", ST_OK},
        {-10, 2, "**", ST_FIELD_OVERFLOW},
    };
    for (const IntCase &c : cases) {
        Guarded buffer(std::string(static_cast<size_t>(c.length), '~'));
        const calfmt_status status = put_int(c.value, buffer.field(), c.length);
        EXPECT_EQ(buffer.text(), c.want) << c.value << " at length " << c.length;
        EXPECT_EQ(status, c.status) << c.value << " at length " << c.length;
        EXPECT_TRUE(buffer.intact()) << c.value << " at length " << c.length;
    }
}

TEST(PutInt, LengthZeroOrNegativeWritesNothingAndOverflows) {
    for (int32_t length : {0, -1, INT32_MIN}) {
        for (int32_t value : {0, 7, -7, INT32_MIN}) {
            Guarded buffer("");
            EXPECT_EQ(put_int(value, buffer.field(), length), ST_FIELD_OVERFLOW)
                << value << " at length " << length;
            EXPECT_TRUE(buffer.intact()) << value << " at length " << length;
        }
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

}  // namespace
}  // namespace calfmt
