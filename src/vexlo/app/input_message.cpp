/*
 * Converts a queued window message to and from three 32-bit stream fields, and to text; the reader
 * takes the fields in the writer's order.
 */
#include "vexlo/app/input_message.h"

#include <ostream>

#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"

namespace tarvo::vexlo {

void write_input_message(io::OStream& stream, const InputMessage& input) {
    stream.write_int32(static_cast<int32_t>(input.message));
    stream.write_int32(static_cast<int32_t>(static_cast<uint32_t>(input.wparam)));
    stream.write_int32(static_cast<int32_t>(input.lparam));
}

void read_input_message(io::IStream& stream, InputMessage& input) {
    int32_t message = 0;
    int32_t wparam = 0;
    int32_t lparam = 0;
    // Read into locals first, so a failure at the second or third field leaves no half-filled
    // record.
    if (!stream.read_int32(message) || !stream.read_int32(wparam) || !stream.read_int32(lparam))
        return;
    input.message = static_cast<uint32_t>(message);
    // Through uint32_t, so a stored -1 comes back as 4294967295 and is not sign-extended to 64
    // bits.
    input.wparam = static_cast<uint32_t>(wparam);
    input.lparam = lparam;
}

std::ostream& operator<<(std::ostream& out, const InputMessage& input) {
    return out << "{ message = " << input.message << ", wparam = " << static_cast<uint32_t>(input.wparam)
               << ", lparam = " << static_cast<int32_t>(input.lparam) << " }";
}

} // namespace tarvo::vexlo
