/*
 * Pins the two output forms of an InputMessage: twelve binary bytes for the streams, and a braced
 * line of decimal numbers for printing.
 */
#include <gtest/gtest.h>

#include <exception>
#include <sstream>
#include <string>

#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "vexlo/app/input_message.h"

using namespace tarvo;
using vexlo::InputMessage;

namespace {

bool same(const InputMessage& a, const InputMessage& b) {
    return a.message == b.message && a.wparam == b.wparam && a.lparam == b.lparam;
}

} // namespace

TEST(InputMessage, StreamFormIsThreeInt32AndAShortReadChangesNothing) {
    const InputMessage move{0x200, 0xFFFFFFFFu, -2};
    std::stringbuf written;
    io::OStream out(&written);
    vexlo::write_input_message(out, move);
    // The length 12 is spelled out because the literal begins with a zero byte and would otherwise
    // count as empty. Low bytes come first: 0x200 gives 00 02 00 00, -2 gives FE FF FF FF.
    EXPECT_EQ(written.str(), std::string("\x00\x02\x00\x00\xFF\xFF\xFF\xFF\xFE\xFF\xFF\xFF", 12));

    std::stringbuf whole(written.str());
    io::IStream in(&whole);
    InputMessage read;
    vexlo::read_input_message(in, read);
    EXPECT_TRUE(same(read, move));

    const InputMessage kept{0x100, 65, 7};
    // Eight bytes hold message and wparam whole but nothing of lparam, so a reader that stored
    // each field as it arrived would fail the last check.
    std::stringbuf cut(written.str().substr(0, 8));
    io::IStream short_in(&cut);
    InputMessage unchanged = kept;
    // The stream reports its failure as it is set to (here by throwing).
    try {
        vexlo::read_input_message(short_in, unchanged);
    } catch (const std::exception&) {
    }
    EXPECT_TRUE(same(unchanged, kept));
}

TEST(InputMessage, TextForm) {
    std::ostringstream text;
    text << InputMessage{0x201, 1, (int64_t(20) << 16) | 10} << ' ' << InputMessage{0x20A, 0xFF880000u, -1};
    EXPECT_EQ(text.str(), "{ message = 513, wparam = 1, lparam = 1310730 } "
                          "{ message = 522, wparam = 4287102976, lparam = -1 }");
}
