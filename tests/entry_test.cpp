// calbasic's entry routine and the routine table it hands the host: a new
// block from the host allocator on every call, every slot filled, the slot
// pairs that share a routine, and no slot that writes outside its field.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/support.h"

namespace calfmt::test {
namespace {

using EntryTest = BasicModuleTest;

// Pairs of slots that hold the same routine.
constexpr int kSharedSlots[][2] = {{3, 9}, {11, 13}, {14, 20}, {42, 45}};

bool same_slots(const calfmt_routine_table &a, const calfmt_routine_table &b) {
    for (int i = 0; i < CALFMT_BASIC_SLOTS; ++i) {
        if (a.slot[i] != b.slot[i]) return false;
    }
    return true;
}

TEST_F(EntryTest, EveryCallAllocatesANewTableWithTheSameSlots) {
    calfmt_routine_table *again = module.routine_table();
    calfmt_routine_table *third = module.routine_table();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(again, table);
    EXPECT_NE(third, again);
    EXPECT_TRUE(same_slots(*table, *again));
    EXPECT_TRUE(same_slots(*table, *third));

    // SetUp's table was allocated before the records were reset.
    const std::vector<HostKernel::Allocation> allocations = kernel.allocations();
    ASSERT_EQ(allocations.size(), 2u);
    for (const HostKernel::Allocation &a : allocations) {
        EXPECT_EQ(a.size, 520u);
        EXPECT_EQ(a.flags, 0x2006u);
    }
    EXPECT_EQ(allocations[0].block, again);
    EXPECT_EQ(allocations[1].block, third);
}

TEST_F(EntryTest, TheRequestKindIsNotUsed) {
    for (int32_t kind : {0, 1, 2, -1, 12345}) {
        auto *other = static_cast<calfmt_routine_table *>(module.call_entry(kind));
        ASSERT_NE(other, nullptr) << "kind " << kind;
        EXPECT_TRUE(same_slots(*table, *other)) << "kind " << kind;
    }
}

TEST_F(EntryTest, WordZeroKeepsWhatTheAllocatorLeft) {
    for (const calfmt_routine_table *t : {table, module.routine_table(), module.routine_table()}) {
        ASSERT_NE(t, nullptr);
        unsigned char word0[8];
        std::memcpy(word0, &t->word_0, sizeof word0);
        for (unsigned char byte : word0) EXPECT_EQ(byte, HostKernel::kFreshByte);
    }
}

TEST_F(EntryTest, NoSlotIsNull) {
    for (int n = 1; n <= CALFMT_BASIC_SLOTS; ++n) EXPECT_NE(slot(n), nullptr) << "slot " << n;
}

TEST_F(EntryTest, SlotPairsHoldTheSameRoutine) {
    for (const auto &pair : kSharedSlots) {
        EXPECT_EQ(slot(pair[0]), slot(pair[1])) << "slots " << pair[0] << " and " << pair[1];
    }
}

// Four routines stand in two slots each, so the table holds 60 distinct routines.
TEST_F(EntryTest, SixtyDistinctRoutines) {
    std::set<calfmt_routine> distinct;
    for (int n = 1; n <= CALFMT_BASIC_SLOTS; ++n) distinct.insert(slot(n));
    EXPECT_EQ(distinct.size(), 60u);
}

TEST_F(EntryTest, AFailedAllocationYieldsNullAndReportsNothing) {
    kernel.fail_allocations(true);
    EXPECT_EQ(module.routine_table(), nullptr);
    const std::vector<HostKernel::Allocation> allocations = kernel.allocations();
    ASSERT_EQ(allocations.size(), 1u);
    EXPECT_EQ(allocations[0].size, 520u);
    EXPECT_EQ(allocations[0].flags, 0x2006u);
    EXPECT_EQ(allocations[0].block, nullptr);
    EXPECT_TRUE(kernel.reported_errors().empty());
    EXPECT_EQ(kernel.calls(CALFMT_GROUP_KERNEL, CALFMT_KERNEL_REPORT_ERROR), 0);
    EXPECT_FALSE(kernel.marked(CALFMT_GROUP_KERNEL));

    kernel.fail_allocations(false);
    calfmt_routine_table *later = module.routine_table();
    ASSERT_NE(later, nullptr) << "a failure is not remembered";
    EXPECT_TRUE(same_slots(*table, *later));
}

// Odd widths, with and without validation, for values in range, at its
// edges, missing and out of range: whatever the status, no slot writes
// outside its field or changes the request (call() checks both).
TEST_F(EntryTest, NoSlotWritesOutsideItsField) {
    const double values[] = {k7Mar2024, kFirstDay, kLastDay, kNaN, -kInf, -1e9, 1e300, 0.5};
    for (int n = 1; n <= CALFMT_BASIC_SLOTS; ++n) {
        for (int32_t width : {0, -3, 40}) {
            for (bool validate : {false, true}) {
                for (double value : values) {
                    SCOPED_TRACE("slot " + std::to_string(n) + " width " + std::to_string(width) +
                                 " value " + std::to_string(value) + (validate ? " validated" : ""));
                    const Rendered r = call(n, value, width, 0, validate);
                    if (width <= 0) {
                        EXPECT_TRUE(r.field.empty());
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace calfmt::test
