// Writing and reading back 10,000 small linked objects through an object
// stream, beside the same graph through Boost.Serialization's binary archive.
#include <benchmark/benchmark.h>

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/ratio.h"
#include "tarvo/factory.h"
#include "tarvo/io/containers.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/object.h"
#include "tarvo/io/ostream.h"
#include "tarvo/io/ptr_io.h"
#include "tarvo/ptr.h"

namespace {

constexpr int object_count = 10000;

// The benchmark's own saved classes, with the fields of the Boost node below and nothing more: the
// tests' saved classes keep a registry of every object they make, which would be timed here too.
class Node : public tarvo::io::Object {
public:
    static constexpr const char* class_name = "class bench::Node";

    int32_t value = 0;
    std::wstring label;
    tarvo::Ptr<Node> next; // owning, shared between nodes
    Node* peer = nullptr;  // plain reference, not owned

    const char* type_name() const override { return class_name; }

    // The order of these calls is the format: read must take the fields back in the same order.
    // The owning link goes out through write_ptr and the plain one through write_object_ref, and
    // read pairs each with its counterpart.
    void write(tarvo::io::OStream& stream) const override {
        stream.write_int32(0); // version
        stream.write_int32(value);
        stream.write_wstring(label);
        tarvo::io::write_ptr(stream, next);
        stream.write_object_ref(peer);
    }

    void read(tarvo::io::IStream& stream) override {
        int32_t version = 0;
        stream.read_int32(version);
        stream.read_int32(value);
        stream.read_wstring(label);
        tarvo::io::read_ptr(stream, next);
        peer = stream.read_object_as<Node>();
    }
};

// The root object of the stream. Its vector owns every node, which keeps the plain peer pointers
// between them valid.
class Graph : public tarvo::io::Object {
public:
    static constexpr const char* class_name = "class bench::Graph";

    std::vector<tarvo::Ptr<Node>> nodes;

    const char* type_name() const override { return class_name; }

    void write(tarvo::io::OStream& stream) const override {
        stream.write_int32(0); // version
        tarvo::io::write_container(
            stream, nodes, [](tarvo::io::OStream& s, const tarvo::Ptr<Node>& p) { tarvo::io::write_ptr(s, p); });
    }

    void read(tarvo::io::IStream& stream) override {
        int32_t version = 0;
        stream.read_int32(version);
        tarvo::io::read_vector(stream, nodes,
                               [](tarvo::io::IStream& s, tarvo::Ptr<Node>& p) { tarvo::io::read_ptr(s, p); });
    }
};

// At namespace scope, both factories exist before a benchmark runs and last until the program
// ends; no code below uses them by name.
tarvo::Factory<Node> node_factory;
tarvo::Factory<Graph> graph_factory;

// Each node links to the one before it and refers to one further back, so
// the graph is shared but shallow.
Graph make_graph() {
    Graph holder;
    holder.nodes.reserve(object_count);
    for (int i = 0; i < object_count; ++i) {
        tarvo::Ptr<Node> node;
        node.reset(new Node);
        node->value = i;
        node->label = L"node";
        // Links point backwards: node 9 gets node 8 as next and node 4 as peer. Node 0 has
        // neither, and node 1 has only a next.
        if (i > 0)
            node->next = holder.nodes[i - 1];
        if (i > 1)
            node->peer = holder.nodes[i / 2].get();
        holder.nodes.push_back(node);
    }
    // Peers point at the nodes themselves, not into the vector, so they stay valid when the graph
    // is handed out.
    return holder;
}

// One full round trip through memory. The time includes destroying the graph read back, which the
// unique_ptr frees on return. The size is returned so that callers have a result to keep from
// being optimised away.
size_t WriteRead(const Graph& graph) {
    std::stringbuf buffer;
    {
        tarvo::io::OStream out(&buffer);
        out.write_header();
        out.write_object_ref(&graph);
    }
    // Reading starts on the same buffer once the writer has gone out of scope, and takes the
    // header before the object, as they were written.
    tarvo::io::IStream in(&buffer);
    in.read_header();
    std::unique_ptr<Graph> read(in.read_object_as<Graph>());
    return read->nodes.size();
}

struct BoostNode {
    int32_t value = 0;
    std::wstring label;
    std::shared_ptr<BoostNode> next;
    BoostNode* peer = nullptr;

    template <class Archive>
    void serialize(Archive& archive, unsigned) {
        // On a saving archive & writes and on a loading archive it reads, so this one line sets
        // the field order for both directions.
        archive& value& label& next& peer;
    }
};

using BoostGraph = std::vector<std::shared_ptr<BoostNode>>;

BoostGraph make_boost_graph() {
    BoostGraph graph;
    graph.reserve(object_count);
    for (int i = 0; i < object_count; ++i) {
        auto node = std::make_shared<BoostNode>();
        node->value = i;
        node->label = L"node";
        // The same links as in make_graph. Boost tracks objects saved through pointers, and both
        // targets of node i are earlier elements of the vector, so they are already saved when its
        // turn comes and saving does not recurse down the whole chain.
        if (i > 0)
            node->next = graph[i - 1];
        if (i > 1)
            node->peer = graph[i / 2].get();
        graph.push_back(node);
    }
    return graph;
}

size_t BoostWriteRead(const BoostGraph& graph) {
    std::stringstream bytes;
    {
        // The inner scope destroys the archive before reading begins, so whatever it writes on
        // closing is already in the stream.
        boost::archive::binary_oarchive out(bytes);
        out << graph;
    }
    BoostGraph read;
    boost::archive::binary_iarchive in(bytes);
    in >> read;
    return read.size();
}

// The ratio is to Boost.Serialization's binary archive, measured in the same run.
void ObjectStreamWriteRead(benchmark::State& state) {
    const Graph graph = make_graph();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteRead(graph));
    state.SetItemsProcessed(state.iterations() * object_count);
    const BoostGraph boost_graph = make_boost_graph();
    bench::ReportRatio(
        state, 1, [&] { benchmark::DoNotOptimize(WriteRead(graph)); },
        [&] { benchmark::DoNotOptimize(BoostWriteRead(boost_graph)); });
}
BENCHMARK(ObjectStreamWriteRead)->Unit(benchmark::kMillisecond);

void ObjectStreamReferenceBoostBinary(benchmark::State& state) {
    const BoostGraph graph = make_boost_graph();
    for (auto _ : state)
        benchmark::DoNotOptimize(BoostWriteRead(graph));
    // Items are nodes, as in the row above, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * object_count);
}
BENCHMARK(ObjectStreamReferenceBoostBinary)->Unit(benchmark::kMillisecond);

} // namespace
