#pragma once
// The output object stream: scalars, strings, value objects and object
// references, little-endian, field by field.
#include <cstdint>
#include <string>
#include <string_view>

#include "tarvo/io/stream.h"

namespace tarvo::io {

class Object;

class OStream : public virtual Stream {
public:
    OStream() = default;
    explicit OStream(std::streambuf* buffer, Registry* registry = nullptr) { init(buffer, registry); }

    // Passes the bytes to the buffer; a short write sets state_short and state_fail.
    bool write(const void* bytes, size_t count);

    // Raw bytes, written only while the state (state_incomplete aside) is clear.
    bool write_bytes(const void* bytes, size_t count);
    // Raw 1, 4 and 8-byte values; written only while the state (state_incomplete aside) is clear.
    void write_scalar1(const void* bytes);
    void write_scalar4(const void* bytes);
    void write_scalar8(const void* bytes);
    void write_bool(bool value);
    void write_int32(int32_t value);
    void write_uint32(uint32_t value);
    void write_float(float value);

    // The int32 count, then the characters (narrow) or UTF-16LE units (wide).
    void write_chars(const char* chars, int32_t count);
    void write_string(const std::string& text);
    void write_wchars(const wchar_t* chars, int32_t count);
    void write_wstring(const std::wstring& text);

    // The magic and the flags word; a buffer that cannot tell positions clears flag_sized.
    void write_header();

    // The handle and, at the first occurrence, the factory reference, the
    // int32 size and the raw bytes of `data`.
    void write_value_object(const void* data, int32_t size, std::string_view type_name, bool anonymous);
    void write_typed_value(const void* data, int32_t size, std::string_view type_name, bool anonymous) {
        write_value_object(data, size, type_name, anonymous);
    }

    // The handle and, at the first occurrence, the factory reference named
    // `type_name` and the object's body.
    void write_object_ref(const Object* object, std::string_view type_name, bool anonymous = false);
    // The same, named by the object's own type name.
    void write_object_ref(const Object* object);

    // The write position, or -1.
    int64_t tell();
    // Moves the write position; the position reached, or -1.
    int64_t seek(int64_t position);

private:
    // Without a buffer sets state_no_buffer and state_fail; else whether the
    // state (state_incomplete aside) is clear.
    bool writable_();
    // The body, behind its byte size when the flags ask for sizes.
    void write_object_body_(const Object& object);
};

} // namespace tarvo::io
