#pragma once
// One window message as it arrived, queued for the next game step, with its stream and text forms.
#include <cstdint>
#include <iosfwd>

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::vexlo {

struct InputMessage {
    uint32_t message = 0;
    uint64_t wparam = 0;
    int64_t lparam = 0;
};

// Three int32: the message, wParam and lParam (their low 32 bits).
void write_input_message(io::OStream& stream, const InputMessage& input);
// A read that leaves the stream failed keeps the record as it was.
void read_input_message(io::IStream& stream, InputMessage& input);
// "{ message = M, wparam = W, lparam = L }" in decimal: wParam unsigned, lParam signed, both 32-bit.
std::ostream& operator<<(std::ostream& out, const InputMessage& input);

} // namespace tarvo::vexlo
