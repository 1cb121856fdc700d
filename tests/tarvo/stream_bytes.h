#pragma once
// Helpers for the object-stream tests: building expected bytes field by field,
// writing into and reading from memory, and catching log entries.
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/io/stream_log.h"

namespace tarvo::test {

struct Bytes {
    std::string data;

    Bytes& u8(uint8_t v) {
        data.push_back(char(v));
        return *this;
    }
    Bytes& i32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            data.push_back(char(uint32_t(v) >> (8 * i)));
        return *this;
    }
    Bytes& f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return i32(int32_t(bits));
    }
    Bytes& raw(std::string_view text) {
        data += text;
        return *this;
    }
    // A narrow string: its length, then its bytes.
    Bytes& str(std::string_view text) { return i32(int32_t(text.size())).raw(text); }
    // A wide string: its count of UTF-16 units, then each unit little-endian.
    Bytes& wstr(std::u16string_view text) {
        i32(int32_t(text.size()));
        for (char16_t unit : text)
            u8(uint8_t(unit)).u8(uint8_t(unit >> 8));
        return *this;
    }
    Bytes& header(int32_t flags = 2) { return raw("tarvo::io::Stream").i32(flags); }
    // A current-form factory reference at its first use.
    Bytes& new_factory(std::string_view name) { return i32(0).str(name); }
};

// An output stream over memory, its bytes at hand.
struct MemoryOut {
    std::stringbuf buffer{std::ios_base::out};
    io::OStream stream{&buffer};
    std::string bytes() const { return buffer.str(); }
};

// An input stream over the given bytes.
struct MemoryIn {
    explicit MemoryIn(const std::string& bytes) : buffer(bytes, std::ios_base::in) {}
    std::stringbuf buffer;
    io::IStream stream{&buffer};
};

// Catches the stream's log entries as "channel|error|text" or "channel|warning|text",
// and the writer's trace entries apart.
class LogCapture {
public:
    LogCapture() : previous_(io::set_stream_log_sink(&catch_entry)) {
        entries().clear();
        traces().clear();
    }
    ~LogCapture() { io::set_stream_log_sink(previous_); }
    static std::vector<std::string>& entries() {
        static std::vector<std::string> caught;
        return caught;
    }
    static std::vector<std::string>& traces() {
        static std::vector<std::string> caught;
        return caught;
    }

private:
    static void catch_entry(std::string_view channel, io::LogLevel level, std::string_view text) {
        if (level == io::LogLevel::info) {
            traces().emplace_back(text);
            return;
        }
        entries().push_back(std::string(channel) + (level == io::LogLevel::error ? "|error|" : "|warning|") +
                            std::string(text));
    }
    io::StreamLogSink previous_;
};

} // namespace tarvo::test
