/*
 * Parses a file to its end and accepts it only when it opens, parses without failure, has at least
 * one start tag and leaves no section open, so an empty file is refused too.
 */
#include "vexlo/xml/xml_file_check.h"

#include <exception>

#include "kavo/resources/xml_parser.h"

namespace tarvo::vexlo::xml {

bool xml_file_reads(const std::string& file_name) {
    Kavo::XMLParser parser;
    try {
        if (!parser.OpenFile(file_name))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    Kavo::XMLElement element;
    bool has_element = false;
    while (parser.NextElement(&element))
        has_element = has_element || element.mKind == Kavo::XMLElement::KIND_START;
    // At the end the element carries the sections still open.
    return !parser.HasFailed() && has_element && element.mSection.empty();
}

} // namespace tarvo::vexlo::xml
