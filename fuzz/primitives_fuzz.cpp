// Fuzzes the field text primitives and the decimal writer in a guarded buffer
// and checks each result against a plain model written from the rules: the
// copy pads with blanks, the number fits (zero-filled to its least digits) or
// turns to asterisks, the justified text keeps its characters, the search
// finds the first match, the replacement leaves no target behind.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "frame/primitives.h"

namespace {

// kGuard bytes on each side of the room catch writes before or after the field. Every length drawn
// below is at most kRoom, so a field starting at the room's start never reaches the trailing
// guard.
constexpr int kGuard = 16;
constexpr int kRoom = 96;
// Room bytes past the content keep this fill as well, so fuzz_find has to count a match of this
// byte there.
constexpr char kGuardByte = static_cast<char>(0xEE);

// A room of kRoom bytes between guards; the primitive may write `length`
// bytes from `at`, and every other byte must stay as it was.
struct Buffer {
    char bytes[kGuard + kRoom + kGuard];
    // This is a snapshot taken after the content is placed, so check_outside compares with the
    // buffer as it was just before the primitive ran.
    char original[sizeof bytes];
    // The offset in the room where the primitive's field starts; only the overlapping copy moves
    // it.
    int at = 0;
    int length;

    // Content longer than kRoom is cut. Room bytes past a shorter content stay kGuardByte, not
    // blanks.
    Buffer(const std::string &content, int field_length) : length(field_length) {
        std::memset(bytes, kGuardByte, sizeof bytes);
        std::memcpy(field(), content.data(), std::min(content.size(), std::size_t{kRoom}));
        std::memcpy(original, bytes, sizeof bytes);
    }
    char *field() { return bytes + kGuard; }
    // For n of zero or below this gives an empty string, which is what a field of that length must
    // read as.
    std::string text(int n) const { return n > 0 ? std::string(bytes + kGuard + at, static_cast<size_t>(n)) : ""; }

    // Only bytes in [kGuard + at, kGuard + at + max(length, 0)) may change. For example, with at
    // 10 and length 5, bytes 26 to 30 may change. A length of zero or below permits no write at
    // all.
    void check_outside() const {
        const int begin = kGuard + at;
        const int end = begin + std::max(length, 0);
        for (int i = 0; i < static_cast<int>(sizeof bytes); ++i) {
            if ((i < begin || i >= end) && bytes[i] != original[i]) __builtin_trap();
        }
    }
};

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void fuzz_copy(FuzzedDataProvider &in) {
    // Lengths down to -4 check that zero and negative field lengths write nothing.
    const int length = in.ConsumeIntegralInRange(-4, kRoom);
    const int32_t source_length = in.ConsumeIntegralInRange(-4, kRoom);
    const bool overlap = in.ConsumeBool();
    const std::string content = in.ConsumeBytesAsString(kRoom);
    Buffer b(content, length);
    // The room is kept before the call because source and destination may share bytes. Comparing
    // with it checks that the copy gives the source's bytes as they were before any of them were
    // overwritten.
    const std::string before(b.bytes + kGuard, kRoom);
    if (overlap) {
        // Source inside the same room, anywhere it fits.
        const int from = in.ConsumeIntegralInRange(0, kRoom);
        // This keeps the source inside the room: from 90 with source_length 20 gives n 6. A
        // negative source_length stays negative.
        const int32_t n = std::min(source_length, kRoom - from);
        const int to = in.ConsumeIntegralInRange(0, kRoom - std::max(length, 0));
        b.at = to;
        calfmt::copy_padded(b.field() + from, n, b.field() + to, length);
        // The model copies min(n, length) bytes, none when either is negative, and the rest of the
        // field is blanks.
        const int copied = std::max(0, std::min(n, length));
        if (length > 0) {
            check(std::memcmp(b.field() + to, before.data() + from, static_cast<size_t>(copied)) == 0);
            for (int i = copied; i < length; ++i) check(b.field()[to + i] == ' ');
        }
        b.check_outside();
        return;
    }
    const std::string source = in.ConsumeRemainingBytesAsString();
    // n may be negative. Then substr below takes no bytes, and a positive length leaves the field
    // all blanks.
    const int32_t n = std::min<int32_t>(source_length, static_cast<int32_t>(source.size()));
    calfmt::copy_padded(source.data(), n, b.field(), length);
    std::string want = source.substr(0, static_cast<size_t>(std::max(0, std::min(n, length))));
    if (length > 0) want.resize(static_cast<size_t>(length), ' ');
    check(b.text(length) == want);
    b.check_outside();
}

// The model writes the magnitude in decimal, zero-filled to min_digits, with the sign ahead of the
// zeros, and right-aligns it with blanks. For example, -7 with min_digits 3 and length 6 gives "
// -007". A text longer than the field fills it with asterisks.
void fuzz_put_decimal(FuzzedDataProvider &in) {
    // Mostly numbers near the short roads (up to four digits), sometimes any.
    const int64_t value =
        in.ConsumeBool() ? in.ConsumeIntegralInRange<int64_t>(-1100, 11000) : in.ConsumeIntegral<int64_t>();
    const int length = in.ConsumeIntegralInRange(-4, 24);
    const int32_t min_digits = in.ConsumeIntegralInRange(-2, 24);
    Buffer b(std::string(), length);
    const bool fits = calfmt::put_decimal(b.field(), length, value, min_digits);
    // Negating in unsigned arithmetic gives the magnitude of the lowest int64_t without signed
    // overflow.
    const uint64_t magnitude = value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string text = std::to_string(magnitude);
    // A min_digits of zero or below adds no zeros.
    if (static_cast<int32_t>(text.size()) < min_digits)
        text.insert(0, static_cast<size_t>(min_digits) - text.size(), '0');
    if (value < 0) text.insert(0, 1, '-');
    if (length <= 0) {
        check(!fits);
    } else if (static_cast<int>(text.size()) > length) {
        check(!fits);
        check(b.text(length) == std::string(static_cast<size_t>(length), '*'));
    } else {
        check(fits);
        check(b.text(length) == std::string(static_cast<size_t>(length) - text.size(), ' ') + text);
    }
    b.check_outside();
}

void fuzz_justify(FuzzedDataProvider &in) {
    const int length = in.ConsumeIntegralInRange(-4, kRoom);
    // Any letter other than L, C or R in either case leaves the text where it stands.
    const char letter = in.PickValueInArray({'L', 'l', 'C', 'c', 'R', 'r', 'x', ' ', '\0'});
    // Mostly blanks, so the text has room to move.
    std::string content;
    for (int i = 0; i < std::max(length, 0); ++i) content += in.ConsumeBool() ? ' ' : in.ConsumeIntegral<char>();
    Buffer b(content, length);
    int32_t text_length = -1;
    int32_t text_start = -1;
    calfmt::justify(b.field(), length, letter, &text_length, &text_start);
    // The text runs from the first to the last non-blank byte, with inner blanks kept. C rounds
    // down: length 10 and a text of 3 start at 3.
    const std::size_t first = content.find_first_not_of(' ');
    if (first == std::string::npos) {
        // A blank or empty field reports no text at offset 0 and is left as it was.
        check(text_length == 0 && text_start == 0);
        check(b.text(length) == content);
    } else {
        const std::size_t last = content.find_last_not_of(' ');
        const std::string text = content.substr(first, last - first + 1);
        const int t = static_cast<int>(text.size());
        int start = static_cast<int>(first);
        if (letter == 'L' || letter == 'l') start = 0;
        if (letter == 'R' || letter == 'r') start = length - t;
        if (letter == 'C' || letter == 'c') start = (length - t) / 2;
        check(text_length == t && text_start == start);
        std::string want(static_cast<size_t>(length), ' ');
        want.replace(static_cast<size_t>(start), text.size(), text);
        check(b.text(length) == want);
    }
    b.check_outside();
}

void fuzz_find(FuzzedDataProvider &in) {
    const int length = in.ConsumeIntegralInRange(-4, kRoom);
    const char byte = in.ConsumeIntegral<char>();
    const std::string content = in.ConsumeBytesAsString(kRoom);
    Buffer b(content, length);
    const int32_t found = calfmt::find_byte(b.field(), length, byte);
    int32_t want = -1;
    for (int i = 0; i < std::min<int>(length, static_cast<int>(content.size())); ++i) {
        if (content[static_cast<size_t>(i)] == byte) {
            want = i;
            break;
        }
    }
    // Past the content the room holds guard bytes; a match there counts too.
    if (want < 0) {
        // The condition does not depend on i. On a match, the first index past the content is the
        // answer: content of 5 bytes, length 8 and byte 0xEE give 5.
        for (int i = static_cast<int>(content.size()); i < length; ++i) {
            if (kGuardByte == byte) {
                want = i;
                break;
            }
        }
    }
    check(found == want);
    b.check_outside();
}

void fuzz_replace(FuzzedDataProvider &in) {
    const int length = in.ConsumeIntegralInRange(-4, kRoom);
    const char replacement = in.ConsumeIntegral<char>();
    const char target = in.ConsumeBool() ? ' ' : in.ConsumeIntegral<char>();
    std::string content = in.ConsumeBytesAsString(kRoom);
    // Padding the content to kRoom makes the whole room known, so the model can cover it, and a
    // blank target has matches past the content.
    content.resize(static_cast<size_t>(kRoom), ' ');
    Buffer b(content, length);
    calfmt::replace_byte(b.field(), length, replacement, target);
    std::string want = content;
    for (int i = 0; i < length; ++i) {
        if (want[static_cast<size_t>(i)] == target) want[static_cast<size_t>(i)] = replacement;
    }
    // Checking the whole room also shows that no byte at or past length was replaced.
    check(b.text(kRoom) == want);
    b.check_outside();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    // The first choice picks a primitive, and that primitive's routine draws everything else from
    // the input.
    switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0: fuzz_copy(in); break;
    case 1: fuzz_put_decimal(in); break;
    case 2: fuzz_justify(in); break;
    case 3: fuzz_find(in); break;
    default: fuzz_replace(in); break;
    }
    return 0;
}
