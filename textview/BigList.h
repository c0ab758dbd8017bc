#pragma once
// TBigList: an ordered list of untyped entry references behind one 32-bit
// index space, held in a chain of blocks of at most 16368 entries each, as
// many blocks as memory allows.
//
// The store never looks at its entries and never releases them: whoever adds
// an entry owns it. A failed operation leaves the store as it was.
#include <cstdint>
#include <memory>
#include <vector>

namespace korvelin {

// A growable array of entry references with 16-bit count and capacity. The
// capacity grows by 4, 8, then 16 entries and may not exceed 16380, so a block
// holds at most 16368 entries.
class TBigListBlock {
public:
    static constexpr std::int32_t kCapacityLimit = 16380;

    TBigListBlock() = default;
    ~TBigListBlock();
    TBigListBlock(const TBigListBlock&) = delete;
    TBigListBlock& operator=(const TBigListBlock&) = delete;

    // Appends at the end. EListError "List index out of bounds" when the
    // block would have to grow beyond its limit; std::bad_alloc when there
    // is no memory for the larger array.
    void Add(void* entry);
    // EListError "List index out of bounds" outside 0 .. Count - 1.
    void* Get(std::int32_t index) const;
    // Moves the later entries down by one; the capacity stays.
    void Delete(std::int32_t index);
    // Moves entries from the front of next to the end of this block until
    // next is empty or this block is full, as appending them one by one would.
    void TakeFrontOf(TBigListBlock& next);
    // Removes the null entries in place, keeping the order of the rest.
    void Pack();
    // Count and capacity 0, the array released.
    void Clear();

    std::int32_t Count() const { return count_; }
    std::int32_t Capacity() const { return capacity_; }

private:
    static std::int32_t GrowthAfter(std::int32_t capacity);
    void SetCapacity(std::int32_t capacity);

    void** items_ = nullptr;
    std::int16_t count_ = 0;
    std::int16_t capacity_ = 0;
};

class TBigList {
public:
    TBigList();
    ~TBigList();
    TBigList(const TBigList&) = delete;
    TBigList& operator=(const TBigList&) = delete;

    // Returns the index of the new entry. EOutOfResources "Out of Memory at
    // line <Count>" when no block takes it: no memory for a block or its
    // growth, or the 32-bit index space is used up.
    std::int32_t Add(void* entry);
    // ERangeError "TBigList Index out of bounds" at or above Count;
    // EListError "List index out of bounds" below 0.
    void* Get(std::int32_t index) const;
    void Delete(std::int32_t index);
    // Drops null entries of the first and the last block and refills the
    // earlier blocks from the later ones, keeping the order; releases the
    // blocks that end up empty (all but block 0).
    void Pack();
    // Releases all blocks but the first and empties that.
    void Clear();

    std::int32_t Count() const { return count_; }
    // Summed over the blocks in use at every read.
    std::int32_t Capacity() const;

    // Index of the last block in use.
    std::int32_t LastBlock() const { return static_cast<std::int32_t>(blocks_.size()) - 1; }
    const TBigListBlock& Block(int slot) const { return *blocks_[static_cast<std::size_t>(slot)]; }

private:
    // The block holding index, and the offset into it (negative indices stay
    // in block 0, which refuses them).
    std::size_t Locate(std::int32_t& index) const;
    // Each block's first index, after a change that moved entries between
    // blocks.
    void RecountStarts();

    // Block 0 is always there; an empty block in the chain is passed over.
    std::vector<std::unique_ptr<TBigListBlock>> blocks_;
    // starts_[b]: the index of block b's first entry; count_, all entries.
    // Kept, so that locating a line among a million takes a binary search.
    std::vector<std::int32_t> starts_;
    std::int32_t count_ = 0;
};

}  // namespace korvelin
