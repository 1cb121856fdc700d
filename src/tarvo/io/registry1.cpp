/*
 * Writes and reads factory references whose leading number decides the form: a non-zero value is
 * the length of a name that follows, and 0 announces an identifier. An identifier read back is
 * accepted only from 1 up to read_factory_count().
 */
#include "tarvo/io/registry1.h"

#include "tarvo/io/failure.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/io/stream_log.h"
#include "tarvo/report_throw.h"

namespace tarvo::io {

bool Registry1::write_factory(OStream& stream, std::string_view name) {
    const int32_t id = factory_id(name);
    if (id <= factory_count()) {
        stream.write_int32(0);
        if (stream.good())
            stream.write_int32(id);
        if (stream.good())
            return true;
        stream_log(io_channel, LogLevel::error, "Failed to write factory id.");
        return false;
    }
    const auto length = int32_t(name.size());
    // An empty name has to be refused, since its length of 0 would read back as the mark of an
    // identifier.
    if (length == 0) {
        static constexpr const char* message = "Invalid attempt to store empty factory name.";
        static constexpr SourceLocation site{"Registry1", 43, "tarvo::io::Registry1::write_factory"};
        report_throw(site, Failure(message));
        throw Failure(message);
    }
    stream.write_int32(length);
    if (stream.good() && write_factory_name(stream, name, length))
        return true;
    stream_log(io_channel, LogLevel::error, "Failed to write factory name.");
    return false;
}

AbstractFactory* Registry1::read_factory(IStream& stream, bool warn) {
    int32_t n = 0;
    if (!stream.read_int32(n))
        return nullptr;
    if (n != 0)
        return read_factory_name(stream, n, warn);
    int32_t id = 0;
    if (!stream.read_int32(id)) {
        stream_log(io_channel, LogLevel::error, "Failed to read factory id.");
        return nullptr;
    }
    // The unsigned cast lets the one comparison reject negative ids as well: -1 becomes
    // 4294967295.
    if (id == 0 || uint32_t(id) > read_factory_count()) {
        invalid_factory_id(stream, id);
        return nullptr;
    }
    return factory_at(uint32_t(id));
}

} // namespace tarvo::io
