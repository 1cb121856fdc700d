// Reads arbitrary bytes as an XML document, as a configuration file and as a
// skin file, then writes the document, looks paths up in it and writes the
// configuration.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "kavo/resources/xml_parser.h"
#include "vexlo/config/config.h"
#include "vexlo/resources/skin.h"
#include "vexlo/xml/xml_node_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every reader takes the bytes from memory and the configuration is written to memory: a file
    // written, opened, recovered and replaced per input would only repeat the same system calls
    // (the properties target reads its documents from files).
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string name = "fuzz.xml";

    tarvo::vexlo::xml::XmlNodeReader document;
    document.load_bytes(bytes, name);
    std::string written;
    for (const auto& node : document.nodes())
        tarvo::vexlo::xml::write_node(written, *node, 0, document.encoding);
    for (const auto& node : document.nodes()) {
        std::wstring value;
        tarvo::vexlo::xml::get_attribute(document, node->name, "x", value);
        for (const auto& child : node->children)
            tarvo::vexlo::xml::find_node(document, node->name + "/" + child->name);
    }

    // One parser at a time: each takes the text buffer the one before left on the thread.
    {
        Kavo::XMLParser parser;
        parser.OpenBuffer(bytes, name);
        tarvo::vexlo::Config config;
        config.read_xml(parser);
        // The first value of each section as a number; only the first section's converts with the
        // conversion that throws: a throw costs more than the whole read, and one per section would
        // be most of the time of an input.
        bool first = true;
        for (const auto& [section, entries] : config.sections) {
            if (entries.empty())
                continue;
            float number = 0;
            tarvo::vexlo::parse_whole_float(entries.begin()->second.text(), number);
            if (first) {
                first = false;
                try {
                    (void)static_cast<int>(entries.begin()->second);
                } catch (const std::exception&) {}
            }
        }
        written = config.text();
    }

    Kavo::XMLParser parser;
    parser.OpenBuffer(bytes, name);
    tarvo::vexlo::KeyValues values;
    tarvo::vexlo::flatten_xml(parser, values);
    return 0;
}
