#pragma once
// The replaceable memory source of the object streams. Allocators nest: making
// one makes it current, destroying it makes the one before it current again,
// so they are used strictly last-made, first-destroyed on one thread.
#include <cstddef>

namespace tarvo {

class Allocator {
public:
    Allocator();
    Allocator(const Allocator&) = delete;
    Allocator& operator=(const Allocator&) = delete;
    virtual ~Allocator();

    // Memory of `size` bytes, or null; the base class uses the global operator new.
    virtual void* allocate(size_t size);
    virtual void deallocate(void* pointer);

    // The allocator in use now.
    static Allocator& current();

private:
    struct DefaultTag {};
    explicit Allocator(DefaultTag) noexcept;
    static Allocator& default_allocator();

    Allocator* previous_ = nullptr;
};

// Asks the current allocator; a null answer is reported and thrown as
// tarvo::Exception "Allocator: Memory allocation failed.".
void* allocator_allocate(size_t size);
void allocator_deallocate(void* pointer);

} // namespace tarvo
