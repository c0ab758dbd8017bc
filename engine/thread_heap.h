#pragma once
// Large per-thread arrays on the heap. In static thread storage they would
// be zeroed page by page whenever a thread starts, whether it formats or
// not; a block made with calloc is mapped only where it is used.
#include <cstdlib>
#include <new>
#include <type_traits>

namespace korvelin {

// Whether a new block is zeroed. Unset suits arrays always written before
// they are read: malloc leaves the pages that are never written untouched,
// where calloc below the mmap threshold clears them all.
enum class HeapFill { Zero, Unset };

// The calling thread's block of T, made at the first call and freed when the
// thread ends. Throws std::bad_alloc when it cannot be made.
template <typename T, HeapFill Fill = HeapFill::Zero>
T& ThreadHeapBlock() {
    static_assert(std::is_trivially_default_constructible_v<T> &&
                  std::is_trivially_destructible_v<T>);
    struct Owner {
        T* Block = nullptr;
        ~Owner() { std::free(Block); }
    };
    thread_local Owner owner;
    if (!owner.Block) [[unlikely]] {
        owner.Block = static_cast<T*>(Fill == HeapFill::Zero ? std::calloc(1, sizeof(T))
                                                             : std::malloc(sizeof(T)));
        if (!owner.Block) throw std::bad_alloc();
    }
    return *owner.Block;
}

}  // namespace korvelin
