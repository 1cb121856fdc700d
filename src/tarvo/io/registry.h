#pragma once
// The factory registry of a stream: for one file, which objects have been
// written or read under which handle, and which class names have been given
// small identifiers. The registry writes and reads the handle and factory
// reference that open every object reference; the stream does the bodies.
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo {
class AbstractFactory;
}

namespace tarvo::io {

class OStream;
class IStream;

// Scratch of one reference being read: the handle the writer gave it.
struct ReferenceRecord {
    uint32_t handle = 0;
};

// What a reference read resolves to: an object registered earlier (with the
// kind it was registered as), and the factory that is to make a new one.
struct ReadTarget {
    void* found = nullptr;
    const void* found_kind = nullptr;
    AbstractFactory* factory = nullptr;
};

// The kind of read entries that are polymorphic objects (value objects take
// the kind of the factory that made them).
inline constexpr char object_kind = 0;

class Registry {
public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    virtual ~Registry() = default;

    virtual void clear() {
        forget_objects();
        forget_factories();
    }
    virtual void forget_objects() = 0;
    virtual void forget_factories() = 0;

    // Writes the handle and, for a first occurrence or an anonymous object, the
    // factory reference; true when the body must follow.
    virtual bool write_object_header(OStream& stream, const void* object, std::string_view name, bool anonymous) = 0;
    // Reads the handle into `record` and, when a body follows, the factory
    // reference into `target` (unless it has a factory); true when a body follows.
    virtual bool read_object_header(IStream& stream, ReadTarget& target, ReferenceRecord& record) = 0;
    virtual void register_read_object(void* object, const void* kind, const ReferenceRecord& record) = 0;
    virtual void forget_read_object(const ReferenceRecord& record) = 0;
    // Consumes a reference's header (never its body); true when a body follows.
    virtual bool skip_object_header(IStream& stream) = 0;
};

} // namespace tarvo::io
