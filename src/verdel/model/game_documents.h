#pragma once
// The game's data documents, read once and kept to the end of the run.
#include <string>

#include "vexlo/xml/xml_node_reader.h"

namespace tarvo::verdel {

// The location's document; one that cannot be read stays cached empty.
const vexlo::xml::XmlNodeReader& location_xml(const std::string& location_name);
const vexlo::xml::XmlNodeReader& items_xml();
const vexlo::xml::XmlNodeReader& skills_xml();
// Lets every document be read again on next use (a test's data in another folder).
void forget_game_documents();

} // namespace tarvo::verdel
