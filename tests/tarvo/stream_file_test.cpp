// Object streams over files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tarvo/io/failure.h"
#include "tarvo/io/ifstream.h"
#include "tarvo/io/ofstream.h"
#include "tarvo/stream_bytes.h"
#include "tarvo/stream_test_classes.h"
#include "support/temp_dir.h"

namespace {

using tarvo::io::IFStream;
using tarvo::io::OFStream;
using tarvo::io::Stream;
using tarvo::test::Node;

// Reads in binary mode so that no line-end translation alters the bytes compared. A file that
// can't be opened gives an empty string.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StreamFile : public testing::Test {
protected:
    // Objects read through plain pointers have no owner in the tests, so what is still alive is
    // freed here.
    void TearDown() override { tarvo::test::free_live_objects(); }
    TempDir dir;
};

TEST_F(StreamFile, WritesAndReadsBackThroughFiles) {
    const std::string path = dir / "slot_1.game";
    {
        tarvo::Ptr<Node> tail;
        tail.reset(new Node);
        tail->label = L"end";
        Node head;
        head.value = 41;
        head.next = tail;
        OFStream out(path.c_str());
        EXPECT_TRUE(out.has_file());
        out.write_object_ref(&head);
        out.write_string(std::string(10000, 'z')); // more than one buffer's worth
        // Closing writes out what is still buffered; the bytes are compared only after it.
        out.close();
        EXPECT_TRUE(out.good());
        EXPECT_FALSE(out.has_file());
    }
    // The header is 21 bytes, 17 of magic and 4 of flags, and opening the file wrote it without a
    // call here.
    EXPECT_EQ(file_bytes(path).substr(0, 21), tarvo::test::Bytes().header(2).data);

    IFStream in(path.c_str());
    Node* head = in.read_object_as<Node>();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->value, 41);
    EXPECT_EQ(head->next->label, L"end");
    std::string long_text;
    in.read_string(long_text);
    EXPECT_EQ(long_text, std::string(10000, 'z'));
    EXPECT_TRUE(in.good());
}

TEST_F(StreamFile, MissingFilesFailNamingTheFile) {
    const std::string path = dir / "missing.dat";
    try {
        IFStream in(path.c_str());
        FAIL();
    } catch (const tarvo::io::Failure& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find(" ('" + path + "')"), std::string::npos) << text;
        // rfind from position 0 matches only at the start, so this is a "does not begin with"
        // check.
        EXPECT_NE(text.rfind(" ('", 0), 0u); // the system's reason comes first
    }
    IFStream quiet;
    // With 0 as the last argument a failed open does not throw, unlike the constructor above; it
    // shows in good() instead.
    quiet.open(path.c_str(), tarvo::open_mode::in, 0);
    EXPECT_FALSE(quiet.good());
    EXPECT_FALSE(quiet.has_file());
}

TEST_F(StreamFile, SaveModeEmptiesTheFileAndReopeningClosesTheFirst) {
    const std::string first = dir / "a.dat";
    const std::string second = dir / "b.dat";
    // 100 old bytes against 25 new ones (21 of header, 4 of number): a file that was not emptied
    // would keep a tail of x.
    std::ofstream(first) << std::string(100, 'x');
    OFStream out(first.c_str());
    out.write_int32(7);
    // Opening the second file must first write out and close the first, whose bytes are compared
    // while out is still in use.
    out.open(second.c_str());
    EXPECT_EQ(file_bytes(first), tarvo::test::Bytes().header().i32(7).data);
    out.close();
    EXPECT_EQ(file_bytes(second), tarvo::test::Bytes().header().data);
}

TEST_F(StreamFile, RawStreamsHaveNoHeader) {
    const std::string path = dir / "raw.dat";
    OFStream out;
    // The flag has to be set before open, since opening is what writes the header.
    out.set_flags(Stream::flag_raw);
    out.open(path.c_str());
    out.write_int32(3);
    out.close();
    EXPECT_EQ(file_bytes(path), tarvo::test::Bytes().i32(3).data);
}

} // namespace
