// The entry routine of the two timestamp modules: the descriptor list (kind
// 1), the routine list (kind 2), nothing for any other kind, and a failed
// allocation reported once.
#include <array>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include "tests/stamp_support.h"

namespace calfmt::test {
namespace {

// One module and the single format its descriptor must describe: the module file name, the format
// name, and its minimum, maximum and default widths.
struct Format {
    const char *module;
    std::string_view name;
    uint16_t min_width, max_width, default_width;
};

constexpr Format kFormats[] = {
    {"calstmpw", "DTWKDATX", 3, 37, 29},
    {"calstmpd", "DTDATE", 5, 9, 7},
};

// The 56 bytes the host reads: the name zero-filled to 38 bytes, the three
// widths little-endian at 0x26, 0x28 and 0x2A, a 32-bit 1 at 0x2C, zeros.
std::array<unsigned char, 56> descriptor_bytes(const Format &f) {
    // Value-initialised, so every byte not set below stays zero, including the rest of the 38-byte
    // name area after the name, which is copied without a terminator.
    std::array<unsigned char, 56> bytes{};
    std::memcpy(bytes.data(), f.name.data(), f.name.size());
    // Low byte first: a max_width of 37 becomes 0x25 at 0x28 and 0x00 at 0x29.
    const auto put16 = [&bytes](std::size_t at, uint16_t v) {
        bytes[at] = static_cast<unsigned char>(v & 0xFF);
        bytes[at + 1] = static_cast<unsigned char>(v >> 8);
    };
    put16(0x26, f.min_width);
    put16(0x28, f.max_width);
    put16(0x2A, f.default_width);
    // Only the low byte is set. The three bytes above it stay zero, which gives a little-endian 1.
    bytes[0x2C] = 1;
    return bytes;
}

// True when every byte still holds HostKernel::kFreshByte, so none of them was written. An empty
// range gives true.
bool fresh(const void *bytes, std::size_t size) {
    const auto *p = static_cast<const unsigned char *>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        if (p[i] != HostKernel::kFreshByte) return false;
    }
    return true;
}

// One kernel with one module bound, for each format in turn.
// Two calls, two blocks of 16 bytes from the host's allocator (flags 0x2006),
// the first the list the first call returned.
void expect_two_list_blocks(const HostKernel &kernel, const void *list) {
    // Counts only the allocations made since Bound's reset_records, so the ones made by binding
    // are left out. The second block is not compared with the second list.
    const std::vector<HostKernel::Allocation> allocations = kernel.allocations();
    ASSERT_EQ(allocations.size(), 2u);
    EXPECT_EQ(allocations[0].block, list);
    for (const HostKernel::Allocation &a : allocations) {
        EXPECT_EQ(a.size, 16u);
        EXPECT_EQ(a.flags, 0x2006u);
    }
}

// Members are built in declaration order, so the kernel exists before the constructor body binds
// the module to it. reset_records then clears what binding recorded, so each test sees only its
// own calls.
struct Bound {
    HostKernel kernel;
    Module module;
    explicit Bound(const Format &f) : module(testing::module_path(f.module)) {
        module.bind(kernel);
        kernel.reset_records();
    }
};

TEST(StampListsTest, DescriptorListHoldsTheFormatByteForByte) {
    for (const Format &f : kFormats) {
        SCOPED_TRACE(f.module);
        Bound b(f);
        const calfmt_descriptor_list *list = b.module.descriptor_list();
        const calfmt_descriptor_list *again = b.module.descriptor_list();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(again, nullptr);
        EXPECT_NE(list, again) << "every call builds a new list";

        expect_two_list_blocks(b.kernel, list);
        EXPECT_EQ(list->count, 1);
        EXPECT_TRUE(fresh(&list->not_written, sizeof list->not_written)) << "bytes 4 to 7 are not written";
        ASSERT_NE(list->descriptor, nullptr);
        EXPECT_EQ(again->descriptor, list->descriptor) << "one static descriptor";
        const std::array<unsigned char, 56> want = descriptor_bytes(f);
        // Compares all 56 bytes against descriptor_bytes, so a wrong width, a stray byte after the
        // name or a wrong value at 0x2C each fails.
        EXPECT_EQ(std::memcmp(list->descriptor, want.data(), want.size()), 0);
        EXPECT_TRUE(b.kernel.reported_errors().empty());
    }
}

TEST(StampListsTest, RoutineListHoldsTheFormatRoutine) {
    for (const Format &f : kFormats) {
        SCOPED_TRACE(f.module);
        Bound b(f);
        calfmt_routine_list *list = b.module.routine_list();
        calfmt_routine_list *again = b.module.routine_list();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(again, nullptr);
        EXPECT_NE(list, again);

        expect_two_list_blocks(b.kernel, list);
        EXPECT_TRUE(fresh(&list->word_0, sizeof list->word_0)) << "word 0 is not written";
        ASSERT_NE(list->routine[0], nullptr);
        EXPECT_EQ(again->routine[0], list->routine[0]);

        // The routine enforces the bounds its descriptor states, decimals
        // exactly 0; a missing value past the bounds goes to the writer.
        struct Case { int32_t width; int32_t decimals; calfmt_status want; };
        // For calstmpd, a minimum of 5 and a maximum of 9 mean widths 4 and 10 are refused.
        // Decimals -1 and 1 at width 7 are refused, and width 7 with decimals 0 is accepted.
        const Case cases[] = {
            {f.min_width - 1, 0, ST_WIDTH_TOO_SMALL},
            {f.max_width + 1, 0, ST_WIDTH_TOO_LARGE},
            {f.default_width, -1, ST_DECIMALS_TOO_SMALL},
            {f.default_width, 1, ST_DECIMALS_TOO_LARGE},
            {f.default_width, 0, ST_OK},
        };
        for (const Case &c : cases) {
            // The routine is called directly with validation on, and only the status is checked,
            // not the field.
            const Rendered r = testing::render(list->routine[0], {kNaN, c.width, c.decimals, true});
            EXPECT_EQ(r.status, c.want) << "width " << c.width << " decimals " << c.decimals;
        }
    }
}

TEST(StampListsTest, OtherKindsYieldNullWithoutAllocating) {
    for (const Format &f : kFormats) {
        SCOPED_TRACE(f.module);
        Bound b(f);
        // Zero, 3, negatives, 256 and the 32-bit extremes: none of them may allocate or report an
        // error.
        for (int32_t kind : {0, 3, -1, -2, 256, INT32_MIN, INT32_MAX}) {
            EXPECT_EQ(b.module.call_entry(kind), nullptr) << "kind " << kind;
        }
        EXPECT_TRUE(b.kernel.allocations().empty());
        EXPECT_TRUE(b.kernel.reported_errors().empty());
    }
}

TEST(StampListsTest, AFailedAllocationIsReportedOnceWithCode1016) {
    for (const Format &f : kFormats) {
        SCOPED_TRACE(f.module);
        Bound b(f);
        b.kernel.fail_allocations(true);
        for (int32_t kind : {CALFMT_REQUEST_DESCRIPTORS, CALFMT_REQUEST_ROUTINES}) {
            // Records are reset for each kind, so the single report and the single allocation are
            // counted for that kind alone.
            b.kernel.reset_records();
            EXPECT_EQ(b.module.call_entry(kind), nullptr) << "kind " << kind;
            // Exactly one report: code CALFMT_ERROR_ALLOCATION with a zero second value.
            const std::vector<std::pair<int32_t, intptr_t>> want = {{CALFMT_ERROR_ALLOCATION, 0}};
            EXPECT_EQ(b.kernel.reported_errors(), want) << "kind " << kind;
            EXPECT_TRUE(b.kernel.marked(CALFMT_GROUP_KERNEL)) << "kind " << kind;
            const std::vector<HostKernel::Allocation> allocations = b.kernel.allocations();
            // One attempt of 16 bytes, recorded with a null block, so the module makes no second
            // attempt after the failure.
            ASSERT_EQ(allocations.size(), 1u) << "kind " << kind;
            EXPECT_EQ(allocations[0].size, 16u);
            EXPECT_EQ(allocations[0].block, nullptr);
        }
        // Once allocation works again, both lists are built and no report is left over from the
        // failures.
        b.kernel.fail_allocations(false);
        b.kernel.reset_records();
        EXPECT_NE(b.module.descriptor_list(), nullptr) << "a failure is not remembered";
        EXPECT_NE(b.module.routine_list(), nullptr);
        EXPECT_TRUE(b.kernel.reported_errors().empty());
    }
}

}  // namespace
}  // namespace calfmt::test
