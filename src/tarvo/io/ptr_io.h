#pragma once
// Counted and shared pointers on an object stream: an object reference, then
// the counter block as a 4-byte value object named "long", so pointers that
// shared a block before writing share one again after reading.
#include <memory>

#include "tarvo/io/istream.h"
#include "tarvo/io/object.h"
#include "tarvo/io/ostream.h"
#include "tarvo/io/stream/boost_registry.h"
#include "tarvo/ptr.h"
#include "tarvo/refs_io_factory.h"

namespace tarvo::io {

inline constexpr const char* counter_block_name = "long";

// Makes a block's use count read 0 while it lives: the stored count is always 0.
class UseCountGuard {
public:
    explicit UseCountGuard(PtrRefsData* refs) : refs_(refs), kept_(refs ? refs->use_count : 0) {
        if (refs_)
            refs_->use_count = 0;
    }
    ~UseCountGuard() {
        if (refs_)
            refs_->use_count = kept_;
    }
    UseCountGuard(const UseCountGuard&) = delete;
    UseCountGuard& operator=(const UseCountGuard&) = delete;

private:
    PtrRefsData* refs_;
    int32_t kept_;
};

template <class T>
void write_ptr(OStream& stream, const Ptr<T>& pointer) {
    const Object* object = pointer.get();
    stream.write_object_ref(object);
    PtrRefsData* counters = pointer.refs();
    const UseCountGuard guard(counters);
    stream.write_typed_value(counters ? &counters->use_count : nullptr, int32_t(sizeof(counters->use_count)),
                             counter_block_name, false);
}

// Reads into `pointer`. A block read that fails, or a block that does not
// belong to the object read (a corrupt stream), leaves the pointer null and
// frees an object that this read made.
template <class T>
void read_ptr(IStream& stream, Ptr<T>& pointer) {
    IStream::NewObject made(stream);
    Object* object = stream.read_object(nullptr, made);
    if (!stream.good())
        return;
    T* typed = nullptr;
    if (object && !(typed = object_as<T>(object))) {
        stream.set_failure("Counted pointer to an object of another class.");
        pointer.reset();
        return;
    }
    RefsIoFactory<T> factory(typed, typed && !stream.object_has_block(object));
    void* counters = stream.read_value_object(&factory);
    if (!stream.good()) {
        pointer.reset();
        return;
    }
    StreamPtrRefs* block = counters ? stream_refs_of(counters) : nullptr;
    if ((block ? block->get() : nullptr) != object) {
        stream.set_failure("Counted pointer and counter block do not match.");
        pointer.reset();
        return;
    }
    if (!block) {
        pointer.reset();
        return;
    }
    // A new block starts counting at 0, whatever the stream stored.
    if (block->weak_count == 0)
        block->use_count = 0;
    stream.set_object_has_block(object);
    pointer.adopt(typed, block);
    made.release();
}

// A shared object goes as the counted pointer the stream's map keeps for it.
template <class T>
void write_shared(OStream& stream, const std::shared_ptr<T>& shared) {
    stream::BoostRegistry& registry = stream.boost_registry();
    const std::shared_ptr<Object> as_object = shared;
    Ptr<Object> pointer = registry.find_ptr(as_object);
    if (!pointer.get() && shared) {
        pointer.adopt(as_object.get(), new StreamPtrRefs(as_object.get(), 0, 0));
        registry.add(as_object, pointer);
    }
    write_ptr(stream, pointer);
}

// Every reference to one object in the stream comes out as a copy of one shared pointer.
template <class T>
void read_shared(IStream& stream, std::shared_ptr<T>& shared) {
    Ptr<T> pointer;
    read_ptr(stream, pointer);
    if (!stream.good())
        return;
    if (!pointer.get()) {
        shared.reset();
        return;
    }
    stream::BoostRegistry& registry = stream.boost_registry();
    const Ptr<Object> as_object = pointer;
    std::shared_ptr<Object> found = registry.find_shared(as_object);
    if (!found) {
        // Two owners now: this reader's two pointers. Any more means a counted
        // pointer read earlier owns the object already.
        if (pointer.refs()->use_count != 2) {
            stream.set_failure("Shared object is also held by a counted pointer.");
            return;
        }
        found = std::shared_ptr<Object>(static_cast<Object*>(pointer.get()));
        registry.add(found, as_object);
    }
    shared = std::shared_ptr<T>(found, pointer.get());
}

} // namespace tarvo::io
