#pragma once
// The input object stream. Every count and length read is checked before it
// is used: a corrupt stream sets the fail state (and throws under the mask)
// instead of reading out of bounds or reserving what the stream cannot hold.
#include <cstdint>
#include <memory>
#include <string>

#include "tarvo/io/address_table.h"
#include "tarvo/io/object.h"
#include "tarvo/io/registry.h"
#include "tarvo/io/stream.h"
#include "tarvo/unchecked_dynamic_type.h"

namespace tarvo {
class AbstractFactory;
}

namespace tarvo::io {

class Object;
class Registry1;

class IStream : public virtual Stream {
public:
    IStream();
    explicit IStream(std::streambuf* buffer, Registry* registry = nullptr);
    ~IStream() override;

    void init(std::streambuf* buffer, Registry* registry = nullptr);
    void init(StreamBufEx* buffer, Registry* registry = nullptr);

    // Asks the buffer for `count` bytes; fewer set state_short and state_fail.
    TARVO_UNCHECKED_DYNAMIC_TYPE bool read(void* bytes, size_t count);
    // The bytes the buffer delivered; a partial read sets state_short, an empty one state_fail too.
    size_t read_some(void* bytes, size_t count);

    // Guarded read: reads only while there is a buffer and the state
    // (state_incomplete aside) is clear, else adds state_fail.
    TARVO_UNCHECKED_DYNAMIC_TYPE bool read_bytes(void* bytes, size_t count);
    // Raw 1, 4 and 8-byte values through a guarded read; true when read.
    TARVO_UNCHECKED_DYNAMIC_TYPE bool read_scalar1(void* bytes);
    TARVO_UNCHECKED_DYNAMIC_TYPE bool read_scalar4(void* bytes);
    TARVO_UNCHECKED_DYNAMIC_TYPE bool read_scalar8(void* bytes);
    TARVO_UNCHECKED_DYNAMIC_TYPE bool read_bool(bool& value);
    TARVO_UNCHECKED_DYNAMIC_TYPE bool read_int32(int32_t& value);
    TARVO_UNCHECKED_DYNAMIC_TYPE bool read_uint32(uint32_t& value);
    TARVO_UNCHECKED_DYNAMIC_TYPE bool read_float(float& value);

    // Length -1 reads as empty; a length below -1 fails.
    void read_string(std::string& text);
    // UTF-16LE units, one per wide character.
    void read_wstring(std::wstring& text);

    // Reads the magic and the flags word, or falls back to a legacy stream
    // (no header, Registry1, no sizes) from the start.
    void read_header();

    // An object that a reference read has just made and that no owner has
    // taken yet: when the guard ends the stream forgets it and frees it, unless
    // release() handed it to an owner or a counter block read inside it owns it.
    class NewObject {
    public:
        explicit NewObject(IStream& stream) : stream_(stream) {}
        ~NewObject();
        NewObject(const NewObject&) = delete;
        NewObject& operator=(const NewObject&) = delete;
        void release() { object_ = nullptr; }

    private:
        friend class IStream;
        IStream& stream_;
        Object* object_ = nullptr;
        AbstractFactory* factory_ = nullptr;
        ReferenceRecord record_;
    };

    // Reads an object reference; `factory`, when given, makes a new object
    // instead of the factory the stream names. An object whose read fails is
    // forgotten and freed, and the read gives null.
    Object* read_object(AbstractFactory* factory = nullptr);
    // The same; a new object is also put in `made`, for a caller that may yet
    // fail to take it.
    Object* read_object(AbstractFactory* factory, NewObject& made);
    // Reads an object reference that must be a T (or null); another class fails.
    template <class T>
    T* read_object_as() {
        Object* object = read_object();
        if (!object)
            return nullptr;
        if (T* typed = object_as<T>(object))
            return typed;
        set_failure("Object of another class than expected.");
        return nullptr;
    }
    // Reads a value object and returns its bytes; `factory`, when given, makes
    // the memory and fixes its size. Without a factory the memory comes from
    // the current tarvo::Allocator and belongs to the caller.
    void* read_value_object(AbstractFactory* factory = nullptr);

    bool skip_object();
    bool skip_data(int32_t count);

    TARVO_UNCHECKED_DYNAMIC_TYPE int64_t tell();
    int64_t seek(int64_t position);

    // A count of elements at most `count` that the stream can still hold, for
    // reserving a container.
    TARVO_UNCHECKED_DYNAMIC_TYPE size_t reservation(int32_t count) const;
    // The bytes between the read position and the end, or -1 when the buffer
    // cannot tell.
    int64_t remaining() { return remaining_(); }

    // Counter blocks read so far belong to exactly one object each; these keep
    // a corrupt stream from giving one object two blocks.
    bool object_has_block(const Object* object) const { return objects_with_blocks_.find(object) != 0; }
    void set_object_has_block(const Object* object) {
        if (!object_has_block(object))
            objects_with_blocks_.add(object, 1);
    }

protected:
    void objects_forgotten_() override { objects_with_blocks_.clear(); }

private:
    // Bytes left between the read position and the end, or -1.
    int64_t remaining_();

    std::unique_ptr<Registry1> legacy_registry_;
    // The objects above, each numbered 1: a set that costs no allocation per object.
    struct BlocksTag;
    AddressTable<BlocksTag> objects_with_blocks_;
};

} // namespace tarvo::io
