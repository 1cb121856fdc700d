// The GUI layer's XML files: a 500 KB document loaded into its node tree and
// saved (goals 50 ms and 30 ms), and a properties file of 40,000 properties
// loaded and saved (goal 150 ms each). Reference rows: the framework parser
// alone and expat over the same file, keeping what each keeps (a tree of nodes
// for the load, a record of each element for the parser); the load and the
// parser rows give their ratio to expat.
#include <benchmark/benchmark.h>

#include <string>

#include "kavo/resources/xml_parser.h"
#include "support/expat_records.h"
#include "support/ratio.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "tarvo/properties/properties.h"
#include "vexlo/properties/vexlo_property_manager.h"
#include "vexlo/xml/xml_node_reader.h"

namespace {

// A data document of about 500 KB: items with attributes and a text each.
const std::string& DocumentBytes() {
    static const std::string text = [] {
        std::string out = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n\r\n<items>\r\n";
        for (int i = 0; out.size() < 500 * 1024; ++i) {
            out += "  <item\r\n    name=\"item_" + std::to_string(i) + "\"\r\n    price=\"" + std::to_string(i * 7) +
                   "\"\r\n    image=\"images\\items\\item_" + std::to_string(i) + "\"\r\n  >\r\n";
            out += "    <effect kind=\"grow\" amount=\"1.5\"/>\r\n    A plain description &amp; more\r\n  </item>\r\n";
        }
        out += "</items>";
        return out;
    }();
    return text;
}

struct DocumentFile {
    DocumentFile() { write_raw(dir / "doc.xml", DocumentBytes()); }
    TempDir dir;
};

const DocumentFile& SharedDocumentFile() {
    static const DocumentFile file;
    return file;
}

// Expat over the file's bytes, read from the file as the readers read it, into a tree of nodes; the number of
// nodes, or -1 when expat rejects the bytes.
int ExpatLoad(const std::string& path) {
    // Expat knows no Windows-1251; one byte per character reads the same markup.
    int count = 0;
    return bench::ExpatTree(read_raw(path), "ISO-8859-1", count) ? count : -1;
}

// Expat over the file's bytes into one record per element, as the framework parser fills its element; false
// when it rejects them.
bool ExpatParse(const std::string& path, Kavo::XMLElement& record) {
    bench::ExpatCounts counts;
    return bench::ExpatRecords(read_raw(path), "ISO-8859-1", record, counts);
}

int CountNodes(const tarvo::vexlo::xml::NodeList& nodes) {
    int count = 0;
    for (const auto& node : nodes)
        count += 1 + CountNodes(node->children);
    return count;
}

size_t LoadDocument(const std::string& path) {
    tarvo::vexlo::xml::XmlNodeReader document(path);
    return document.nodes().size();
}

int ParseDocument(const std::string& path, Kavo::XMLElement& element) {
    Kavo::XMLParser parser;
    parser.OpenFile(path);
    int count = 0;
    while (parser.NextElement(&element))
        ++count;
    return count;
}

void BM_XmlDocumentLoad(benchmark::State& state) {
    const std::string path = SharedDocumentFile().dir / "doc.xml";
    if (ExpatLoad(path) != CountNodes(tarvo::vexlo::xml::XmlNodeReader(path).nodes())) {
        state.SkipWithError("expat and the document found different nodes");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadDocument(path));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DocumentBytes().size()));
    bench::ReportRatio(
        state, 1, [&] { benchmark::DoNotOptimize(LoadDocument(path)); },
        [&] { benchmark::DoNotOptimize(ExpatLoad(path)); }, bench::AtMostSeconds(50e-3));
}
BENCHMARK(BM_XmlDocumentLoad)->Unit(benchmark::kMillisecond);

void BM_XmlDocumentSave(benchmark::State& state) {
    const tarvo::vexlo::xml::XmlNodeReader document(SharedDocumentFile().dir / "doc.xml");
    TempDir out;
    for (auto _ : state)
        benchmark::DoNotOptimize(document.save(out / "saved.xml"));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DocumentBytes().size()));
    bench::ReportGoal(state, 30e-3);
}
BENCHMARK(BM_XmlDocumentSave)->Unit(benchmark::kMillisecond);

// Reference row: the framework parser alone over the same file, with its ratio to expat.
void BM_XmlDocumentReferenceParser(benchmark::State& state) {
    const std::string path = SharedDocumentFile().dir / "doc.xml";
    Kavo::XMLElement element, record;
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseDocument(path, element));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DocumentBytes().size()));
    bench::ReportRatio(
        state, 1, [&] { benchmark::DoNotOptimize(ParseDocument(path, element)); },
        [&] { benchmark::DoNotOptimize(ExpatParse(path, record)); });
}
BENCHMARK(BM_XmlDocumentReferenceParser)->Unit(benchmark::kMillisecond);

// Reference row: expat over the same file into a tree of nodes.
void BM_XmlDocumentLoad_Reference_Expat(benchmark::State& state) {
    const std::string path = SharedDocumentFile().dir / "doc.xml";
    for (auto _ : state)
        if (ExpatLoad(path) < 0)
            state.SkipWithError("expat rejected the document");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DocumentBytes().size()));
}
BENCHMARK(BM_XmlDocumentLoad_Reference_Expat)->Unit(benchmark::kMillisecond);

// 4,000 sets of ten properties under 40 screens.
struct PropertiesFile {
    PropertiesFile() {
        tarvo::vexlo::VexloPropertyManager manager;
        for (int set = 0; set < 4000; ++set) {
            tarvo::properties::Properties* properties = manager.create_properties(
                "root/screen_" + std::to_string(set % 40) + "/control_" + std::to_string(set));
            for (int i = 0; i < 10; ++i)
                properties->add(std::make_shared<tarvo::properties::Property>(
                    "value_" + std::to_string(i), std::to_string(set) + "; " + std::to_string(i)));
        }
        manager.save(dir / "properties.xml");
        manager.set_changed(false);
    }
    TempDir dir;
};

const PropertiesFile& SharedPropertiesFile() {
    static const PropertiesFile file;
    return file;
}

void BM_PropertiesXmlLoad(benchmark::State& state) {
    const std::string path = SharedPropertiesFile().dir / "properties.xml";
    for (auto _ : state) {
        tarvo::vexlo::VexloPropertyManager manager;
        manager.open(path);
        benchmark::DoNotOptimize(manager.sets().size());
    }
    bench::ReportGoal(state, 150e-3);
}
BENCHMARK(BM_PropertiesXmlLoad)->Unit(benchmark::kMillisecond);

void BM_PropertiesXmlSave(benchmark::State& state) {
    tarvo::vexlo::VexloPropertyManager manager;
    manager.open(SharedPropertiesFile().dir / "properties.xml");
    TempDir out;
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.save(out / "properties.xml"));
    manager.set_changed(false);
    bench::ReportGoal(state, 150e-3);
}
BENCHMARK(BM_PropertiesXmlSave)->Unit(benchmark::kMillisecond);

} // namespace
