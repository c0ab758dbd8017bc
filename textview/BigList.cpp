/*
 * Keeps a long list of untyped pointers in a row of small blocks, so that growing reallocates one
 * block rather than the whole list. starts_ runs parallel to blocks_ and holds the list index of
 * each block's first entry; Locate searches it to turn a list index into a block and an index
 * inside it. Add, Delete, Pack and Clear must therefore keep both vectors the same length and
 * count_ equal to the sum of the blocks' counts.
 */
#include "BigList.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "errors.h"

namespace korvelin {

// Frees the array of pointers only; what the entries point to stays with the caller.
TBigListBlock::~TBigListBlock() { std::free(items_); }

// From empty, the capacity runs 4, 8, 16, 32 and then on in steps of 16.
std::int32_t TBigListBlock::GrowthAfter(std::int32_t capacity) {
    if (capacity > 8) return 16;
    if (capacity > 4) return 8;
    return 4;
}

void TBigListBlock::SetCapacity(std::int32_t capacity) {
    if (capacity > kCapacityLimit) throw EListError();
    // When realloc fails it leaves the old array as it was, so items_ is replaced only after the
    // check and the block stays usable.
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
    // Lowered first, so that count_ - index is the number of entries behind the gap: deleting
    // index 1 of 5 moves 3.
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
    // With 3 free slots and 5 entries in next, 3 move over and the other 2 slide to the front of
    // next, keeping the order.
    std::int32_t moved = std::min<std::int32_t>(next.count_, capacity_ - count_);
    if (moved <= 0) return;
    std::memcpy(items_ + count_, next.items_, sizeof(void*) * static_cast<std::size_t>(moved));
    count_ = static_cast<std::int16_t>(count_ + moved);
    next.count_ = static_cast<std::int16_t>(next.count_ - moved);
    std::memmove(next.items_, next.items_ + moved, sizeof(void*) * static_cast<std::size_t>(next.count_));
}

void TBigListBlock::Pack() {
    // Null entries drop out, the rest keep their order, and the capacity stays.
    void** end = std::remove(items_, items_ + count_, nullptr);
    count_ = static_cast<std::int16_t>(end - items_);
}

void TBigListBlock::Clear() {
    std::free(items_);
    items_ = nullptr;
    count_ = 0;
    capacity_ = 0;
}

TBigList::TBigList() {
    // One block always exists, which Add and Pack rely on when they use the last or first block
    // unasked.
    blocks_.push_back(std::make_unique<TBigListBlock>());
    starts_.push_back(0);
}

TBigList::~TBigList() = default;

std::int32_t TBigList::Capacity() const {
    std::int64_t capacity = 0;
    for (const auto& block : blocks_) capacity += block->Capacity();
    return static_cast<std::int32_t>(std::min<std::int64_t>(capacity, INT32_MAX));
}

std::int32_t TBigList::Add(void* entry) {
    if (count_ == INT32_MAX) throw EOutOfResources("Out of Memory at line " + std::to_string(count_));
    try {
        blocks_.back()->Add(entry);
        return count_++;
    } catch (const EListError&) {
    } catch (const std::bad_alloc&) {
    }
    // The last block refused (full, or no memory to grow): open the next one.
    try {
        // Room in both vectors is reserved first, so the two push_backs below cannot throw and
        // leave blocks_ and starts_ of different lengths.
        blocks_.reserve(blocks_.size() + 1);
        starts_.reserve(starts_.size() + 1);
        auto block = std::make_unique<TBigListBlock>();
        block->Add(entry);
        blocks_.push_back(std::move(block));
        starts_.push_back(count_);
        return count_++;
    } catch (const std::bad_alloc&) {
    }
    throw EOutOfResources("Out of Memory at line " + std::to_string(count_));
}

std::size_t TBigList::Locate(std::int32_t& index) const {
    if (index >= count_) throw ERangeError("TBigList Index out of bounds");
    // A negative index is passed on unchanged, so the block's own check throws EListError, while
    // an index past the end gives ERangeError.
    if (index < 0) return 0;
    // The last block starting at or before index; empty blocks share their
    // start with the next one and are passed over.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), index);
    // With starts 0, 5, 5, index 5 gives block 2 and index 0 in it, passing over the empty block
    // 1; index 4 stays in block 0.
    const auto b = static_cast<std::size_t>(after - starts_.begin() - 1);
    index -= starts_[b];
    return b;
}

void* TBigList::Get(std::int32_t index) const {
    const std::size_t b = Locate(index);
    return blocks_[b]->Get(index);
}

void TBigList::Delete(std::int32_t index) {
    const std::size_t b = Locate(index);
    // Throws on a bad index before count_ and the starts are touched.
    blocks_[b]->Delete(index);
    --count_;
    for (std::size_t later = b + 1; later < starts_.size(); ++later) --starts_[later];
}

void TBigList::RecountStarts() {
    std::int32_t start = 0;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        starts_[b] = start;
        start += blocks_[b]->Count();
    }
    count_ = start;
}

void TBigList::Pack() {
    blocks_[0]->Pack();
    std::size_t b = 0;
    for (; b + 1 < blocks_.size(); ++b) blocks_[b]->TakeFrontOf(*blocks_[b + 1]);
    blocks_[b]->Pack();

    // The first block stays even when empty. While no empty block has been met, a block is moved
    // onto itself, which leaves a unique_ptr as it was.
    std::size_t kept = 1;
    for (std::size_t slot = 1; slot < blocks_.size(); ++slot) {
        if (blocks_[slot]->Count() != 0) blocks_[kept++] = std::move(blocks_[slot]);
    }
    blocks_.resize(kept);
    starts_.resize(kept);
    // Entries have changed blocks, so the old starts no longer hold.
    RecountStarts();
}

void TBigList::Clear() {
    blocks_.resize(1);
    // The start that remains is 0 already, since Delete lowers only the starts of later blocks.
    starts_.resize(1);
    blocks_[0]->Clear();
    count_ = 0;
}

}  // namespace korvelin
