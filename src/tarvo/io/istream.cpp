/*
 * Reads scalars, strings and shared objects from a stream buffer, turning short or malformed data
 * into state bits and, where the exception mask asks for it, exceptions. read_header, where a
 * header is expected, must come first, as it settles the flags and the registry that object
 * reading depends on. For objects and values the registry reads a reference header, which leads
 * either to something already read or to a new item to build. The typed reads go through
 * read_bytes, which checks the stream before read takes bytes from the buffer.
 */
#include "tarvo/io/istream.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "tarvo/abstract_factory.h"
#include "tarvo/allocator.h"
#include "tarvo/exception.h"
#include "tarvo/io/buffer_areas.h"
#include "tarvo/io/object.h"
#include "tarvo/io/registry1.h"
#include "tarvo/io/stream_log.h"

namespace tarvo::io {
namespace {

// Bytes read into a string per step, so that a corrupt length costs no more memory than the
// stream really holds: a page, as a claimed length far beyond the stream's end would otherwise
// cost fresh pages to fill with zeros before the read finds the end.
constexpr size_t string_chunk = 4 * 1024;

// The value kind of memory that came from the allocator.
constexpr char allocator_value_kind = 0;

// For example, "string length" and -5 give "Invalid string length (-5).".
std::string length_text(const char* what, int32_t length) {
    return std::string("Invalid ") + what + " (" + std::to_string(length) + ").";
}

} // namespace

IStream::IStream() = default;

IStream::IStream(std::streambuf* buffer, Registry* registry) { init(buffer, registry); }

IStream::~IStream() = default;

void IStream::init(std::streambuf* buffer, Registry* registry) {
    // The base switches to the given registry first, so the stream no longer refers to the legacy
    // one when that is freed.
    Stream::init(buffer, registry);
    legacy_registry_.reset();
    objects_with_blocks_.clear();
}

void IStream::init(StreamBufEx* buffer, Registry* registry) {
    Stream::init(buffer, registry);
    legacy_registry_.reset();
    objects_with_blocks_.clear();
}

// Delivers exactly count bytes or fails as short; bytes taken before the shortage stay consumed.
// Without a buffer nothing is got, so any count above 0 fails. It does not look at earlier
// failures, which is the job of read_bytes.
bool IStream::read(void* bytes, size_t count) {
    std::streamsize got = 0;
    try {
        auto* chars = static_cast<char*>(bytes);
        std::streambuf* const buffer = buffer_;
        if (!buffer) {
        } else if (count > small_write) {
            got = buffer->sgetn(chars, std::streamsize(count));
        } else if (BufferAreas::get(*buffer, chars, count)) {
            // A scalar comes straight from the bytes the buffer holds, which takes no call.
            return true;
        } else {
            // Byte by byte, so that the buffer fetches more as it would for sbumpc.
            using traits = std::streambuf::traits_type;
            for (traits::int_type c;
                 got < std::streamsize(count) && !traits::eq_int_type(c = buffer->sbumpc(), traits::eof());)
                chars[got++] = traits::to_char_type(c);
        }
    } catch (...) {
        // The bits go straight into state_, because set_state could throw and replace the buffer's
        // own exception.
        state_ |= state_no_buffer | state_fail;
        throw;
    }
    if (got == std::streamsize(count))
        return true;
    set_state(state_short | state_fail);
    return false;
}

// Accepts a partial result: 5 bytes of 12 set only state_short and return 5, while none at all is
// a failure. The caller checks the stream beforehand, as read_header does.
size_t IStream::read_some(void* bytes, size_t count) {
    const std::streamsize got = buffer_ ? buffer_->sgetn(static_cast<char*>(bytes), std::streamsize(count)) : 0;
    if (got == 0)
        set_state(state_short | state_fail);
    else if (got < std::streamsize(count))
        set_state(state_short);
    return size_t(got);
}

bool IStream::read_bytes(void* bytes, size_t count) {
    if (!buffer_) {
        set_state(state_no_buffer | state_fail);
        return false;
    }
    if (!clear_()) {
        set_state(state_fail);
        return false;
    }
    return read(bytes, count);
}

// The bytes are copied as they lie in the stream, so numbers must be stored in the machine's own
// byte order.
bool IStream::read_scalar1(void* bytes) { return read_bytes(bytes, 1); }
bool IStream::read_scalar4(void* bytes) { return read_bytes(bytes, 4); }
bool IStream::read_scalar8(void* bytes) { return read_bytes(bytes, 8); }

bool IStream::read_bool(bool& value) {
    // Reading into a byte leaves value untouched on failure and lets any nonzero byte mean true.
    uint8_t byte = 0;
    if (!read_scalar1(&byte))
        return false;
    value = byte != 0;
    return true;
}

bool IStream::read_int32(int32_t& value) { return read_scalar4(&value); }
bool IStream::read_uint32(uint32_t& value) { return read_scalar4(&value); }
bool IStream::read_float(float& value) { return read_scalar4(&value); }

void IStream::read_string(std::string& text) {
    text.clear();
    int32_t length = 0;
    // A length of -1 is valid and gives an empty string, as 0 does.
    if (!read_int32(length) || length == -1)
        return;
    if (length < -1)
        return set_failure(length_text("string length", length).c_str());
    // A length of 10000 is read as 4096, 4096 and 1808 bytes. If the stream ends early, text keeps
    // the earlier chunks and a partly filled last one, so callers must check the stream.
    for (size_t done = 0; done < size_t(length);) {
        const size_t n = std::min(size_t(length) - done, string_chunk);
        text.resize(done + n);
        if (!read_bytes(text.data() + done, n))
            return;
        done += n;
    }
}

void IStream::read_wstring(std::wstring& text) {
    text.clear();
    int32_t length = 0;
    if (!read_int32(length) || length == -1)
        return;
    if (length < -1)
        return set_failure(length_text("string length", length).c_str());
    uint8_t block[string_chunk];
    for (size_t done = 0; done < size_t(length);) {
        // length counts 16-bit units, low byte first, so a block holds 2048 of them. The bytes
        // 0x41 0x04 become 0x0441.
        const size_t n = std::min(size_t(length) - done, sizeof(block) / 2);
        if (!read_bytes(block, n * 2))
            return;
        // Growing only after the read means a short stream leaves whole blocks and no filler.
        text.resize(done + n);
        wchar_t* out = text.data() + done;
        for (size_t i = 0; i < n; ++i)
            out[i] = wchar_t(block[2 * i] | (block[2 * i + 1] << 8));
        done += n;
    }
}

void IStream::read_header() {
    const int64_t start = tell();
    // Sizes serve for skipping and checking by position, which a stream that cannot tell its place
    // does not allow.
    if (start == -1)
        flags_ &= ~flag_sized;
    // The stream lets go of the registry before the legacy one, which may be the same object, is
    // freed.
    set_registry(nullptr);
    legacy_registry_.reset();

    // Probe the first four bytes without throwing; the probe's own failure bits are forgotten.
    const uint32_t kept_state = state_;
    const uint32_t kept_mask = exceptions_;
    exceptions_ = state_no_buffer;
    reset_state_(kept_state);
    char head[magic_size];
    const bool probed = read_bytes(head, 4) && good();
    reset_state_(kept_state);
    // The old mask returns only after the old state, or the probe's own failure could throw here.
    set_exceptions(kept_mask);

    if (probed && std::memcmp(head, magic, 4) == 0) {
        size_t got = 0;
        if (!clear_())
            set_state(state_fail);
        else
            got = read_some(head + 4, magic_size - 4);
        uint32_t stored_flags = 0;
        if (got == magic_size - 4 && std::memcmp(head, magic, magic_size) == 0 && read_uint32(stored_flags)) {
            // The caller's flag_sized gives way to what the stream stores, while its other flags
            // are kept and joined by the stored ones. Bit 0 of the stored value is ignored.
            flags_ = (flags_ & ~flag_sized) | (stored_flags & ~1u);
            return;
        }
    }

    // A legacy stream: no header, so its data starts where the probe started.
    reset_state_(0);
    legacy_registry_ = std::make_unique<Registry1>();
    set_registry(legacy_registry_.get());
    flags_ &= ~flag_sized;
    // A partly matching magic also ends up here, so the bytes read must be given back. seek
    // refuses a start of -1, so a stream that cannot tell its position fails as a legacy one.
    if (seek(start) != -1)
        return;
    state_ |= state_fail | (buffer_ ? 0 : state_no_buffer);
    if (state_ & exceptions_) {
        const TextualErrorInfo info("Failed to open legacy stream.");
        throw_failure_(&info);
    }
}

IStream::NewObject::~NewObject() {
    if (!object_)
        return;
    // The registry forgets the object before it is freed, so that no later reference resolves to
    // it. Its exceptions are swallowed because this destructor also runs while another exception
    // unwinds.
    try {
        stream_.registry().forget_read_object(record_);
    } catch (...) {}
    // An object that a counter block read inside it already owns goes with that block.
    if (!stream_.object_has_block(object_))
        factory_->delete_obj(object_);
}

Object* IStream::read_object(AbstractFactory* factory) {
    NewObject made(*this);
    Object* object = read_object(factory, made);
    // Without this release the guard would delete the object on return; from here on it is the
    // caller's.
    made.release();
    return object;
}

Object* IStream::read_object(AbstractFactory* factory, NewObject& made) {
    Registry& registry = this->registry();
    ReferenceRecord record;
    ReadTarget target{nullptr, nullptr, factory};
    if (!registry.read_object_header(*this, target, record)) {
        // The kind is checked before the cast, since found is an untyped pointer and a plain value
        // must not be used as an Object.
        if (target.found_kind && target.found_kind != &object_kind) {
            set_failure("Reference to a value where an object was expected.");
            return nullptr;
        }
        return static_cast<Object*>(target.found);
    }
    if (!factory)
        factory = target.factory;
    // create_obj's result is cast to Object below, so a factory that makes other things is treated
    // as none and the data is skipped.
    if (factory && !factory->makes_objects())
        factory = nullptr;
    if (!factory) {
        if (!skip_object())
            return nullptr;
        // A null entry takes the skipped object's record, so later references to it find that
        // instead of nothing.
        registry.register_read_object(nullptr, &object_kind, record);
        stream_log(io_channel, LogLevel::warning, "Object skipped.");
        set_state(state_incomplete);
        return nullptr;
    }

    int32_t size = -1;
    const bool sized = flags_ & flag_sized;
    if (sized && !read_int32(size))
        return nullptr;
    // Measured after the size field, which does not count itself.
    const int64_t start = tell();
    auto* object = static_cast<Object*>(factory->create_obj());
    if (!object) {
        set_failure("Object could not be made.");
        return nullptr;
    }
    // Registered before its data is read, so references to it from inside resolve to it.
    registry.register_read_object(object, &object_kind, record);
    // Until the read succeeds, a failure (thrown or not) frees the object.
    NewObject unfinished(*this);
    unfinished.object_ = object;
    unfinished.factory_ = factory;
    unfinished.record_ = record;
    object->read(*this);
    if (sized && start != -1) {
        const int64_t end = tell();
        // With a stored size of 24, a read that took 20 bytes is reported as less than must and
        // one that took 28 as more. Either way the following data would be read from the wrong
        // place, so the stream fails.
        if (end != -1 && end - start != size) {
            stream_log(default_channel, LogLevel::error,
                       "Object: " + factory->name() + " - " +
                           (end - start > size ? "loaded more than must" : "loaded less than must"));
            set_state(state_no_buffer | state_fail);
        }
    }
    if (!good())
        return nullptr;
    // The duty to clean up passes from the local guard to the caller's, which can still undo the
    // object if a later step fails.
    unfinished.release();
    made.object_ = object;
    made.factory_ = factory;
    made.record_ = record;
    return object;
}

void* IStream::read_value_object(AbstractFactory* factory) {
    Registry& registry = this->registry();
    ReferenceRecord record;
    ReadTarget target{nullptr, nullptr, factory};
    if (!registry.read_object_header(*this, target, record)) {
        // Kinds are told apart by address, not content. With a factory the kinds must be the same;
        // without one anything but an object is accepted.
        const bool kind_fits = !target.found_kind || (factory ? target.found_kind == factory->value_kind()
                                                              : target.found_kind != &object_kind);
        if (target.found && !kind_fits) {
            set_failure("Reference to a value of another kind.");
            return nullptr;
        }
        return target.found;
    }
    if (!factory)
        factory = target.factory;

    int32_t size = 0;
    if (!read_int32(size))
        return nullptr;
    void* memory = nullptr;
    if (factory) {
        // The bytes are copied into memory of the factory's own size, so a smaller or larger
        // stored size cannot be accepted.
        if (size != factory->value_size()) {
            set_failure(length_text("value size", size).c_str());
            return nullptr;
        }
        memory = factory->create_obj();
        if (!memory) {
            set_failure("Value could not be made.");
            return nullptr;
        }
    } else {
        if (size < 0) {
            set_failure(length_text("value size", size).c_str());
            return nullptr;
        }
        const int64_t left = remaining_();
        // Checked before allocating, so a claimed size of 1000000 with 200 bytes left costs no
        // memory. A left of -1 means unknown and lets the read itself find out.
        if (left != -1 && size > left) {
            set_state(state_short | state_fail);
            return nullptr;
        }
        memory = allocator_allocate(size_t(size));
    }
    // Memory must go back the way it came, to the factory or to the allocator.
    const auto give_back = [&] {
        if (factory)
            factory->delete_obj(memory);
        else
            allocator_deallocate(memory);
    };
    bool read_all = false;
    try {
        read_all = read_bytes(memory, size_t(size));
    } catch (...) {
        give_back();
        throw;
    }
    if (!read_all || !good()) {
        give_back();
        return nullptr;
    }
    // Registered only once complete, unlike objects: raw bytes hold no references that the
    // registry would have to resolve, and a failed read leaves no entry to remove.
    registry.register_read_object(memory, factory ? factory->value_kind() : &allocator_value_kind, record);
    return memory;
}

bool IStream::skip_object() {
    int32_t size = 0;
    return read_int32(size) && skip_data(size);
}

// Needs a sized stream, as otherwise no size precedes the data and the count would be meaningless.
bool IStream::skip_data(int32_t count) {
    const char* failure = nullptr;
    if (!(flags_ & flag_sized))
        failure = "Failed to skip object.";
    else if (count < 0)
        // -1 is what a writer leaves when it cannot give the size; other
        // negative counts would step back into data already read.
        failure = "Data length is not available for skipping.";
    else if (!buffer_ || buffer_->pubseekoff(count, std::ios_base::cur, std::ios_base::in) == std::streampos(-1))
        failure = "Seek failed while skipping data.";
    if (!failure)
        return true;
    stream_log(io_channel, LogLevel::error, failure);
    set_state(state_fail);
    return false;
}

// Gives -1 on a failed stream as well, so callers cannot tell that from a buffer without
// positions.
int64_t IStream::tell() {
    if (!buffer_ || !good())
        return -1;
    return int64_t(buffer_->pubseekoff(0, std::ios_base::cur, std::ios_base::in));
}

int64_t IStream::seek(int64_t position) {
    if (!buffer_ || !good() || position == -1)
        return -1;
    return int64_t(buffer_->pubseekpos(std::streampos(position), std::ios_base::in));
}

int64_t IStream::remaining_() {
    const int64_t here = tell();
    if (here == -1)
        return -1;
    // Finding the end means going there and back, which makes a BasicFileBuf drop its get area and
    // read again. It is therefore used for single checks, not per element.
    const auto end = int64_t(buffer_->pubseekoff(0, std::ios_base::end, std::ios_base::in));
    buffer_->pubseekpos(std::streampos(here), std::ios_base::in);
    return end == -1 ? -1 : end - here;
}

size_t IStream::reservation(int32_t count) const {
    if (!buffer_ || count <= 0)
        return 0;
    // in_avail may be -1 or far below a corrupt count: a count of 1000000 with 300 bytes available
    // gives 300, and -1 gives 0. Containers can thus reserve without trusting the count.
    return size_t(std::clamp<std::streamsize>(buffer_->in_avail(), 0, count));
}

} // namespace tarvo::io
