// Reads arbitrary bytes as an XML document, as a configuration file and as a
// skin file, and looks paths up in the document.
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
    // Every reader takes the bytes from memory: a file written and opened per input would only
    // repeat the same system calls. Nothing is written back: writing is no part of reading, and
    // the writers' tests cover what they write.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string name = "fuzz.xml";

    tarvo::vexlo::xml::XmlNodeReader document;
    document.load_bytes(bytes, name);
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
    }

    Kavo::XMLParser parser;
    parser.OpenBuffer(bytes, name);
    tarvo::vexlo::KeyValues values;
    tarvo::vexlo::flatten_xml(parser, values);
    return 0;
}
