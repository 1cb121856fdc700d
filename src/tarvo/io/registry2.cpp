/*
 * Writes and reads factory references whose leading number is the identifier itself when it is not
 * zero, while 0 says that a length and a name follow. A repeated reference thus costs one integer.
 */
#include "tarvo/io/registry2.h"

#include "tarvo/exception.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/io/stream_log.h"
#include "tarvo/report_throw.h"

namespace tarvo::io {

bool Registry2::write_factory(OStream& stream, std::string_view name) {
    const int32_t id = factory_id(name);
    if (id <= factory_count()) {
        stream.write_int32(id);
        if (stream.good())
            return true;
        stream_log(io_channel, LogLevel::error, "Failed to write factory id.");
        return false;
    }
    const auto length = int32_t(name.size());
    // The check comes before the leading 0 is written, so a refused name leaves no half-written
    // reference on the stream.
    if (length == 0) {
        static constexpr const char* message = "Invalid attempt to store empty factory name.";
        static constexpr SourceLocation site{"Registry2", 45, "tarvo::io::Registry2::write_factory"};
        report_throw(site, Exception(message));
        throw Exception(message);
    }
    stream.write_int32(0);
    if (stream.good())
        stream.write_int32(length);
    if (stream.good() && write_factory_name(stream, name, length))
        return true;
    stream_log(io_channel, LogLevel::error, "Failed to write factory name.");
    return false;
}

AbstractFactory* Registry2::read_factory(IStream& stream, bool warn) {
    int32_t n = 0;
    if (!stream.read_int32(n))
        return nullptr;
    if (n != 0) {
        // Zero already means the name form, so only the upper bound is left to test; the cast
        // turns a negative number such as -1 into 4294967295, which lies past it.
        if (uint32_t(n) > read_factory_count()) {
            invalid_factory_id(stream, n);
            return nullptr;
        }
        return factory_at(uint32_t(n));
    }
    int32_t length = 0;
    if (!stream.read_int32(length)) {
        stream_log(io_channel, LogLevel::error, "Failed to read factory name length.");
        return nullptr;
    }
    return read_factory_name(stream, length, warn);
}

} // namespace tarvo::io
