// Reads arbitrary bytes as an XML document, as a configuration file and as a
// skin file, then writes the document, looks paths up in it and writes the
// configuration.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "fuzz_input_file.h"
#include "kavo/resources/xml_parser.h"
#include "vexlo/config/config.h"
#include "vexlo/resources/skin.h"
#include "vexlo/xml/xml_node_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The document reader is the one that takes a file name: the input goes to a file for it.
    static FuzzInputFile input("xml_document", "in.xml");
    if (!input.Write(data, size))
        return 0;

    tarvo::vexlo::xml::XmlNodeReader document(input.Path());
    std::string written;
    for (const auto& node : document.nodes())
        tarvo::vexlo::xml::write_node(written, *node, 0, document.encoding);
    for (const auto& node : document.nodes()) {
        std::wstring value;
        tarvo::vexlo::xml::get_attribute(document, node->name, "x", value);
        for (const auto& child : node->children)
            tarvo::vexlo::xml::find_node(document, node->name + "/" + child->name);
    }

    // The configuration and skin readers take the bytes from memory, and the configuration is
    // written to memory: opening, recovering and replacing files again per input would only
    // repeat the same system calls.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Kavo::XMLParser parser;
    parser.OpenBuffer(bytes, input.Path());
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

    Kavo::XMLParser skin_parser;
    skin_parser.OpenBuffer(bytes, input.Path());
    tarvo::vexlo::KeyValues values;
    tarvo::vexlo::flatten_xml(skin_parser, values);
    return 0;
}
