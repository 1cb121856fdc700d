// The XML parser over a generated 1 MB document, with expat parsing the same
// bytes as the reference row, keeping each element's name, attributes and text
// as wide strings as the parser does.
#include "kavo/resources/xml_parser.h"

#include <benchmark/benchmark.h>

#include <string>

#include "support/expat_records.h"
#include "support/ratio.h"

namespace {

// A manifest-like UTF-8 document: groups of elements with attributes, text
// with entities, comments.
const std::string& Document() {
    static const std::string text = [] {
        std::string out = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
        for (int i = 0; out.size() < (1 << 20); ++i) {
            out += "  <group id=\"g" + std::to_string(i) + "\">\n";
            out += "    <!-- group " + std::to_string(i) + " -->\n";
            for (int j = 0; j < 8; ++j) {
                out += "    <item path=\"images/item_" + std::to_string(j) +
                       ".png\" rows=\"4\" cols=\"2\" "
                       "anim=\"loop\" perframedelay=\"5,10,15,20\"/>\n";
            }
            out += "    <text>Some words &amp; more words \xD0\x96 in   a    line</text>\n  </group>\n";
        }
        out += "</root>\n";
        return out;
    }();
    return text;
}

int ParseAll(const std::string& text, Kavo::XMLElement& element) {
    Kavo::XMLParser parser;
    parser.OpenBuffer(text, "bench.xml");
    int count = 0;
    while (parser.NextElement(&element))
        ++count;
    return count;
}

// The start tags the framework parser gives.
int CountStarts(const std::string& text, Kavo::XMLElement& element) {
    Kavo::XMLParser parser;
    parser.OpenBuffer(text, "bench.xml");
    int starts = 0;
    while (parser.NextElement(&element))
        starts += element.mKind == Kavo::XMLElement::KIND_START;
    return starts;
}

void BM_XMLParser(benchmark::State& state) {
    const std::string& text = Document();
    Kavo::XMLElement element, record;
    bench::ExpatCounts counts;
    if (!bench::ExpatRecords(text, nullptr, record, counts) || counts.elements != CountStarts(text, element)) {
        state.SkipWithError("expat and the parser found different elements");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseAll(text, element));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    bench::ReportRatio(
        state, 1, [&] { benchmark::DoNotOptimize(ParseAll(text, element)); },
        [&] { benchmark::DoNotOptimize(bench::ExpatRecords(text, nullptr, record, counts)); });
}
BENCHMARK(BM_XMLParser)->Unit(benchmark::kMillisecond);

// Reference: expat over the same bytes, keeping each element and text as the parser does.
void BM_XMLParserReferenceExpat(benchmark::State& state) {
    const std::string& text = Document();
    Kavo::XMLElement record;
    bench::ExpatCounts counts;
    for (auto _ : state)
        if (!bench::ExpatRecords(text, nullptr, record, counts))
            state.SkipWithError("expat rejected the document");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_XMLParserReferenceExpat)->Unit(benchmark::kMillisecond);

} // namespace
