/*
 * Keeps the state that object streams share and turns state bits into exceptions. set_state,
 * reset_state_, set_exceptions and fail_to_open_ test the state against the mask and end in
 * throw_failure_, which puts a name for the stream into the error chain. The registry is either
 * lent by the caller or made on first use and owned. The map of shared pointers is separate and is
 * dropped before the registry is replaced, cleared or deleted.
 */
#include "tarvo/io/stream.h"

#include <fstream>
#include <sstream>

#include "tarvo/io/failure.h"
#include "tarvo/io/registry2.h"
#include "tarvo/io/stream/boost_registry.h"
#include "tarvo/io/stream_buf_ex.h"
#include "tarvo/report_throw.h"

namespace tarvo::io {
namespace {

template <class Buffer>
bool is(const std::streambuf& buffer) {
    return dynamic_cast<const Buffer*>(&buffer) != nullptr;
}

// The literal class name of a buffer that cannot name itself, for failure
// texts; buffers of other classes go by their standard base.
const char* buffer_class_name(const std::streambuf& buffer) {
    if (is<std::stringbuf>(buffer))
        return "class std::basic_stringbuf<char,struct std::char_traits<char>,class std::allocator<char> >";
    if (is<std::filebuf>(buffer))
        return "class std::basic_filebuf<char,struct std::char_traits<char> >";
    return "class std::basic_streambuf<char,struct std::char_traits<char> >";
}

} // namespace

Stream::Stream() = default;

Stream::~Stream() {
    boost_registry_.reset();
    if (owns_registry_)
        delete registry_;
}

void Stream::init(std::streambuf* buffer, Registry* registry) {
    // set_registry returns early for the registry already attached, so the map is dropped here to
    // cover that case too.
    drop_boost_registry_();
    set_registry(registry);
    buffer_ = buffer;
    ext_buffer_ = nullptr;
    state_ = buffer ? 0 : state_no_buffer;
    exceptions_ = default_exceptions;
    flags_ = default_flags;
}

void Stream::init(StreamBufEx* buffer, Registry* registry) {
    init(static_cast<std::streambuf*>(buffer), registry);
    ext_buffer_ = buffer;
}

void Stream::set_state(uint32_t bits, const ErrorInfo* info) {
    state_ |= bits;
    if (!buffer_)
        state_ |= state_no_buffer;
    // The whole state is tested, not only the new bits, so an earlier bit that the mask covers
    // throws again. With the default mask 1 | 4 | 8 = 13, a state of 2 passes (2 & 13 = 0) while 4
    // throws.
    if (state_ & exceptions_)
        throw_failure_(info);
}

void Stream::set_failure(const char* text) {
    const TextualErrorInfo info(text);
    set_state(state_fail, &info);
}

void Stream::reset_state_(uint32_t state) {
    state_ = state | (buffer_ ? 0 : state_no_buffer);
    if (state_ & exceptions_)
        throw_failure_(nullptr);
}

void Stream::fail_to_open_(const char* name, const ErrorInfo* reason) {
    state_ |= state_fail | (buffer_ ? 0 : state_no_buffer);
    if (!(state_ & exceptions_))
        return;
    const TextualErrorInfo io_error(Failure::default_message);
    const ErrorInfo info(name, reason ? reason : &io_error);
    throw_failure_(&info);
}

void Stream::set_exceptions(uint32_t mask) {
    exceptions_ = mask;
    if (!buffer_)
        state_ |= state_no_buffer;
    if (state_ & exceptions_)
        throw_failure_(nullptr);
}

Registry& Stream::registry() {
    if (!registry_) {
        registry_ = new Registry2;
        owns_registry_ = true;
    }
    return *registry_;
}

void Stream::set_registry(Registry* registry) {
    // Passing the owned registry back in must stop here: going on would delete it and then keep
    // the dangling pointer.
    if (registry == registry_)
        return;
    drop_boost_registry_();
    if (owns_registry_)
        delete registry_;
    registry_ = registry;
    owns_registry_ = false;
    objects_forgotten_();
}

stream::BoostRegistry& Stream::boost_registry() {
    if (!boost_registry_)
        boost_registry_ = std::make_unique<stream::BoostRegistry>();
    return *boost_registry_;
}

void Stream::drop_boost_registry_() { boost_registry_.reset(); }

void Stream::finish() {
    drop_boost_registry_();
    // Tests the pointer instead of calling registry(), which would make a registry just to clear
    // it.
    if (registry_)
        registry_->clear();
    objects_forgotten_();
}

void Stream::throw_failure_(const ErrorInfo* info) {
    const TextualErrorInfo io_error(Failure::default_message);
    const ErrorInfo* cause = info ? info : &io_error;
    std::string context;
    // A cause that already has a context keeps it; otherwise the buffer's own name is used, then
    // its class name, and the stream's name only when there is no buffer.
    if (!cause->context || !*cause->context)
        context = ext_buffer_ ? ext_buffer_->name() : buffer_ ? buffer_class_name(*buffer_) : name_;
    const ErrorInfo named(context.c_str(), cause);
    const ErrorInfo& chain = context.empty() ? *cause : named;

    static constexpr SourceLocation site{"stream", 75, "tarvo::io::Stream::throw_failure_"};
    report_throw(site, Failure(chain));
    throw Failure(chain);
}

} // namespace tarvo::io
