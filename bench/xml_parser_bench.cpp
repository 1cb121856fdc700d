// The XML parser over a generated 1 MB document, with expat parsing the same
// bytes as the reference row.
#include "kavo/resources/xml_parser.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <string>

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

// Reference: expat over the same bytes, counting elements and text runs.
int ExpatParseAll(const std::string& text) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    int count = 0;
    XML_SetUserData(parser, &count);
    XML_SetElementHandler(
        parser, [](void* data, const XML_Char*, const XML_Char**) { ++*static_cast<int*>(data); },
        [](void* data, const XML_Char*) { ++*static_cast<int*>(data); });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char*, int) { ++*static_cast<int*>(data); });
    const bool ok = XML_Parse(parser, text.data(), int(text.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok ? count : -1;
}

void BM_XMLParser(benchmark::State& state) {
    const std::string& text = Document();
    Kavo::XMLElement element;
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseAll(text, element));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    bench::ReportRatio(
        state, 1, [&] { benchmark::DoNotOptimize(ParseAll(text, element)); },
        [&] { benchmark::DoNotOptimize(ExpatParseAll(text)); });
}
BENCHMARK(BM_XMLParser)->Unit(benchmark::kMillisecond);

void BM_XMLParserReferenceExpat(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state)
        if (ExpatParseAll(text) < 0)
            state.SkipWithError("expat rejected the document");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_XMLParserReferenceExpat)->Unit(benchmark::kMillisecond);

} // namespace
