#pragma once
// Memory for large pictures, taken from the system and given back to it when freed. Pictures
// are drawn on worker threads and dropped on the main one; through the heap that leaves each
// thread's arena holding freed pages, and the process grows long after the pictures are gone.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace lumo {

namespace detail {
void* AllocatePages(size_t bytes);
void FreePages(void* p, size_t bytes);
}  // namespace detail

template <class T>
struct PageAllocator {
    using value_type = T;
    PageAllocator() = default;
    template <class U>
    PageAllocator(const PageAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(detail::AllocatePages(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { detail::FreePages(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PageAllocator<U>&) const {
        return true;
    }
};

// Straight RGBA rows of a picture, or one alpha byte a pixel.
using PixelBuffer = std::vector<uint8_t, PageAllocator<uint8_t>>;

}  // namespace lumo
