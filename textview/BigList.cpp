/*
 * Keeps a list of pointers in a row of blocks, each a growing array with a capacity limit, so that
 * no single array has to hold the whole list. Entries are appended to the last block, and a new
 * one is opened when that refuses. Get and Delete first turn the list's index into a block and an
 * index within it. Block 0 exists from construction on, even when empty. The entries themselves
 * are never freed here.
 */
#include "BigList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "errors.h"

namespace korvelin {

TBigListBlock::~TBigListBlock() { std::free(items_); }

// From an empty block the capacities run 4, 8, 16, 32, 48 and on by 16.
std::int32_t TBigListBlock::GrowthAfter(std::int32_t capacity) {
    if (capacity > 8) return 16;
    if (capacity > 4) return 8;
    return 4;
}

void TBigListBlock::SetCapacity(std::int32_t capacity) {
    if (capacity > kCapacityLimit) throw EListError();
    // A failed realloc leaves the old array valid, so the members change only after success and a
    // throw leaves the block as it was.
    void* grown = std::realloc(items_, sizeof(void*) * static_cast<std::size_t>(capacity));
    if (grown == nullptr) throw std::bad_alloc();
    items_ = static_cast<void**>(grown);
    capacity_ = static_cast<std::int16_t>(capacity);
}

void TBigListBlock::Add(void* entry) {
    if (count_ == capacity_) SetCapacity(capacity_ + GrowthAfter(capacity_));
    items_[count_++] = entry;
}

void* TBigListBlock::Get(std::int32_t index) const {
    if (index < 0 || index >= count_) throw EListError();
    return items_[index];
}

void TBigListBlock::Delete(std::int32_t index) {
    if (index < 0 || index >= count_) throw EListError();
    // Lowered first, so that count_ - index is the number of entries behind the deleted one: of 5,
    // deleting index 1 moves 3.
    --count_;
    std::memmove(items_ + index, items_ + index + 1, sizeof(void*) * static_cast<std::size_t>(count_ - index));
}

void TBigListBlock::TakeFrontOf(TBigListBlock& next) {
    // Grow step by step, as single appends would, so the capacity ends where
    // theirs would; the block that takes no more keeps what it has.
    std::int32_t wanted = count_ + next.count_;
    while (capacity_ < wanted) {
        std::int32_t grown = capacity_ + GrowthAfter(capacity_);
        if (grown > kCapacityLimit) break;
        try {
            SetCapacity(grown);
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    std::int32_t moved = std::min<std::int32_t>(next.count_, capacity_ - count_);
    // Also keeps an empty block's null array away from memcpy.
    if (moved <= 0) return;
    std::memcpy(items_ + count_, next.items_, sizeof(void*) * static_cast<std::size_t>(moved));
    count_ = static_cast<std::int16_t>(count_ + moved);
    next.count_ = static_cast<std::int16_t>(next.count_ - moved);
    std::memmove(next.items_, next.items_ + moved, sizeof(void*) * static_cast<std::size_t>(next.count_));
}

void TBigListBlock::Pack() {
    void** end = std::remove(items_, items_ + count_, nullptr);
    count_ = static_cast<std::int16_t>(end - items_);
}

void TBigListBlock::Clear() {
    std::free(items_);
    items_ = nullptr;
    count_ = 0;
    capacity_ = 0;
}

TBigList::TBigList() { blocks_[0] = std::make_unique<TBigListBlock>(); }

TBigList::~TBigList() = default;

std::int32_t TBigList::Count() const {
    std::int32_t count = 0;
    for (int b = 0; b <= lastBlock_; ++b) count += blocks_[b]->Count();
    return count;
}

std::int32_t TBigList::Capacity() const {
    std::int32_t capacity = 0;
    for (int b = 0; b <= lastBlock_; ++b) capacity += blocks_[b]->Capacity();
    return capacity;
}

std::int32_t TBigList::Add(void* entry) {
    try {
        blocks_[lastBlock_]->Add(entry);
        return Count() - 1;
    } catch (const EListError&) {
    } catch (const std::bad_alloc&) {
    }
    // The last block refused (full, or no memory to grow): open the next one.
    if (lastBlock_ < kMaxBlocks - 1) {
        try {
            auto block = std::make_unique<TBigListBlock>();
            // Filled before it joins the list, so a failure here leaves lastBlock_ alone.
            block->Add(entry);
            blocks_[++lastBlock_] = std::move(block);
            return Count() - 1;
        } catch (const std::bad_alloc&) {
        }
    }
    throw EOutOfResources("Out of Memory at line " + std::to_string(Count()));
}

// Rewrites index to count within the returned block: with blocks of 3 and 5 entries, 4 becomes 1
// in the second. A negative index passes through to block 0, whose own check throws EListError.
TBigListBlock& TBigList::Locate(std::int32_t& index) const {
    if (index >= Count()) throw ERangeError("TBigList Index out of bounds");
    int b = 0;
    while (index > blocks_[b]->Count() - 1) {
        index -= blocks_[b]->Count();
        ++b;
    }
    return *blocks_[b];
}

void* TBigList::Get(std::int32_t index) const {
    TBigListBlock& block = Locate(index);
    return block.Get(index);
}

void TBigList::Delete(std::int32_t index) {
    TBigListBlock& block = Locate(index);
    block.Delete(index);
}

void TBigList::Pack() {
    blocks_[0]->Pack();
    int b = 0;
    // Each block takes only from its direct neighbour, front to back; afterwards b is the last
    // block.
    for (; b < lastBlock_; ++b) blocks_[b]->TakeFrontOf(*blocks_[b + 1]);
    blocks_[b]->Pack();

    // Closes the gaps: counts 4, 0, 3 leave two blocks, 4 and 3. Where kept equals slot, the
    // unique_ptr is moved onto itself, which leaves it unchanged.
    int kept = 1;
    for (int slot = 1; slot <= lastBlock_; ++slot) {
        if (blocks_[slot]->Count() == 0) {
            blocks_[slot].reset();
        } else {
            blocks_[kept++] = std::move(blocks_[slot]);
        }
    }
    lastBlock_ = static_cast<std::int16_t>(kept - 1);
}

void TBigList::Clear() {
    for (int slot = 1; slot <= lastBlock_; ++slot) blocks_[slot].reset();
    lastBlock_ = 0;
    blocks_[0]->Clear();
}

}  // namespace korvelin
