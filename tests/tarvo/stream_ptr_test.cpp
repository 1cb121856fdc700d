// Counted and shared pointers through object streams, including streams that
// pair objects and counter blocks wrongly.
#include <gtest/gtest.h>

#include "tarvo/io/failure.h"
#include "tarvo/stream_bytes.h"
#include "tarvo/stream_test_classes.h"

namespace {

using tarvo::Ptr;
using tarvo::io::read_ptr;
using tarvo::io::Stream;
using tarvo::io::write_ptr;
using tarvo::test::Bytes;
using tarvo::test::LogCapture;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;
using tarvo::test::Node;
using tarvo::test::Tracked;

constexpr const char* node_name = "class tarvo::test::Node";

class StreamPtr : public testing::Test {
protected:
    // Runs after the test's own pointers are gone, so it meets only objects left without an
    // outside owner.
    void TearDown() override { tarvo::test::free_live_objects(); }
    LogCapture log;
};

// A first node reference: handle, factory reference (first or later use), size and a body without links.
Bytes& node_ref(Bytes& b, int32_t handle, bool first_use) {
    b.i32(handle);
    if (first_use)
        b.new_factory(node_name);
    else
        b.i32(1);
    // 24 is the size of six 4-byte fields: version, value, empty label, the null link's object and
    // block, and the null peer. Identifier 1 for a later use holds only if the node class was the
    // first factory named in the stream.
    return b.i32(24).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0);
}

TEST_F(StreamPtr, TwoPointersToOneObjectShareOneBlock) {
    MemoryOut out;
    {
        Ptr<Node> p;
        p.reset(new Node);
        const Ptr<Node> q = p;
        write_ptr(out.stream, p);
        write_ptr(out.stream, q);
        // Written after both pointers, so it is a back reference to the handle the first one gave
        // the node.
        out.stream.write_object_ref(p.get()); // and a plain reference
    }
    MemoryIn in(out.bytes());
    Ptr<Node> a, b;
    // The reads must follow the order of the writes: the first makes the node and its block, the
    // later ones find them by handle.
    read_ptr(in.stream, a);
    read_ptr(in.stream, b);
    Node* plain = in.stream.read_object_as<Node>();
    ASSERT_NE(a.get(), nullptr);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a.get(), plain);
    EXPECT_EQ(a.refs(), b.refs());
    // Two owners, a and b; neither the plain reference nor the stream adds to the count.
    EXPECT_EQ(a.refs()->use_count, 2);
    EXPECT_EQ(a.refs()->weak_count, 2);
    a.reset();
    b.reset();
    EXPECT_TRUE(Tracked::live().empty());
}

TEST_F(StreamPtr, PlainReferenceFirstThenPointer) {
    Bytes bytes;
    node_ref(bytes, 2, true);
    // The pointer is stored as a back reference to node 2 followed by a new block with handle 3:
    // factory name, size 4 and a stored count of 0.
    bytes.i32(2).i32(3).new_factory("long").i32(4).i32(0);
    MemoryIn in(bytes.data);
    Node* plain = in.stream.read_object_as<Node>();
    Ptr<Node> p;
    read_ptr(in.stream, p);
    EXPECT_EQ(p.get(), plain);
    // The node was made by the plain read, yet the pointer becomes its sole counted owner.
    EXPECT_EQ(p.refs()->use_count, 1);
}

TEST_F(StreamPtr, NullPointerLetsTheOldObjectGo) {
    // A null pointer is stored as two zeros, one for the object and one for the block.
    MemoryIn in(Bytes().i32(0).i32(0).data);
    Ptr<Node> p;
    p.reset(new Node);
    read_ptr(in.stream, p);
    EXPECT_EQ(p.get(), nullptr);
    EXPECT_TRUE(Tracked::live().empty());
}

TEST_F(StreamPtr, StoredUseCountIsNotTrusted) {
    Bytes bytes;
    node_ref(bytes, 2, true);
    // Were the stored 1000 taken over, p.reset() would leave the count far above zero and the node
    // alive.
    bytes.i32(3).new_factory("long").i32(4).i32(1000);
    MemoryIn in(bytes.data);
    Ptr<Node> p;
    read_ptr(in.stream, p);
    EXPECT_EQ(p.refs()->use_count, 1);
    p.reset();
    EXPECT_TRUE(Tracked::live().empty());
}

TEST_F(StreamPtr, SharedPointersComeBackAsOneOwnerGroup) {
    MemoryOut out;
    {
        auto node = std::make_shared<Node>();
        node->value = 8;
        const auto other = node;
        tarvo::io::write_shared(out.stream, node);
        tarvo::io::write_shared(out.stream, other);
        tarvo::io::write_shared(out.stream, std::shared_ptr<Node>());
        out.stream.finish(); // no block stays behind
        // Only node and other own it once the stream has finished.
        EXPECT_EQ(node.use_count(), 2);
    }
    MemoryIn in(out.bytes());
    // The third pointer starts out non-null, so that reading a null has something to replace.
    std::shared_ptr<Node> a, b, none = std::make_shared<Node>();
    tarvo::io::read_shared(in.stream, a);
    tarvo::io::read_shared(in.stream, b);
    tarvo::io::read_shared(in.stream, none);
    EXPECT_EQ(a, b);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(a->value, 8);
    // Finish comes before the count is checked, so that only a and b are counted as owners.
    in.stream.finish();
    EXPECT_EQ(a.use_count(), 2);
    a.reset();
    EXPECT_EQ(Tracked::live().size(), 1u);
    b.reset();
    EXPECT_TRUE(Tracked::live().empty());
}

TEST_F(StreamPtr, WronglyPairedBlocksFailWithoutDoubleOwnership) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    // Makes the valid first pair that each case starts with: node 2 and its block 3. The argument
    // is taken by value, so every case extends a copy of its own.
    const auto first = [](Bytes b) {
        node_ref(b, 2, true);
        return b.i32(3).new_factory("long").i32(4).i32(0);
    };
    Bytes other_object_same_block = first(Bytes());
    // A new node, 4, names block 3, which already belongs to node 2.
    node_ref(other_object_same_block, 4, false).i32(3);
    Bytes second_block = first(Bytes());
    // Node 2 again, but with a new block 5. Identifier 2 is "long", the second factory named,
    // followed by size 4 and count 0.
    second_block.i32(2).i32(5).i32(2).i32(4).i32(0);
    Bytes object_without_block = first(Bytes());
    // A new node, 4, with a null block.
    node_ref(object_without_block, 4, false).i32(0);
    // A null object followed by a new block 5, which would have nothing to count.
    Bytes block_without_object = first(Bytes()).i32(0).i32(5).i32(2).i32(4).i32(0);
    // The block is given as a back reference to handle 2, which is the node itself.
    Bytes object_as_block = first(Bytes()).i32(2).i32(2);
    const Case cases[] = {
        {"another object with the block", other_object_same_block, "Counted pointer and counter block do not match."},
        {"a second block for one object", second_block, "Value could not be made."},
        {"an object without block", object_without_block, "Counted pointer and counter block do not match."},
        {"a block without object", block_without_object, "Value could not be made."},
        {"an object where a block belongs", object_as_block, "Reference to a value of another kind."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryIn in(c.bytes.data);
        // The valid pair is read with exceptions off and checked through good(); the default mask
        // set afterwards makes the faulty pair throw.
        in.stream.set_exceptions(0);
        Ptr<Node> p, q;
        read_ptr(in.stream, p);
        ASSERT_TRUE(in.stream.good());
        in.stream.set_exceptions(Stream::default_exceptions);
        try {
            read_ptr(in.stream, q);
            ADD_FAILURE() << "no exception";
        } catch (const tarvo::io::Failure& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
        EXPECT_EQ(q.get(), nullptr);
        // p lets go before the sweep, so that the sweep does not meet a node that still has an
        // owner.
        p.reset();
        tarvo::test::free_live_objects();
    }
}

TEST_F(StreamPtr, FailedBlockReadLeavesThePointerNull) {
    Bytes bytes;
    // The block announces four bytes, but the stream ends before they are complete.
    node_ref(bytes, 2, true).i32(3).new_factory("long").i32(4).raw("\0\0");
    MemoryIn in(bytes.data);
    in.stream.set_exceptions(0);
    Ptr<Node> p;
    // An old object that p must let go of as well, or the check for live objects at the end would
    // find it.
    p.reset(new Node);
    read_ptr(in.stream, p);
    EXPECT_FALSE(in.stream.good());
    EXPECT_EQ(p.get(), nullptr);
    // The node read has no owner: it is freed, and the stream forgets its handle.
    EXPECT_TRUE(Tracked::live().empty());
}

TEST_F(StreamPtr, FailedPointerReadFreesTheObjectItMade) {
    struct Case {
        const char* name;
        Bytes bytes;
        uint32_t mask;
    };
    // Puts the given bytes, size word included, where the block's size and content belong, after a
    // complete node 2.
    const auto node_with_block = [](const std::string& block) {
        Bytes b;
        node_ref(b, 2, true).i32(3).new_factory("long").raw(block);
        return b;
    };
    Bytes cut_body;
    // The body announces 24 bytes and holds 8, the version and the value.
    cut_body.i32(2).new_factory(node_name).i32(24).i32(0).i32(0);
    Bytes long_body;
    // The body announces 20 bytes, but reading a node takes 24.
    long_body.i32(2).new_factory(node_name).i32(20).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0);
    const Case cases[] = {
        {"block cut short, failures let through", node_with_block(std::string("\4\0\0\0\0\0", 6)), 0},
        {"block cut short, failures thrown", node_with_block(std::string("\4\0\0\0\0\0", 6)),
         Stream::default_exceptions},
        {"block of a wrong size", node_with_block(Bytes().i32(8).i32(0).i32(0).data), Stream::default_exceptions},
        {"body cut short, failures let through", cut_body, 0},
        {"body longer than its size, failures thrown", long_body, Stream::default_exceptions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryIn in(c.bytes.data);
        in.stream.set_exceptions(c.mask);
        Ptr<Node> p;
        // With mask 0 nothing is thrown and the checks below see the state alone; with the default
        // mask the failure arrives here first. Both ways must end the same.
        try {
            read_ptr(in.stream, p);
        } catch (const tarvo::io::Failure&) {}
        EXPECT_FALSE(in.stream.good());
        EXPECT_EQ(p.get(), nullptr);
        // Checked before the fixture's clean-up, so the failed read itself must have freed the
        // node.
        EXPECT_TRUE(Tracked::live().empty());
    }
}

TEST_F(StreamPtr, PointerToAnotherClassFreesTheObjectItMade) {
    Bytes bytes;
    // Node and block form a valid pair; only the class asked for, Holder, does not fit.
    node_ref(bytes, 2, true).i32(3).new_factory("long").i32(4).i32(0);
    MemoryIn in(bytes.data);
    Ptr<tarvo::test::Holder> p;
    EXPECT_THROW(read_ptr(in.stream, p), tarvo::io::Failure);
    EXPECT_EQ(p.get(), nullptr);
    EXPECT_TRUE(Tracked::live().empty());
}

TEST_F(StreamPtr, ObjectOwnedThroughItsOwnLinkSurvivesAFailedRead) {
    // A node whose link points at itself, then a cut-off body: the read throws
    // after the node already owns itself through the link.
    Bytes bytes;
    // The 40 bytes run from the version to the block's count: 12 for version, value and empty
    // label, 8 for the handles 2 and 3, 12 for the factory name "long" with its marker and length,
    // 8 for size and count. The peer that should follow is missing, so the read fails just after
    // the link is complete.
    bytes.i32(2).new_factory(node_name).i32(40).i32(0).i32(0).i32(0).i32(2).i32(3).new_factory("long").i32(4).i32(0);
    MemoryIn in(bytes.data);
    EXPECT_THROW(in.stream.read_object(), tarvo::io::Failure);
    // The link still owns the node, so the failed read must leave it alone; freeing it there would
    // clash with that owner.
    EXPECT_EQ(Tracked::live().size(), 1u); // freed by the fixture, once
}

} // namespace
