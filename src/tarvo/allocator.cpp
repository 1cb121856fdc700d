/*
 * Hands out raw memory through whichever allocator is current, a process-wide pointer that
 * constructors and destructors move along a chain of previous_ links ending at a lazily made
 * default.
 */
#include "tarvo/allocator.h"

#include <new>

#include "tarvo/exception.h"
#include "tarvo/report_throw.h"

namespace tarvo {
namespace {

// Null until the default allocator is first asked for; current() then makes it.
Allocator* current_allocator = nullptr;

} // namespace

// Leaves previous_ null and the current allocator alone. The public constructor would call
// current(), which asks for the default while it is still being made.
Allocator::Allocator(DefaultTag) noexcept {}

Allocator::Allocator() : previous_(&current()) { current_allocator = this; }

Allocator::~Allocator() {
    // Null marks the default allocator, which has nothing before it to restore.
    if (previous_)
        current_allocator = previous_;
}

Allocator& Allocator::default_allocator() {
    static Allocator instance{DefaultTag{}};
    return instance;
}

Allocator& Allocator::current() {
    if (!current_allocator)
        current_allocator = &default_allocator();
    return *current_allocator;
}

void* Allocator::allocate(size_t size) { return ::operator new(size, std::nothrow); }

void Allocator::deallocate(void* pointer) { ::operator delete(pointer); }

void* allocator_allocate(size_t size) {
    if (void* memory = Allocator::current().allocate(size))
        return memory;
    static constexpr SourceLocation site{"Allocator", 25, "tarvo::Allocator::allocate"};
    static constexpr const char* message = "Allocator: Memory allocation failed.";
    report_throw(site, Exception(message));
    throw Exception(message);
}

void allocator_deallocate(void* pointer) { Allocator::current().deallocate(pointer); }

} // namespace tarvo
