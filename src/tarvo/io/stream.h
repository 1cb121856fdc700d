#pragma once
// The common part of the object streams: the byte buffer, the factory
// registry, the state bits, the exception mask and the flags word. A state bit
// that the exception mask also holds throws tarvo::io::Failure.
#include <cstdint>
#include <memory>
#include <streambuf>
#include <string>

#include "tarvo/error_info.h"

namespace tarvo::io {

class Registry;
class StreamBufEx;
namespace stream {
class BoostRegistry;
}

class Stream {
public:
    // State bits.
    static constexpr uint32_t state_no_buffer = 1;
    static constexpr uint32_t state_short = 2;
    static constexpr uint32_t state_fail = 4;
    static constexpr uint32_t state_incomplete = 8;
    // Flags word bits.
    static constexpr uint32_t flag_sized = 2; // every object body is preceded by its byte size
    static constexpr uint32_t flag_raw = 4;   // file streams neither write nor read the header
    static constexpr uint32_t default_exceptions = state_no_buffer | state_fail | state_incomplete;
    static constexpr uint32_t default_flags = flag_sized;
    // Reads and writes up to this many bytes (scalars) go straight through the buffer's areas (a
    // byte at a time where the areas run short), larger ones through its block calls.
    static constexpr size_t small_write = 8;

    // The first bytes of every current stream.
    static constexpr char magic[] = "tarvo::io::Stream";
    static constexpr size_t magic_size = sizeof(magic) - 1;

    Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual ~Stream();

    // Attaches `buffer` (not owned; null for none) and `registry` (not owned;
    // null to make one on first use); state, mask and flags start again.
    void init(std::streambuf* buffer, Registry* registry = nullptr);
    // The same with a buffer that names itself in failure texts.
    void init(StreamBufEx* buffer, Registry* registry = nullptr);

    bool good() const { return (state_ & state_fail) == 0; }
    uint32_t state() const { return state_; }
    uint32_t exceptions() const { return exceptions_; }
    uint32_t flags() const { return flags_; }
    void set_flags(uint32_t flags) { flags_ = flags; }
    std::streambuf* buffer() const { return buffer_; }
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

    // Adds `bits` (and state_no_buffer without a buffer); throws when the
    // state meets the mask, with `info` as the failure's cause when given.
    void set_state(uint32_t bits, const ErrorInfo* info = nullptr);
    // Adds the fail bit with `text` as the failure's cause.
    void set_failure(const char* text);
    void set_exceptions(uint32_t mask);

    // The registry; a Registry2 is made and owned when there is none.
    Registry& registry();
    void set_registry(Registry* registry);
    stream::BoostRegistry& boost_registry();
    // Drops the shared-pointer map and every object and factory the registry
    // knew; the registry stays attached.
    void finish();

    [[noreturn]] void throw_failure_(const ErrorInfo* info);

protected:
    // Called whenever the objects of this stream are forgotten.
    virtual void objects_forgotten_() {}
    // The state ignoring state_incomplete is clear.
    bool clear_() const { return (state_ & ~state_incomplete) == 0; }
    // Sets the state itself (plus state_no_buffer without a buffer) and tests the mask.
    void reset_state_(uint32_t state);
    void drop_boost_registry_();
    // The failure of a file that would not open: the system's reason, then the file name.
    void fail_to_open_(const char* name, const ErrorInfo* reason);

    std::streambuf* buffer_ = nullptr;
    StreamBufEx* ext_buffer_ = nullptr;
    uint32_t state_ = state_no_buffer;
    uint32_t exceptions_ = default_exceptions;
    uint32_t flags_ = default_flags;

private:
    std::string name_;
    Registry* registry_ = nullptr;
    bool owns_registry_ = false;
    std::unique_ptr<stream::BoostRegistry> boost_registry_;
};

} // namespace tarvo::io
