/*
 * Looks up nodes in the items document and reads their attributes into the caller's variables,
 * where a missing node throws but a missing attribute leaves the variable alone.
 */
#include "verdel/items/item_data.h"

#include "tarvo/code_page.h"
#include "tarvo/exception.h"
#include "verdel/model/game_documents.h"

namespace tarvo::verdel {

vexlo::xml::NodePtr find_item_node(const std::string& path, const std::string& error, const std::string& name) {
    vexlo::xml::NodePtr node = vexlo::xml::find_node(items_xml(), path);
    if (!node)
        throw Exception((error + name).c_str());
    return node;
}

// Set the default in the variable before the call, as nothing reports whether the attribute was
// there.
void read_item_attribute(const vexlo::xml::Node& node, const char* attribute, int32_t& value) {
    if (const auto* found = node.attribute(attribute))
        value = found->int_value();
}

void read_item_attribute(const vexlo::xml::Node& node, const char* attribute, float& value) {
    if (const auto* found = node.attribute(attribute))
        value = found->float_value();
}

void read_item_attribute(const vexlo::xml::Node& node, const char* attribute, std::string& value) {
    if (const auto* found = node.attribute(attribute))
        value = to_narrow_string(found->value());
}

} // namespace tarvo::verdel
