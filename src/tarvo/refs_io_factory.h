#pragma once
// Makes the counter block of a counted pointer being read from a stream. Built
// on the stack by the pointer reader for one read, never registered. All such
// blocks manage an io::Object and delete it through its virtual destructor, so
// blocks made for different T are one type and a stream can check which
// object a block it refers back to manages.
#include <cstdint>
#include <new>

#include "tarvo/abstract_factory.h"
#include "tarvo/io/object.h"
#include "tarvo/ptr.h"

namespace tarvo {

using StreamPtrRefs = PtrRefsImpl<io::Object*, CheckedDeleter<io::Object>>;

// The value kind shared by every counter block a stream reads.
inline constexpr char counter_block_kind = 0;

// The block whose counters (use count, then weak count) are at `counters`.
inline StreamPtrRefs* stream_refs_of(void* counters) {
    return static_cast<StreamPtrRefs*>(static_cast<PtrRefs*>(static_cast<PtrRefsData*>(counters)));
}

template <class T>
class RefsIoFactory : public AbstractFactory {
public:
    // `may_create` false makes create_obj refuse: the reader allows a new block
    // only for an object that has none yet.
    explicit RefsIoFactory(T* object, bool may_create = true) : object_(object), may_create_(may_create) {}

    void* allocate() override { return ::operator new(sizeof(StreamPtrRefs), std::nothrow); }

    // Frees a block that no pointer has taken yet (counts 0 and 0); it owns
    // nothing, so the object it was made for stays as it is.
    void delete_obj(void* counters) override {
        if (counters)
            stream_refs_of(counters)->destroy();
    }

    // A block for the object with counts 0 and 0; returns its counters.
    void* create_obj() override {
        if (!object_ || !may_create_)
            return nullptr;
        PtrRefs* block = new (std::nothrow) StreamPtrRefs(object_, 0, 0);
        return block ? static_cast<PtrRefsData*>(block) : nullptr;
    }

    void* uninitialized_copy(void*, const void*) override {
        throw_factory_exception("t::Factory::uninitialized_copy(): The factory does not support this method.");
    }

    // The stream carries the use count alone.
    int32_t value_size() const override { return int32_t(sizeof(PtrRefsData::use_count)); }
    const void* value_kind() const override { return &counter_block_kind; }

private:
    T* object_;
    bool may_create_;
};

} // namespace tarvo
