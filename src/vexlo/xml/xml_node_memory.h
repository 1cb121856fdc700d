#pragma once
// Memory for document nodes and their attributes. A document read makes
// thousands of small pieces that live and die together, so they are cut one
// after the other from 64 KiB blocks; a block whose pieces are all released
// waits in a pool for the next document instead of going back to the heap,
// whose top the C library returns to the system on the next large release -
// and fresh pages cost far more than reading the document. Pieces may be
// released on any thread.
#include <cstddef>

namespace tarvo::vexlo::xml {

namespace node_memory {

// `bytes` aligned for any type; throws std::bad_alloc when there is no memory.
void* allocate(size_t bytes);
// Releases what allocate gave (null is ignored).
void release(void* piece) noexcept;

// The blocks now in the pool, waiting for pieces.
size_t pooled_blocks();

} // namespace node_memory

// A standard allocator over node_memory, for containers and shared pointers of nodes.
template <class T>
struct NodeAllocator {
    using value_type = T;

    NodeAllocator() = default;
    template <class U>
    NodeAllocator(const NodeAllocator<U>&) noexcept {}

    T* allocate(size_t count) { return static_cast<T*>(node_memory::allocate(count * sizeof(T))); }
    void deallocate(T* items, size_t) noexcept { node_memory::release(items); }

    template <class U>
    bool operator==(const NodeAllocator<U>&) const noexcept {
        return true;
    }
};

} // namespace tarvo::vexlo::xml
