// Reading object streams: round trips, legacy streams and every failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "tarvo/io/failure.h"
#include "tarvo/io/registry1.h"
#include "tarvo/stream_bytes.h"
#include "tarvo/stream_test_classes.h"

namespace {

using tarvo::Ptr;
using tarvo::io::IStream;
using tarvo::io::Stream;
using tarvo::test::Bytes;
using tarvo::test::Holder;
using tarvo::test::LogCapture;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;
using tarvo::test::Node;

constexpr const char* read_node_class = "class tarvo::test::Node";

// Builds one node reference without links, as the writer would. A later use names identifier 1,
// which is right only if the node class was the first factory named; an unsized body leaves out
// the size word, as streams without the sized flag need.
Bytes lone_node(int32_t handle, bool first_use = true, bool sized = true) {
    Bytes b;
    b.i32(handle);
    if (first_use)
        b.new_factory(read_node_class);
    else
        b.i32(1);
    if (sized)
        b.i32(24);
    // Six zero words, 24 bytes: version, value, empty label, the link's object and block, and the
    // peer.
    return b.i32(0).i32(0).i32(0).i32(0).i32(0).i32(0);
}

class StreamRead : public testing::Test {
protected:
    // Many tests read objects into plain pointers or drop them at once; they are freed here.
    void TearDown() override { tarvo::test::free_live_objects(); }
    LogCapture log;
};

TEST_F(StreamRead, GraphRoundTripKeepsSharingAndSelfReferences) {
    {
        Holder holder;
        Ptr<Node> tail;
        tail.reset(new Node);
        tail->value = 2;
        tail->label = L"t\x20AC";
        Ptr<Node> head;
        head.reset(new Node);
        head->value = 1;
        head->next = tail;
        // The peer is a plain pointer and adds no owner, so this loop does not keep the head
        // alive.
        head->peer = head.get(); // refers back to itself
        tail->peer = head.get();
        // The head appears twice, so the second entry has to come back as the same object and
        // block, not as a copy.
        holder.nodes = {head, tail, head};
        auto shared = std::make_shared<Node>();
        shared->value = 3;
        holder.shared = {{1, shared}, {2, shared}};
        holder.names = {"a", "b"};
        holder.tags = {"x"};
        holder.scores = {{"s", -4}};
        holder.weights = {0.25f, -2.0f};
        holder.flag = true;

        MemoryOut out;
        out.stream.write_header();
        out.stream.write_object_ref(&holder);
        out.stream.finish();

        MemoryIn in(out.bytes());
        in.stream.read_header();
        // The holder comes back as a plain pointer; nothing else owns it until the delete below.
        auto* read = in.stream.read_object_as<Holder>();
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->nodes.size(), 3u);
        Node* h = read->nodes[0].get();
        EXPECT_EQ(h, read->nodes[2].get());
        EXPECT_EQ(h->next.get(), read->nodes[1].get());
        // The peer is resolved while the head's own body is still being read, so the object must
        // be known by its handle before its body is complete.
        EXPECT_EQ(h->peer, h);
        EXPECT_EQ(read->nodes[1]->peer, h);
        EXPECT_EQ(read->nodes[1]->label, L"t\x20AC");
        // Owners after reading: the head by two vector entries, the tail by a
        // vector entry and the head's link.
        EXPECT_EQ(read->nodes[0].refs(), read->nodes[2].refs());
        EXPECT_EQ(read->nodes[0].refs()->use_count, 2);
        EXPECT_EQ(read->nodes[0].refs()->weak_count, 2);
        EXPECT_EQ(read->nodes[1].refs()->use_count, 2);
        EXPECT_EQ(read->names, holder.names);
        EXPECT_EQ(read->tags, holder.tags);
        EXPECT_EQ(read->scores, holder.scores);
        EXPECT_EQ(read->weights, holder.weights);
        EXPECT_TRUE(read->flag);
        ASSERT_EQ(read->shared.size(), 2u);
        EXPECT_EQ(read->shared[1], read->shared[2]);
        EXPECT_EQ(read->shared[1]->value, 3);

        // After the stream finishes, the shared node belongs to its shared pointers alone.
        in.stream.finish();
        std::shared_ptr<Node> survivor = read->shared[1];
        // Three owners: the two map entries and the survivor.
        EXPECT_EQ(survivor.use_count(), 3);
        // Deleting the holder releases its nodes and both map entries, which leaves the survivor
        // as the single owner.
        delete read;
        EXPECT_EQ(survivor.use_count(), 1);
        EXPECT_EQ(survivor->value, 3);
    }
    // Checked after the scope ends, so the written graph, the read graph and the survivor must all
    // be gone.
    EXPECT_TRUE(tarvo::test::Tracked::live().empty());
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(StreamRead, LegacyStreamsReadFromTheFirstByte) {
    // No header, the legacy factory reference (length and name, later 0 and
    // the identifier) and no sizes.
    const Bytes body = Bytes().i32(0).i32(6).wstr(u"").i32(0).i32(0).i32(0);
    // Handle 2 names the class by length and text, handle 3 uses 0 and identifier 1 for the same
    // class, and the closing 2 is a back reference to the first node.
    const Bytes bytes = Bytes().i32(2).str(read_node_class).raw(body.data).i32(3).i32(0).i32(1).raw(body.data).i32(2);
    MemoryIn in(bytes.data);
    // Finding no magic, read_header consumes nothing, drops the sized flag and switches to the
    // legacy registry, so the first object read starts at byte 0.
    in.stream.read_header();
    EXPECT_EQ(in.stream.state(), 0u);
    EXPECT_EQ(in.stream.flags() & Stream::flag_sized, 0u);
    EXPECT_NE(dynamic_cast<tarvo::io::Registry1*>(&in.stream.registry()), nullptr);
    Node* a = in.stream.read_object_as<Node>();
    Node* b = in.stream.read_object_as<Node>();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->value, 6);
    // Handle 2 again must give the very same object, not a third node.
    EXPECT_EQ(in.stream.read_object_as<Node>(), a);
    EXPECT_TRUE(in.stream.good());
}

TEST_F(StreamRead, ShortFilesAreLegacyButTheBareMagicStartFails) {
    // Each input is shorter than the 17-byte magic; the last stops one byte before its end. All
    // must be taken as legacy, with the position back at 0.
    for (const std::string& bytes : {std::string("ab"), std::string(""), std::string("tarvo::io::Strea")}) {
        MemoryIn in(bytes);
        EXPECT_NO_THROW(in.stream.read_header()) << bytes;
        EXPECT_EQ(in.stream.state(), 0u);
        EXPECT_EQ(in.stream.tell(), 0);
    }
    // Exactly the first four bytes of the magic and nothing more: this throws, although the
    // longer, 16-byte start above passes as legacy.
    MemoryIn in("tarv");
    EXPECT_THROW(in.stream.read_header(), tarvo::io::Failure);
    EXPECT_FALSE(in.stream.good());
}

TEST_F(StreamRead, HeaderFlagsDecideAboutSizes) {
    // The flags make 17, which lacks the sized bit, 2; hence the node is built without its size
    // word.
    MemoryIn in(Bytes().header(0 | 1 | 16).raw(lone_node(2, true, false).data).data);
    in.stream.read_header();
    // 17 without bit 0 leaves 16.
    EXPECT_EQ(in.stream.flags(), 16u); // bit 0 is never taken over
    EXPECT_NE(in.stream.read_object(), nullptr);
    EXPECT_TRUE(in.stream.good());
}

TEST_F(StreamRead, StringEdgeLengths) {
    // Lengths -1 and 0 both mean an empty string. The last entry is a wide string of 2 units,
    // which takes 4 bytes.
    MemoryIn in(Bytes().i32(-1).i32(0).str("ok").i32(2).raw(std::string("h\0i\0", 4)).data);
    // Both strings start out non-empty, so a read that left its target untouched would show.
    std::string s = "x";
    std::wstring w = L"x";
    in.stream.read_string(s);
    EXPECT_EQ(s, "");
    in.stream.read_string(s);
    EXPECT_EQ(s, "");
    // Two length words and no text: 4 + 4 = 8 bytes.
    EXPECT_EQ(in.stream.tell(), 8);
    in.stream.read_string(s);
    EXPECT_EQ(s, "ok");
    in.stream.read_wstring(w);
    EXPECT_EQ(w, L"hi");
}

TEST_F(StreamRead, ListMarkerCountsButSetsRefuseIt) {
    // -2 is a marker that the list reader skips to find the real count, 3, in the next word.
    const Bytes bytes = Bytes().i32(-2).i32(3).str("a").str("b").str("c");
    {
        MemoryIn in(bytes.data);
        std::list<std::string> list;
        tarvo::io::read_list(in.stream, list);
        EXPECT_EQ(list, (std::list<std::string>{"a", "b", "c"}));
        EXPECT_TRUE(in.stream.good());
    }
    MemoryIn in(bytes.data);
    std::set<std::string> set;
    // The set reader knows no marker, so it meets -2 as a count and refuses it before adding
    // anything.
    EXPECT_THROW(tarvo::io::read_set(in.stream, set), tarvo::io::Failure);
    EXPECT_TRUE(set.empty());
}

TEST_F(StreamRead, ElementReadersStopAtTheFailingElement) {
    // Five strings announced, the second cut short; a mask that lets failures pass.
    MemoryIn in(Bytes().i32(5).str("one").i32(10).raw("tw").data);
    // With mask 0 the failure does not throw, so the reader has to notice the bad state itself and
    // stop the loop.
    in.stream.set_exceptions(0);
    std::vector<std::string> v;
    tarvo::io::read_vector(in.stream, v);
    // The cut string is not added, not even with the two bytes that were there, and no empty
    // entries fill up the announced five.
    EXPECT_EQ(v, std::vector<std::string>{"one"});
    EXPECT_FALSE(in.stream.good());
}

TEST_F(StreamRead, NumbersAndTextsLongerThanOneBlockReadWhole) {
    // 3000 numbers take 12000 bytes. The values run from -5000000 to 18749081, so both signs occur
    // and a block read twice or left out would show.
    std::vector<int32_t> numbers(3000);
    for (size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = int32_t(i * 7919 - 5000000);
    const std::string text(10000, 'q');
    // 5000 units take 10000 bytes in the stream, whatever the size of wchar_t in memory.
    const std::wstring wide(5000, L'\u0416');
    Bytes bytes;
    bytes.i32(int32_t(numbers.size()));
    for (int32_t n : numbers)
        bytes.i32(n);
    bytes.str(text).i32(int32_t(wide.size()));
    for (size_t i = 0; i < wide.size(); ++i)
        bytes.raw(std::string("\x16\x04", 2));
    MemoryIn in(bytes.data);
    std::vector<int32_t> read_numbers;
    std::string read_text;
    std::wstring read_wide;
    tarvo::io::read_vector(in.stream, read_numbers);
    in.stream.read_string(read_text);
    in.stream.read_wstring(read_wide);
    EXPECT_EQ(read_numbers, numbers);
    EXPECT_EQ(read_text, text);
    EXPECT_EQ(read_wide, wide);
    EXPECT_TRUE(in.stream.good());
}

// A buffer over a string that shows at most three bytes of room or of data at a time, so that every
// scalar of four bytes meets an end of its area; it cannot tell positions.
class TrickleBuffer : public std::streambuf {
public:
    // Opens only the room for writing; the first read finds no data area and goes through
    // underflow.
    explicit TrickleBuffer(std::string bytes = {}) : bytes_(std::move(bytes)) { setp(room_, room_ + sizeof(room_)); }
    const std::string& bytes() {
        // Up to three bytes may still wait in the room; without this they would be missing from
        // the result.
        flush_room();
        return bytes_;
    }

protected:
    // Called when the room is full: its bytes move to the string and c goes into the emptied room,
    // so sputc does not come back here. Called with eof it only empties the room and returns
    // something other than eof, which means success.
    int_type overflow(int_type c) override {
        flush_room();
        return traits_type::eq_int_type(c, traits_type::eof()) ? traits_type::not_eof(c) : sputc(char(c));
    }
    // Shows the next piece of the string in place: 10 bytes come as 3, 3, 3 and 1, then eof.
    int_type underflow() override {
        if (read_at_ == bytes_.size())
            return traits_type::eof();
        const size_t n = std::min<size_t>(3, bytes_.size() - read_at_);
        // The area points into bytes_ itself, and appending could move the string's storage. A
        // buffer must therefore not be written to while it is being read; the test uses one buffer
        // for each direction.
        char* at = bytes_.data() + read_at_;
        setg(at, at, at + n);
        read_at_ += n;
        // Converts through the traits, so that a byte of 0xFF is not taken for eof.
        return traits_type::to_int_type(*at);
    }

private:
    // Appends what was put so far and sets the put position back to the start of the room, leaving
    // three free bytes again.
    void flush_room() {
        bytes_.append(pbase(), pptr());
        setp(room_, room_ + sizeof(room_));
    }
    std::string bytes_;
    char room_[3];
    size_t read_at_ = 0;
};

TEST_F(StreamRead, ScalarsAcrossTheEndsOfTheBuffersAreasKeepTheirBytes) {
    Holder holder;
    for (int32_t i = 0; i < 5; ++i) {
        Ptr<Node> node;
        node.reset(new Node);
        node->value = -1000 * i - 7;
        // Labels of 0 to 4 units take 0 to 8 bytes, so the fields behind them meet the three-byte
        // areas at different places.
        node->label = std::wstring(size_t(i), L'\u0416');
        if (i > 0)
            node->peer = holder.nodes[size_t(i) - 1].get();
        holder.nodes.push_back(node);
    }
    holder.weights = {0.5f, -3.25f};
    holder.flag = true;

    // The same stream into a string, without sizes, as the buffer that cannot tell positions writes it.
    MemoryOut whole;
    whole.stream.set_flags(Stream::default_flags & ~Stream::flag_sized);
    whole.stream.write_header();
    whole.stream.write_object_ref(&holder);
    TrickleBuffer trickle;
    {
        // No flags are set on this stream: on a buffer without positions it has to leave the sizes
        // out by itself for the bytes to match.
        tarvo::io::OStream out(&trickle);
        out.write_header();
        out.write_object_ref(&holder);
        ASSERT_TRUE(out.good());
    }
    ASSERT_EQ(trickle.bytes(), whole.bytes());

    TrickleBuffer source(whole.bytes());
    IStream in(&source);
    in.read_header();
    // Here the holder gets an owner, which frees it and its nodes at the end of the test.
    std::unique_ptr<Holder> read(in.read_object_as<Holder>());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->nodes.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(read->nodes[i]->value, holder.nodes[i]->value);
        EXPECT_EQ(read->nodes[i]->label, holder.nodes[i]->label);
        // The peers must lead to the nodes read back, not merely to nodes with equal values.
        EXPECT_EQ(read->nodes[i]->peer, i > 0 ? read->nodes[i - 1].get() : nullptr);
    }
    EXPECT_EQ(read->weights, holder.weights);
    EXPECT_TRUE(read->flag);
    EXPECT_TRUE(in.good());
}

TEST_F(StreamRead, NumbersStopAtTheFirstIncompleteOne) {
    // Five announced, two whole and half of the third.
    const Bytes bytes = Bytes().i32(5).i32(11).i32(-12).raw("ab");
    MemoryIn in(bytes.data);
    in.stream.set_exceptions(0);
    std::vector<int32_t> v;
    tarvo::io::read_vector(in.stream, v);
    // The half number is dropped, and the vector shrinks to two elements instead of keeping zeros
    // for the announced five.
    EXPECT_EQ(v, (std::vector<int32_t>{11, -12}));
    EXPECT_FALSE(in.stream.good());
}

TEST_F(StreamRead, UnknownClassesAreSkippedBySize) {
    const Bytes bytes = Bytes()
                            .header()
                            .i32(2)
                            .new_factory("class tarvo::test::Gone")
                            .i32(4)
                            .i32(99)
                            .raw(lone_node(3, false).data) // the next name's identifier stays in step
                            .i32(2);
    {
        MemoryIn in(bytes.data);
        in.stream.read_header();
        // The default mask includes state_incomplete, so a skipped object throws even though the
        // skip itself succeeded, as the two warnings show.
        EXPECT_THROW(in.stream.read_object(), tarvo::io::Failure);
        EXPECT_EQ(log.entries(),
                  (std::vector<std::string>{"tarvo.io|warning|`class tarvo::test::Gone' factory not found.",
                                            "tarvo.io|warning|Object skipped."}));
    }
    // Without state_incomplete in the mask the rest of the stream reads on.
    MemoryIn in(bytes.data);
    in.stream.read_header();
    // The mask names the states that throw. Leaving out state_incomplete turns a skipped object
    // into a null result.
    in.stream.set_exceptions(Stream::state_no_buffer | Stream::state_fail);
    EXPECT_EQ(in.stream.read_object(), nullptr);
    EXPECT_EQ(in.stream.state(), Stream::state_incomplete);
    // The known class has identifier 2 now, after the unknown one.
    MemoryIn in2(Bytes()
                     .header()
                     .i32(2)
                     .new_factory("class tarvo::test::Gone")
                     .i32(4)
                     .i32(99)
                     .i32(3)
                     .new_factory(read_node_class)
                     .i32(24)
                     .raw(std::string(24, '\0'))
                     .i32(4)
                     .i32(2)
                     .i32(24)
                     .raw(std::string(24, '\0'))
                     .i32(2)
                     .data);
    in2.stream.read_header();
    in2.stream.set_exceptions(Stream::state_no_buffer | Stream::state_fail);
    EXPECT_EQ(in2.stream.read_object(), nullptr);
    EXPECT_NE(in2.stream.read_object_as<Node>(), nullptr);
    EXPECT_NE(in2.stream.read_object_as<Node>(), nullptr);
    // The stream ends after this 2. Had the skip not recorded the handle, the reader would look
    // for a factory reference, run out of bytes and throw.
    EXPECT_EQ(in2.stream.read_object(), nullptr); // a back reference to the skipped object
}

// A writer numbers objects 2, 3, 4, ...; a foreign stream may number them in
// any order, and its back references must find the same objects all the same.
TEST_F(StreamRead, BackReferencesResolveWhateverTheHandleOrder) {
    // The order goes up and down and includes the largest int32, so handles can be neither assumed
    // to ascend nor used directly as table positions.
    const int32_t handles[] = {9, 2, 0x7FFFFFFF, 3, 4};
    Bytes bytes;
    bytes.header();
    bool first = true;
    for (int32_t handle : handles) {
        // Only the first node spells out the class name; the others use identifier 1.
        bytes.raw(lone_node(handle, first).data);
        first = false;
    }
    // The back references come in reverse order, 4, 3, 0x7FFFFFFF, 2, 9, so that reading order
    // cannot stand in for a lookup.
    for (int i = 4; i >= 0; --i)
        bytes.i32(handles[i]);
    MemoryIn in(bytes.data);
    in.stream.read_header();
    std::vector<tarvo::io::Object*> read;
    for (size_t i = 0; i < std::size(handles); ++i) {
        read.push_back(in.stream.read_object());
        ASSERT_NE(read.back(), nullptr) << handles[i];
    }
    for (int i = 4; i >= 0; --i)
        EXPECT_EQ(in.stream.read_object(), read[size_t(i)]) << handles[i];
    EXPECT_TRUE(in.stream.good());
}

struct FailureCase {
    const char* name;
    // A std::string, since the bytes contain zeros that would end a C string.
    std::string bytes;
    // Runs after read_header on the same stream, with the default exception mask.
    std::function<void(IStream&)> read;
    const char* message_start; // of the exception's text
    // Looked for anywhere in the last entry. It is kept apart from the exception's text because
    // the two can differ: for a bad identifier the exception ends in "at this time", the log in
    // "at the time".
    const char* entry;         // the log entry expected, or null
};

void read_one_object(IStream& s) { s.read_object(); }

// A header, handle 2 and a first factory reference with a name of n letters. No size word follows,
// so a caller that wants the object skipped has to append one.
std::string big_name(size_t n) { return Bytes().header().i32(2).i32(0).i32(int32_t(n)).raw(std::string(n, 'x')).data; }

TEST_F(StreamRead, FailuresGiveTheirTextAndException) {
    // A node body takes 24 bytes: announced as 26 it loads less than it must, announced as 20 it
    // loads more. Cases without a header pass read_header as legacy streams with nothing consumed,
    // so their reader starts at the first word.
    const FailureCase cases[] = {
        {"short read", Bytes().header().i32(2).new_factory(read_node_class).i32(24).i32(0).data, read_one_object,
         "i/o error ('class std::", nullptr},
        {"flags word cut short", Bytes().raw("tarvo::io::Stream").raw("\2\0").data, [](IStream&) {}, "i/o error",
         nullptr},
        {"object reads less than its size",
         Bytes().header().i32(2).new_factory(read_node_class).i32(26).raw(std::string(26, '\0')).data, read_one_object,
         "i/o error", "|error|Object: class tarvo::test::Node - loaded less than must"},
        {"object reads more than its size",
         Bytes().header().i32(2).new_factory(read_node_class).i32(20).raw(std::string(24, '\0')).data, read_one_object,
         "i/o error", "|error|Object: class tarvo::test::Node - loaded more than must"},
        {"skipping without sizes", Bytes().header(0).i32(2).new_factory("class Gone").i32(0).data, read_one_object,
         "i/o error", "tarvo.io|error|Failed to skip object."},
        {"skipping an unsized object", Bytes().header().i32(2).new_factory("class Gone").i32(-1).data, read_one_object,
         "i/o error", "tarvo.io|error|Data length is not available for skipping."},
        {"skipping past the end", Bytes().header().i32(2).new_factory("class Gone").i32(50).data, read_one_object,
         "i/o error", "tarvo.io|error|Seek failed while skipping data."},
        {"name length 0", Bytes().header().i32(2).i32(0).i32(0).data, read_one_object,
         "Invalid factory name length (0). ('class std::", "tarvo.io|error|Invalid factory name length (0)."},
        {"negative name length", Bytes().header().i32(2).i32(0).i32(-3).data, read_one_object,
         "Invalid factory name length (-3).", "tarvo.io|error|Invalid factory name length (-3)."},
        {"name length 4097", big_name(4097), read_one_object, "Invalid factory name length (4097).",
         "tarvo.io|error|Invalid factory name length (4097)."},
        {"identifier out of range", Bytes().header().i32(2).i32(5).data, read_one_object,
         "Invalid factory id (5) while loading object. There are 0 factories loaded at this time.",
         "tarvo.io|error|Invalid factory id (5) while loading object. There are 0 factories loaded at the time."},
        {"negative identifier", Bytes().header().i32(2).i32(-1).data, read_one_object, "Invalid factory id (-1)",
         "tarvo.io|error|Invalid factory id (-1) while loading object. There are 0 factories loaded at the time."},
        {"legacy identifier 0", Bytes().i32(2).i32(0).i32(0).data, read_one_object, "Invalid factory id (0)",
         "tarvo.io|error|Invalid factory id (0) while loading object. There are 0 factories loaded at the time."},
        {"negative count", Bytes().i32(-3).data,
         [](IStream& s) {
             std::vector<int32_t> v;
             tarvo::io::read_vector(s, v);
         },
         "Invalid element count (-3).", nullptr},
        {"negative count after the marker", Bytes().i32(-2).i32(-2).data,
         [](IStream& s) {
             // The first -2 is the marker; the second stands where the count belongs and is
             // refused as negative, not taken as another marker.
             std::list<int32_t> l;
             tarvo::io::read_list(s, l);
         },
         "Invalid element count (-2).", nullptr},
        {"negative map count", Bytes().i32(-1).data,
         [](IStream& s) {
             std::map<int32_t, int32_t> m;
             tarvo::io::read_map(s, m);
         },
         "Invalid element count (-1).", nullptr},
        {"string length below -1", Bytes().i32(-2).data,
         [](IStream& s) {
             // -1 still means an empty string; -2 is the first length refused.
             std::string text;
             s.read_string(text);
         },
         "Invalid string length (-2).", nullptr},
        {"string longer than the stream", Bytes().i32(0x7fffffff).raw("abc").data,
         [](IStream& s) {
             // The length announces almost 4 GiB of units but three bytes follow, so the read has
             // to fail on the missing data.
             std::wstring text;
             s.read_wstring(text);
         },
         "i/o error", nullptr},
        {"object of another class", Bytes().header().raw(lone_node(2).data).data,
         [](IStream& s) { s.read_object_as<Holder>(); }, "Object of another class than expected.", nullptr},
        {"counted pointer to another class", Bytes().header().raw(lone_node(2).data).data,
         [](IStream& s) {
             // No block follows the node. The message about the class, not an i/o error, shows
             // that the class is checked before the block is read.
             Ptr<Holder> p;
             tarvo::io::read_ptr(s, p);
         },
         "Counted pointer to an object of another class.", nullptr},
        {"counter block of another size",
         Bytes().header().raw(lone_node(2).data).i32(3).new_factory("long").i32(8).i32(0).i32(0).data,
         [](IStream& s) {
             // The block's value must be 4 bytes; 8 is refused even though all 8 are there.
             Ptr<Node> p;
             tarvo::io::read_ptr(s, p);
         },
         "Invalid value size (8).", nullptr},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the last entry is checked, so one left by an earlier case could pass for this
        // one's.
        log.entries().clear();
        MemoryIn in(c.bytes);
        try {
            // Inside the try, because the case with the cut flags word already throws here.
            in.stream.read_header();
            c.read(in.stream);
            ADD_FAILURE() << "no exception";
        } catch (const tarvo::io::Failure& e) {
            // Only the start is compared, since the stream's name follows the message.
            EXPECT_EQ(std::string(e.what()).rfind(c.message_start, 0), 0u) << e.what();
        }
        EXPECT_FALSE(in.stream.good());
        if (c.entry) {
            // Stops before back() is called on an empty vector.
            ASSERT_FALSE(log.entries().empty());
            EXPECT_NE(log.entries().back().find(c.entry), std::string::npos) << log.entries().back();
        }
    }
}

TEST_F(StreamRead, ObjectsReadAsTheirOwnClassOrABaseOfIt) {
    const std::string bytes = Bytes().header().raw(lone_node(2).data).data;
    // Two streams over the same bytes, since reading an object uses it up.
    MemoryIn exact(bytes), base(bytes);
    exact.stream.read_header();
    base.stream.read_header();
    EXPECT_NE(exact.stream.read_object_as<Node>(), nullptr);
    tarvo::test::Tracked* tracked = base.stream.read_object_as<tarvo::test::Tracked>();
    // Asking for the base class must still give the whole Node, not a bare Tracked.
    EXPECT_NE(dynamic_cast<Node*>(tracked), nullptr);
    EXPECT_TRUE(exact.stream.good());
    EXPECT_TRUE(base.stream.good());
}

TEST_F(StreamRead, LongestFactoryNameIsRead) {
    // 4096 is the longest name accepted; the failure table shows 4097 refused. The appended 0 is
    // the size, so skipping this unknown class moves over no bytes.
    MemoryIn in(big_name(4096) + Bytes().i32(0).data);
    in.stream.read_header();
    in.stream.set_exceptions(Stream::state_no_buffer | Stream::state_fail);
    EXPECT_EQ(in.stream.read_object(), nullptr);
    EXPECT_EQ(log.entries().back(), "tarvo.io|warning|Object skipped.");
}

TEST_F(StreamRead, NamedStreamsAppearInFailures) {
    // A stream without a buffer: the read fails before there is any data, and the name set is all
    // that the message can give.
    IStream unbuffered;
    unbuffered.set_name("slots.dat");
    int32_t v;
    try {
        unbuffered.read_int32(v);
        FAIL();
    } catch (const tarvo::io::Failure& e) {
        EXPECT_STREQ(e.what(), "i/o error ('slots.dat')");
    }
    // Both bits are set: the missing buffer and the failed read.
    EXPECT_EQ(unbuffered.state(), Stream::state_no_buffer | Stream::state_fail);

    // A plain buffer goes by its literal class name, the same with every compiler.
    MemoryIn empty("");
    // The name is not used here, since the stream has a buffer whose class goes into the message.
    empty.stream.set_name("ignored");
    try {
        empty.stream.read_int32(v);
        FAIL();
    } catch (const tarvo::io::Failure& e) {
        EXPECT_STREQ(e.what(), "i/o error ('class std::basic_stringbuf<char,struct std::char_traits<char>,class "
                               "std::allocator<char> >')");
    }
}

} // namespace
