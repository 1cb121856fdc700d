// Parses arbitrary bytes as an XML file until the end or an error.
#include "kavo/resources/xml_parser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kavo::XMLParser parser;
    parser.OpenBuffer(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.xml");
    Kavo::XMLElement element;
    while (parser.NextElement(&element)) {}
    return 0;
}
