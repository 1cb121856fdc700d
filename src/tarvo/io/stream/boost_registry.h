#pragma once
// The per-stream map of shared pointers: each shared object written or read
// gets one counted pointer whose block carries its identity on the stream, so
// sharing survives a write and a read. The map holds one owner of each block
// that it never gives back, so the counted-pointer side never deletes an
// object that shared pointers own.
#include <memory>
#include <unordered_map>

#include "tarvo/io/object.h"
#include "tarvo/ptr.h"

namespace tarvo::io::stream {

class BoostRegistry {
public:
    BoostRegistry() = default;
    BoostRegistry(const BoostRegistry&) = delete;
    BoostRegistry& operator=(const BoostRegistry&) = delete;
    // Gives up each block's holder count only, then the shared pointers.
    virtual ~BoostRegistry();

    // The counted pointer recorded for the object `shared` points to, or an empty one.
    Ptr<Object> find_ptr(const std::shared_ptr<Object>& shared) const;
    // The shared pointer recorded for the object `ptr` points to, or an empty one.
    std::shared_ptr<Object> find_shared(const Ptr<Object>& ptr) const;
    // Records the pair under the object's address (one owner of the block).
    void add(const std::shared_ptr<Object>& shared, const Ptr<Object>& ptr);

private:
    struct Entry {
        std::shared_ptr<Object> shared;
        Object* object;
        PtrRefs* refs;
    };
    std::unordered_map<const Object*, Entry> entries_;
};

} // namespace tarvo::io::stream
