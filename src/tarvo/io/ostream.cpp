/*
 * Turns scalars, strings and object graphs into bytes on a std::streambuf. Scalars pass through
 * write_bytes, which stops once the state holds an error, down to write, which records a short
 * write. For an object reference the registry writes the handle and tells whether a body follows;
 * the object then writes its own body and may come back here for nested references. With
 * flag_sized each body's size is patched in afterwards, which needs a buffer that can seek.
 */
#include "tarvo/io/ostream.h"

#include <algorithm>
#include <bit>

#include "tarvo/io/buffer_areas.h"
#include "tarvo/io/object.h"
#include "tarvo/io/registry.h"
#include "tarvo/io/stream_log.h"

namespace tarvo::io {

static_assert(std::endian::native == std::endian::little, "stream values are written in host order");

bool OStream::write(const void* bytes, size_t count) {
    if (count == 0)
        return true;
    const auto* chars = static_cast<const char*>(bytes);
    std::streambuf* const buffer = buffer_;
    std::streamsize put = 0;
    // With no buffer put stays 0, so the write ends below as a short one.
    if (!buffer) {
    } else if (count > small_write) {
        put = buffer->sputn(chars, std::streamsize(count));
    } else if (BufferAreas::put(*buffer, chars, count)) {
        // A scalar goes straight into the buffer's room, which takes no call.
        return true;
    } else {
        // Without room, byte by byte, so that the buffer makes room as it would for sputc.
        while (put < std::streamsize(count) &&
               !std::streambuf::traits_type::eq_int_type(buffer->sputc(chars[put]), std::streambuf::traits_type::eof()))
            ++put;
    }
    if (put == std::streamsize(count))
        return true;
    set_state(state_short | state_fail);
    return false;
}

bool OStream::writable_() {
    if (!buffer_) {
        set_state(state_no_buffer | state_fail);
        return false;
    }
    return clear_();
}

bool OStream::write_bytes(const void* bytes, size_t count) { return writable_() && write(bytes, count); }

void OStream::write_scalar1(const void* bytes) { write_bytes(bytes, 1); }

void OStream::write_scalar4(const void* bytes) { write_bytes(bytes, 4); }

void OStream::write_scalar8(const void* bytes) { write_bytes(bytes, 8); }

// One byte, 0 or 1, whatever the size of bool on the platform.
void OStream::write_bool(bool value) {
    const uint8_t byte = value ? 1 : 0;
    write_scalar1(&byte);
}

void OStream::write_int32(int32_t value) { write_scalar4(&value); }

void OStream::write_uint32(uint32_t value) { write_scalar4(&value); }

void OStream::write_float(float value) { write_scalar4(&value); }

// A negative count is written as it stands, with no characters after it.
void OStream::write_chars(const char* chars, int32_t count) {
    write_int32(count);
    if (good())
        write_bytes(chars, size_t(std::max(count, 0)));
}

void OStream::write_string(const std::string& text) { write_chars(text.data(), int32_t(text.size())); }

void OStream::write_wchars(const wchar_t* chars, int32_t count) {
    write_int32(count);
    // Checked once here because write itself does not look at the state.
    if (!good() || !writable_())
        return;
    // Each unit as two bytes, low first, a block at a time.
    uint8_t block[512];
    for (int32_t done = 0; done < count;) {
        // The block holds 256 units, so 600 units go out as 256, 256 and 88.
        const int32_t n = std::min<int32_t>(count - done, int32_t(sizeof(block) / 2));
        for (int32_t i = 0; i < n; ++i) {
            const auto unit = uint16_t(chars[done + i]);
            block[2 * i] = uint8_t(unit);
            block[2 * i + 1] = uint8_t(unit >> 8);
        }
        if (!write(block, size_t(n) * 2))
            return;
        done += n;
    }
}

void OStream::write_wstring(const std::wstring& text) { write_wchars(text.data(), int32_t(text.size())); }

void OStream::write_header() {
    // Cleared before the flags are written, so the header agrees with what write_object_body_ will
    // do.
    if (tell() == -1)
        flags_ &= ~flag_sized;
    write_bytes(magic, magic_size);
    write_uint32(flags_);
}

void OStream::write_value_object(const void* data, int32_t size, std::string_view type_name, bool anonymous) {
    if (!registry().write_object_header(*this, data, type_name, anonymous && data))
        return;
    write_int32(size);
    write_bytes(data, size_t(std::max(size, 0)));
}

// A null object has no type to ask, so it goes with an empty name.
void OStream::write_object_ref(const Object* object) {
    write_object_ref(object, object ? object->type_name() : std::string_view());
}

namespace {

// The trace entry opening an object's body: <object tag="name">, with the
// name's angle brackets escaped.
std::string object_trace(std::string_view type_name) {
    std::string text = "<object tag=\"";
    for (char c : type_name) {
        if (c == '<')
            text += "&lt;";
        else if (c == '>')
            text += "&gt;";
        else
            text += c;
    }
    text += "\">";
    return text;
}

} // namespace

void OStream::write_object_ref(const Object* object, std::string_view type_name, bool anonymous) {
    const bool trace = stream_trace_on();
    if (!registry().write_object_header(*this, object, type_name, anonymous && object)) {
        if (trace)
            stream_trace("<reference/>");
        return;
    }
    if (trace)
        stream_trace(object_trace(type_name));
    write_object_body_(*object);
    if (trace)
        stream_trace("</object>");
}

void OStream::write_object_body_(const Object& object) {
    const auto write_body = [&] {
        try {
            object.write(*this);
        } catch (...) {
            // Set directly, since set_state may throw under the mask and replace the exception in
            // flight. The state then stops later guarded writes.
            state_ |= state_no_buffer | state_fail;
            throw;
        }
    };
    if (!(flags_ & flag_sized)) {
        write_body();
        return;
    }
    // The size goes in front of the body: a placeholder, patched once the body is out.
    const int64_t size_at = tell();
    write_int32(-1);
    if (!good())
        return;
    write_body();
    const int64_t end = tell();
    // After a body that failed, tell and seek both give -1: the placeholder -1 stays in the stream
    // and end is not used.
    if (seek(size_at) == -1) {
        set_state(state_incomplete);
        return;
    }
    // The 4 bytes of the size itself do not count: with size_at 100 and end 124 the size is 20.
    write_int32(int32_t(end - size_at - 4));
    // Back to the end, or the next write would overwrite the body.
    if (good() && seek(end) == -1)
        set_state(state_fail);
}

int64_t OStream::tell() {
    if (!buffer_ || !good())
        return -1;
    return int64_t(buffer_->pubseekoff(0, std::ios_base::cur, std::ios_base::out));
}

// Refusing -1 lets a caller pass on the result of a failed tell.
int64_t OStream::seek(int64_t position) {
    if (!buffer_ || !good() || position == -1)
        return -1;
    return int64_t(buffer_->pubseekpos(std::streampos(position), std::ios_base::out));
}

} // namespace tarvo::io
