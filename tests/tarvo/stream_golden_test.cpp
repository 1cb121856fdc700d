// Exact bytes of the object-stream format.
#include <gtest/gtest.h>

#include <vector>

#include "tarvo/io/registry1.h"
#include "tarvo/io/stream_log.h"
#include "tarvo/io/stream/boost_registry.h"
#include "tarvo/stream_bytes.h"
#include "tarvo/stream_test_classes.h"

namespace {

using tarvo::Ptr;
using tarvo::test::Bytes;
using tarvo::test::Holder;
using tarvo::test::MemoryOut;
using tarvo::test::Node;

constexpr const char* node_name = "class tarvo::test::Node";

// The body of a node without links: size, version, value, label, null pointer, null peer.
Bytes& lone_node_body(Bytes& b, int32_t value, std::u16string_view label) {
    return b.i32(4 + 4 + 4 + 2 * int32_t(label.size()) + 8 + 4).i32(0).i32(value).wstr(label).i32(0).i32(0).i32(0);
}

TEST(StreamGolden, HeaderIsMagicAndFlags) {
    MemoryOut out;
    out.stream.write_header();
    EXPECT_EQ(out.bytes(), Bytes().header(2).data);
}

TEST(StreamGolden, FirstAndBackReferencesAndFactoryIds) {
    Node a, b;
    a.value = 7;
    a.label = L"Ab\x0416";
    b.value = -1;
    MemoryOut out;
    out.stream.write_header();
    out.stream.write_object_ref(&a);
    out.stream.write_object_ref(&a);
    out.stream.write_object_ref(&b);
    out.stream.write_object_ref(nullptr);

    Bytes expected;
    expected.header().i32(2).new_factory(node_name);
    lone_node_body(expected, 7, u"Ab\u0416");
    expected.i32(2);        // back reference: the handle alone
    expected.i32(3).i32(1); // second use of the class: its identifier
    lone_node_body(expected, -1, u"");
    expected.i32(0); // null
    EXPECT_EQ(out.bytes(), expected.data);
}

TEST(StreamGolden, WideStringsAreUtf16LittleEndianUnits) {
    MemoryOut out;
    out.stream.write_wstring(std::wstring{L'a', wchar_t(0xD83D), wchar_t(0xDE00), wchar_t(0x20AC)});
    out.stream.write_string("\xE0\xE1");
    out.stream.write_wstring(L"");
    EXPECT_EQ(out.bytes(),
              Bytes().i32(4).raw(std::string("a\0\x3D\xD8\x00\xDE\xAC\x20", 8)).str("\xE0\xE1").i32(0).data);
}

TEST(StreamGolden, CountedPointersCarryTheirBlockAsLong) {
    Ptr<Node> p;
    p.reset(new Node);
    p->value = 5;
    const Ptr<Node> copy = p;
    const Ptr<Node> null;
    MemoryOut out;
    tarvo::io::write_ptr(out.stream, p);
    tarvo::io::write_ptr(out.stream, copy);
    tarvo::io::write_ptr(out.stream, null);

    Bytes expected;
    expected.i32(2).new_factory(node_name);
    lone_node_body(expected, 5, u"");
    expected.i32(3).new_factory("long").i32(4).i32(0); // the use count is stored as 0
    expected.i32(2).i32(3);                            // the copy: two back references
    expected.i32(0).i32(0);                            // null: two zeros
    EXPECT_EQ(out.bytes(), expected.data);
    EXPECT_EQ(p.refs()->use_count, 2); // the guard put the count back
}

TEST(StreamGolden, NodeLinksNestSizesBodiesAndTraces) {
    tarvo::test::LogCapture log;
    Ptr<Node> tail;
    tail.reset(new Node);
    Node head;
    head.next = tail;
    head.peer = &head;
    MemoryOut out;
    out.stream.write_object_ref(&head);

    Bytes tail_bytes;
    tail_bytes.i32(3).i32(1);
    lone_node_body(tail_bytes, 0, u"");
    tail_bytes.i32(4).new_factory("long").i32(4).i32(0);
    Bytes body;
    body.i32(0).i32(0).wstr(u"").raw(tail_bytes.data).i32(2);
    EXPECT_EQ(out.bytes(), Bytes().i32(2).new_factory(node_name).i32(int32_t(body.data.size())).raw(body.data).data);

    // Every reference writes a trace entry; bodies nest in writing order.
    out.stream.write_object_ref(tail.get());
    const std::vector<std::string> expected{
        "<object tag=\"class tarvo::test::Node\">",
        "<object tag=\"class tarvo::test::Node\">", // the tail, through the counted pointer
        "<reference/>",                             // its null link
        "<reference/>",                             // its null peer
        "</object>",
        "<reference/>", // the head's peer: a back reference to itself
        "</object>",
        "<reference/>", // the tail again
    };
    EXPECT_EQ(log.traces(), expected);
    EXPECT_TRUE(log.entries().empty());
}

// The writer skips its trace while only the log's own (fileless) channel would
// take it; a captured trace must not change a byte of what is written.
TEST(StreamGolden, TraceOnOrOffWritesTheSameBytes) {
    Ptr<Node> tail;
    tail.reset(new Node);
    Node head;
    head.next = tail;
    head.peer = &head;
    const auto write = [&] {
        MemoryOut out;
        out.stream.write_object_ref(&head);
        out.stream.write_object_ref(tail.get());
        return out.bytes();
    };
    EXPECT_FALSE(tarvo::io::stream_trace_on());
    const std::string untraced = write();
    tarvo::test::LogCapture log;
    EXPECT_TRUE(tarvo::io::stream_trace_on());
    EXPECT_EQ(write(), untraced);
    EXPECT_EQ(log.traces().size(), 8u);
}

// Past the writer's handle table growing several times, every object written
// again is a back reference carrying the handle it was first given.
TEST(StreamGolden, BackReferencesKeepTheirHandlesAsTheTableGrows) {
    std::vector<Node> nodes(300);
    MemoryOut out;
    for (const Node& node : nodes)
        out.stream.write_object_ref(&node);
    const size_t first_pass = out.bytes().size();
    Bytes again;
    for (size_t i = nodes.size(); i-- > 0;) {
        out.stream.write_object_ref(&nodes[i]);
        again.i32(int32_t(i) + 2);
    }
    EXPECT_EQ(out.bytes().substr(first_pass), again.data);
}

TEST(StreamGolden, TracesEscapeAngleBracketsOfClassNames) {
    tarvo::test::LogCapture log;
    Node node;
    MemoryOut out;
    out.stream.write_object_ref(&node, "class tarvo::Box<class std::vector<int> >");
    EXPECT_EQ(log.traces().front(), "<object tag=\"class tarvo::Box&lt;class std::vector&lt;int&gt; &gt;\">");
    EXPECT_EQ(log.traces().back(), "</object>");
}

TEST(StreamGolden, Containers) {
    Holder h;
    h.names = {"x", "yz"};
    h.tags = {"b", "a"};
    h.scores = {{"k", 3}};
    h.weights = {1.5f};
    h.flag = true;
    auto shared = std::make_shared<Node>();
    h.shared = {{4, shared}, {9, shared}};
    MemoryOut out;
    out.stream.write_object_ref(&h);

    Bytes body;
    body.i32(0);                                      // version
    body.i32(0);                                      // no nodes
    body.i32(2).str("x").str("yz");                   // list
    body.i32(2).str("a").str("b");                    // set, in order
    body.i32(1).str("k").i32(3);                      // map of string to int
    body.i32(2).i32(4).i32(3).new_factory(node_name); // map of int to shared node: first the node...
    lone_node_body(body, 0, u"");
    body.i32(4).new_factory("long").i32(4).i32(0); // ...and its block,
    body.i32(9).i32(3).i32(4);                     // then the same shared node again
    body.i32(1).f32(1.5f);                         // floats
    body.u8(1);                                    // bool
    Bytes expected;
    expected.i32(2).new_factory("class tarvo::test::Holder").i32(int32_t(body.data.size())).raw(body.data);
    EXPECT_EQ(out.bytes(), expected.data);
}

TEST(StreamGolden, LegacyFactoryReferences) {
    tarvo::io::Registry1 legacy;
    Node a, b;
    MemoryOut out;
    out.stream.set_registry(&legacy);
    out.stream.set_flags(0); // legacy streams carry no sizes
    out.stream.write_object_ref(&a);
    out.stream.write_object_ref(&b);

    const Bytes body = Bytes().i32(0).i32(0).wstr(u"").i32(0).i32(0).i32(0);
    EXPECT_EQ(out.bytes(), Bytes().i32(2).str(node_name).raw(body.data).i32(3).i32(0).i32(1).raw(body.data).data);
}

TEST(StreamGolden, FinishStartsHandlesAndNamesAgain) {
    Node a;
    MemoryOut out;
    out.stream.write_object_ref(&a);
    const std::string first = out.bytes();
    out.stream.finish();
    out.stream.write_object_ref(&a);
    EXPECT_EQ(out.bytes(), first + first);
}

TEST(StreamGolden, AnonymousValuesNameTheirFactoryEveryTime) {
    const int32_t value = 12;
    MemoryOut out;
    out.stream.write_value_object(&value, 4, "long", true);
    out.stream.write_value_object(&value, 4, "long", true);
    EXPECT_EQ(out.bytes(), Bytes().i32(1).new_factory("long").i32(4).i32(12).i32(1).i32(1).i32(4).i32(12).data);
}

} // namespace
