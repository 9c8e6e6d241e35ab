// The number of blocks allocated with operator new and not yet deleted, for tests that must
// see an object released in the plain build too, not only under the leak checker. Include it
// in exactly one source file of a test program: it replaces the global operator new and
// delete (every form the program may call, so that each block is freed as it was allocated).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> liveAllocationCount{0};

inline long liveAllocations() {
    return liveAllocationCount.load();
}

// The replacements below free with free() what they allocated with malloc().
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace live_allocations {

inline void* allocate(std::size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (block)
        ++liveAllocationCount;
    return block;
}

inline void release(void* block) {
    if (block) {
        --liveAllocationCount;
        std::free(block);
    }
}

} // namespace live_allocations

void* operator new(std::size_t size) {
    if (void* block = live_allocations::allocate(size))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return live_allocations::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return live_allocations::allocate(size);
}
void operator delete(void* block) noexcept {
    live_allocations::release(block);
}
void operator delete[](void* block) noexcept {
    live_allocations::release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    live_allocations::release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    live_allocations::release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    live_allocations::release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    live_allocations::release(block);
}
