/*
 * Checks a pointer list that spreads its entries over blocks of at most 16368: how blocks grow,
 * how an index finds its entry across them, and what Delete, Pack and Clear leave behind. Entries
 * are small integers cast to pointers, mostly numbered from 1 in the order added, so a lost,
 * doubled or misplaced entry shows up as a wrong number. The helpers read a list back as numbers
 * and as counts per block, since a list can hold the right entries in the wrong blocks.
 */
#include "BigList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "errors.h"

namespace korvelin {
namespace {

// A multiple of 16 (1023 steps), so growth in steps of 16 ends exactly on a full block.
constexpr std::int32_t kBlockMax = 16368;

// The tests compare these pointers but don't follow them; Entry(0) is a null entry, which Pack may
// drop.
void* Entry(std::intptr_t n) { return reinterpret_cast<void*>(n); }
std::intptr_t Value(void* entry) { return reinterpret_cast<std::intptr_t>(entry); }

// Adds entries first .. first + n - 1.
void AddRange(TBigList& list, std::intptr_t first, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) list.Add(Entry(first + i));
}

// Reads through Get, so every comparison also exercises the lookup across blocks.
std::vector<std::intptr_t> Entries(const TBigList& list) {
    std::vector<std::intptr_t> entries;
    for (std::int32_t i = 0; i < list.Count(); ++i) entries.push_back(Value(list.Get(i)));
    return entries;
}

std::vector<std::int32_t> BlockCounts(const TBigList& list) {
    std::vector<std::int32_t> counts;
    // LastBlock is an index, not a number of blocks, hence the <=; a list with no entries still
    // gives one count, 0.
    for (int b = 0; b <= list.LastBlock(); ++b) counts.push_back(list.Block(b).Count());
    return counts;
}

// Both ends are included, and last below first gives an empty vector, as needed for the lists that
// hold nothing.
std::vector<std::intptr_t> Iota(std::intptr_t first, std::intptr_t last) {
    std::vector<std::intptr_t> values;
    for (std::intptr_t v = first; v <= last; ++v) values.push_back(v);
    return values;
}

TEST(TBigList, NewStoreIsEmpty) {
    TBigList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.LastBlock(), 0);
}

struct GrowthCase {
    std::int32_t adds;
    std::int32_t capacity;
    std::vector<std::int32_t> blockCounts;
};

// Capacity goes 4, 8, 16 and then up by 16, so 33 adds give 48. An add to a full block opens a new
// one that starts again at 4, so 16369 adds give 16372.
TEST(TBigList, CapacityAndBlocksAfterAdds) {
    const GrowthCase cases[] = {
        {1, 4, {1}},
        {4, 4, {4}},
        {5, 8, {5}},
        {9, 16, {9}},
        {17, 32, {17}},
        {33, 48, {33}},
        {kBlockMax, kBlockMax, {kBlockMax}},
        {kBlockMax + 1, kBlockMax + 4, {kBlockMax, 1}},
        {3 * kBlockMax + 1, 3 * kBlockMax + 4, {kBlockMax, kBlockMax, kBlockMax, 1}},
        {4 * kBlockMax, 4 * kBlockMax, {kBlockMax, kBlockMax, kBlockMax, kBlockMax}},
        {4 * kBlockMax + 1, 4 * kBlockMax + 4, {kBlockMax, kBlockMax, kBlockMax, kBlockMax, 1}},
    };
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE("adds " + std::to_string(c.adds));
        TBigList list;
        for (std::int32_t i = 0; i < c.adds; ++i) ASSERT_EQ(list.Add(Entry(i + 1)), i);
        EXPECT_EQ(list.Count(), c.adds);
        EXPECT_EQ(list.Capacity(), c.capacity);
        EXPECT_EQ(BlockCounts(list), c.blockCounts);
    }
}

TEST(TBigList, BlockCapacityRunsInStepsUpTo16368) {
    TBigList list;
    std::vector<std::int32_t> seen;
    for (std::int32_t i = 0; i < kBlockMax; ++i) {
        list.Add(Entry(1));
        // Only changes are recorded, so a skipped or an extra growth step makes the sequences
        // differ.
        if (seen.empty() || seen.back() != list.Capacity()) seen.push_back(list.Capacity());
    }
    std::vector<std::int32_t> expected = {4, 8};
    for (std::int32_t c = 16; c <= kBlockMax; c += 16) expected.push_back(c);
    EXPECT_EQ(seen, expected);
}

// A whole large file: every entry reachable, in blocks of the one shape, so
// an entry costs what it costs in a small store.
TEST(TBigList, HoldsOneAndAHalfMillionEntriesAllReachable) {
    constexpr std::int32_t kEntries = 1'500'000;
    TBigList list;
    for (std::int32_t i = 0; i < kEntries; ++i) ASSERT_EQ(list.Add(Entry(i + 1)), i);
    const std::int32_t fullBlocks = kEntries / kBlockMax;
    // 1,500,000 entries make 91 full blocks and 10,512 in the last one, which is 657 steps of 16,
    // so the expected capacity is exactly the number of entries.
    const std::int32_t rest = kEntries % kBlockMax;
    EXPECT_EQ(list.Count(), kEntries);
    EXPECT_EQ(list.LastBlock(), fullBlocks);
    for (int b = 0; b < fullBlocks; ++b) ASSERT_EQ(list.Block(b).Capacity(), kBlockMax);
    EXPECT_EQ(list.Block(fullBlocks).Count(), rest);
    EXPECT_EQ(list.Capacity(), fullBlocks * kBlockMax + (rest + 15) / 16 * 16);
    for (std::int32_t i = 0; i < kEntries; ++i) ASSERT_EQ(Value(list.Get(i)), i + 1) << i;
    EXPECT_THROW(list.Get(kEntries), ERangeError);

    // Deleting in the middle shifts the later indices by one.
    list.Delete(kEntries / 2);
    // Index 750,000 held 750,001; once that entry is gone the next one, 750,002, takes its place.
    EXPECT_EQ(Value(list.Get(kEntries / 2)), kEntries / 2 + 2);
    EXPECT_EQ(Value(list.Get(kEntries - 2)), kEntries);
    list.Pack();
    EXPECT_EQ(list.Count(), kEntries - 1);
    EXPECT_EQ(Value(list.Get(kEntries - 2)), kEntries);
}

struct BadIndexCase {
    std::int32_t held;
    bool isDelete;
    std::int32_t index;
    bool rangeError;  // ERangeError, else EListError
    const char* message;
};

// An index at or past the count raises ERangeError and a negative one EListError, each with its
// own message, for Get and Delete alike.
TEST(TBigList, BadIndicesRaiseAndChangeNothing) {
    const BadIndexCase cases[] = {
        {0, false, 0, true, "TBigList Index out of bounds"},
        {0, true, 0, true, "TBigList Index out of bounds"},
        {3, false, 3, true, "TBigList Index out of bounds"},
        {3, true, 3, true, "TBigList Index out of bounds"},
        {3, false, -1, false, "List index out of bounds"},
        {3, true, -1, false, "List index out of bounds"},
        {kBlockMax + 2, false, kBlockMax + 2, true, "TBigList Index out of bounds"},
        {kBlockMax + 2, true, -5, false, "List index out of bounds"},
    };
    for (const BadIndexCase& c : cases) {
        SCOPED_TRACE(std::string(c.isDelete ? "Delete(" : "Get(") + std::to_string(c.index) + ") of " +
                     std::to_string(c.held));
        TBigList list;
        AddRange(list, 1, c.held);
        std::function<void()> op = [&] {
            if (c.isDelete) {
                list.Delete(c.index);
            } else {
                list.Get(c.index);
            }
        };
        try {
            op();
            // ADD_FAILURE records the failure without leaving the loop, so the contents are still
            // compared and the later cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const ERangeError& e) {
            EXPECT_TRUE(c.rangeError);
            EXPECT_STREQ(e.what(), c.message);
        } catch (const EListError& e) {
            EXPECT_FALSE(c.rangeError);
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(Entries(list), Iota(1, c.held));
    }
}

TEST(TBigList, DeleteMovesLaterEntriesDownAndKeepsCapacity) {
    TBigList list;
    AddRange(list, 1, 6);
    // Each index applies to the list as already shortened: the three calls remove 1, then 4, then
    // 6. Six adds had grown the block to 8, and deleting gives none of that back.
    list.Delete(0);
    list.Delete(2);
    list.Delete(3);
    EXPECT_EQ(Entries(list), (std::vector<std::intptr_t>{2, 3, 5}));
    EXPECT_EQ(list.Capacity(), 8);
}

TEST(TBigList, GetPassesOverAnEmptyBlock) {
    TBigList list;
    AddRange(list, 1, 2 * kBlockMax + 2);
    // Going downwards keeps each index pointing at the last entry left in block 1, so blocks 0 and
    // 2 stay untouched.
    for (std::int32_t i = 2 * kBlockMax - 1; i >= kBlockMax; --i) list.Delete(i);
    EXPECT_EQ(BlockCounts(list), (std::vector<std::int32_t>{kBlockMax, 0, 2}));
    // Block 1 is empty but still there, so the index just past block 0 has to land on the first
    // entry of block 2.
    EXPECT_EQ(Value(list.Get(kBlockMax)), 2 * kBlockMax + 1);
    EXPECT_EQ(Value(list.Get(kBlockMax + 1)), 2 * kBlockMax + 2);
}

struct PackCase {
    std::int32_t secondBlock;  // entries after a full block 0
    std::int32_t deletedAtFront;
    std::vector<std::int32_t> blockCounts;
};

TEST(TBigList, PackRefillsBlock0AndReleasesEmptyBlocks) {
    // In the first case block 0 lacks 5 entries and takes them from the 10 in block 1, leaving 5.
    // In the second, block 1 gives up all 3 and is released.
    const PackCase cases[] = {
        {10, 5, {kBlockMax, 5}},
        {3, 3, {kBlockMax}},
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.secondBlock) + " in block 1, " + std::to_string(c.deletedAtFront) +
                     " deleted");
        TBigList list;
        const std::int32_t total = kBlockMax + c.secondBlock;
        AddRange(list, 1, total);
        for (std::int32_t i = 0; i < c.deletedAtFront; ++i) list.Delete(0);
        list.Pack();
        EXPECT_EQ(BlockCounts(list), c.blockCounts);
        EXPECT_EQ(list.LastBlock(), static_cast<std::int32_t>(c.blockCounts.size() - 1));
        EXPECT_EQ(Entries(list), Iota(c.deletedAtFront + 1, total));
    }
}

TEST(TBigList, PackDropsNullsOfTheFirstAndLastBlockOnly) {
    TBigList list;
    const std::int32_t total = 2 * kBlockMax + 3;
    for (std::int32_t i = 1; i <= total; ++i) {
        // One null goes into each block: the sixth entry of block 0, the last of block 1 and the
        // middle one of block 2.
        const bool null = i == 6 || i == 2 * kBlockMax || i == 2 * kBlockMax + 2;
        list.Add(null ? nullptr : Entry(i));
    }
    list.Pack();
    // Block 0 took one entry from block 1 and block 1 one from block 2; the
    // null at the end of block 1 stays.
    EXPECT_EQ(BlockCounts(list), (std::vector<std::int32_t>{kBlockMax, kBlockMax, 1}));
    std::vector<std::intptr_t> expected;
    for (std::intptr_t i = 1; i <= total; ++i) {
        if (i == 6 || i == 2 * kBlockMax + 2) continue;
        // The null kept in block 1 reads back as 0 at its old place in the order.
        expected.push_back(i == 2 * kBlockMax ? 0 : i);
    }
    EXPECT_EQ(Entries(list), expected);
    EXPECT_EQ(list.Block(1).Capacity(), kBlockMax);
}

TEST(TBigList, PackOfASingleBlockDropsNulls) {
    TBigList list;
    for (std::intptr_t v : {0, 1, 0, 2, 3, 0}) list.Add(Entry(v));
    list.Pack();
    EXPECT_EQ(Entries(list), (std::vector<std::intptr_t>{1, 2, 3}));
    // Six adds grew the block to 8; dropping three nulls does not shrink it.
    EXPECT_EQ(list.Capacity(), 8);
}

TEST(TBigList, PackGrowsAnEmptiedBlock0AsAddsWould) {
    TBigList list;
    AddRange(list, 1, kBlockMax + 20);
    // Empties block 0 from its end while the 20 entries of block 1 stay, so Pack has to move all
    // of them forward.
    for (std::int32_t i = kBlockMax - 1; i >= 0; --i) list.Delete(i);
    list.Pack();
    EXPECT_EQ(BlockCounts(list), (std::vector<std::int32_t>{20}));
    EXPECT_EQ(list.Capacity(), kBlockMax);  // a block keeps its capacity
    EXPECT_EQ(Entries(list), Iota(kBlockMax + 1, kBlockMax + 20));
}

TEST(TBigList, ClearOnThreeBlocksLeavesOneEmptyBlock) {
    TBigList list;
    AddRange(list, 1, 2 * kBlockMax + 7);
    // Stops the test here if the adds did not make three blocks, as Clear would then be checked on
    // the wrong shape.
    ASSERT_EQ(list.LastBlock(), 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.LastBlock(), 0);
    EXPECT_EQ(list.Block(0).Count(), 0);
    EXPECT_EQ(list.Block(0).Capacity(), 0);
    // The cleared list must be usable again: indices restart at 0 and capacity at 4, as in a new
    // list.
    EXPECT_EQ(list.Add(Entry(9)), 0);
    EXPECT_EQ(list.Capacity(), 4);
}

TEST(TBigList, OrderKeptThroughAddDeleteAndPack) {
    TBigList list;
    AddRange(list, 1, 3 * kBlockMax);
    std::vector<std::intptr_t> expected = Iota(1, 3 * kBlockMax);
    // Deletions in each block, then a pack that pulls entries forward twice.
    for (std::int32_t index : {2 * kBlockMax + 5, kBlockMax + 100, kBlockMax, 7, 0}) {
        list.Delete(index);
        expected.erase(expected.begin() + index);
    }
    list.Pack();
    EXPECT_EQ(BlockCounts(list), (std::vector<std::int32_t>{kBlockMax, kBlockMax, kBlockMax - 5}));
    // Negative numbers can't be confused with the entries already held, and the three fit into the
    // room left in the last block.
    AddRange(list, -3, 3);
    expected.insert(expected.end(), {-3, -2, -1});
    EXPECT_EQ(Entries(list), expected);
}

}  // namespace
}  // namespace korvelin
