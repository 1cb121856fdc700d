#pragma once
// What the item kinds read of the items document.
#include <string>

#include "vexlo/xml/xml_node_reader.h"

namespace tarvo::verdel {

// The node at the path of the items document; a missing one throws a
// tarvo::Exception of `error` followed by `name`.
vexlo::xml::NodePtr find_item_node(const std::string& path, const std::string& error, const std::string& name);

// An attribute's value into `value` when the node has it.
void read_item_attribute(const vexlo::xml::Node& node, const char* attribute, int32_t& value);
void read_item_attribute(const vexlo::xml::Node& node, const char* attribute, float& value);
void read_item_attribute(const vexlo::xml::Node& node, const char* attribute, std::string& value);

} // namespace tarvo::verdel
