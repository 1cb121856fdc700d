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
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/io/ptr_io.h"
#include "tarvo/stream_test_classes.h"

namespace {

constexpr int object_count = 10000;

// Each node links to the one before it and refers to one further back, so
// the graph is shared but shallow.
tarvo::test::Holder make_graph() {
    tarvo::test::Holder holder;
    holder.nodes.reserve(object_count);
    for (int i = 0; i < object_count; ++i) {
        tarvo::Ptr<tarvo::test::Node> node;
        node.reset(new tarvo::test::Node);
        node->value = i;
        node->label = L"node";
        if (i > 0)
            node->next = holder.nodes[i - 1];
        if (i > 1)
            node->peer = holder.nodes[i / 2].get();
        holder.nodes.push_back(node);
    }
    return holder;
}

size_t WriteRead(const tarvo::test::Holder& graph) {
    std::stringbuf buffer;
    {
        tarvo::io::OStream out(&buffer);
        out.write_header();
        out.write_object_ref(&graph);
    }
    tarvo::io::IStream in(&buffer);
    in.read_header();
    std::unique_ptr<tarvo::test::Holder> read(in.read_object_as<tarvo::test::Holder>());
    return read->nodes.size();
}

struct BoostNode {
    int32_t value = 0;
    std::wstring label;
    std::shared_ptr<BoostNode> next;
    BoostNode* peer = nullptr;

    template <class Archive>
    void serialize(Archive& archive, unsigned) {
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
    const tarvo::test::Holder graph = make_graph();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteRead(graph));
    state.SetItemsProcessed(state.iterations() * object_count);
    const BoostGraph boost_graph = make_boost_graph();
    bench::ReportRatio(
        state, 1, [&] { benchmark::DoNotOptimize(WriteRead(graph)); },
        [&] { benchmark::DoNotOptimize(BoostWriteRead(boost_graph)); });
}
BENCHMARK(ObjectStreamWriteRead)->Unit(benchmark::kMillisecond);

void BoostBinaryWriteRead(benchmark::State& state) {
    const BoostGraph graph = make_boost_graph();
    for (auto _ : state)
        benchmark::DoNotOptimize(BoostWriteRead(graph));
    state.SetItemsProcessed(state.iterations() * object_count);
}
BENCHMARK(BoostBinaryWriteRead)->Unit(benchmark::kMillisecond);

} // namespace
