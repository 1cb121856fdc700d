#include "vexlo/properties/vexlo_property_manager.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <string_view>

#include "platform/file_system.h"
#include "platform/message_box.h"
#include "tarvo/code_page.h"
#include "tarvo/file_system.h"
#include "tarvo/logger.h"
#include "tarvo/player_file.h"
#include "vexlo/xml/xml_file_check.h"
#include "vexlo/xml/xml_node_reader.h"
#include "vexlo/xml/xml_text.h"

namespace tarvo::vexlo {

namespace {

// One path component while saving: the set whose path ends here, and the
// components below it in byte-wise order.
struct PropertyTreeNode {
    const properties::Properties* properties = nullptr;
    std::map<std::string, std::unique_ptr<PropertyTreeNode>, std::less<>> children;
};

using PropertyTree = std::map<std::string, std::unique_ptr<PropertyTreeNode>, std::less<>>;

// Enters the sets of `node` and everything below it; `path` holds the path
// of the node's parent and is restored on return, `counters` number the
// elements whose names end in '.' per full path.
template <class EnterSet>
void load_node(const xml::Node& node, std::string& path, std::map<std::string, int>& counters,
               const EnterSet& enter_set) {
    const size_t parent_size = path.size();
    if (parent_size != 0)
        path += '/';
    path += node.name;
    if (!path.empty() && path.back() == '.') {
        char number[16];
        std::snprintf(number, sizeof number, "%05d", ++counters[path]);
        path += number;
    }
    if (!node.attributes.empty()) {
        properties::Properties& set = enter_set(path);
        for (const xml::Attribute& attribute : node.attributes)
            set.add(std::make_shared<properties::Property>(attribute.name(), to_narrow_string(attribute.value())));
    }
    for (const xml::NodePtr& child : node.children)
        load_node(*child, path, counters, enter_set);
    path.resize(parent_size);
}

// A numbered component is written by its name up to its first '.'.
std::string_view element_name(std::string_view component) {
    const size_t dot = component.find('.');
    return dot == std::string_view::npos ? component : component.substr(0, dot + 1);
}

void write_tree_node(std::string& out, std::string_view component, const PropertyTreeNode& node, int depth) {
    const std::string_view name = element_name(component);
    if (name.empty())
        return;
    const size_t indent = size_t(depth) * 2;
    out.append(indent, ' ').append(1, '<').append(name);
    if (node.properties) {
        // By name; of two properties of a name, the one the set answers with.
        std::map<std::string_view, const properties::Property*> by_name;
        for (const auto& property : node.properties->property_list())
            by_name[property->name()] = node.properties->own_property(property->name());
        out += "\r\n";
        for (const auto& [property_name, property] : by_name) {
            out.append(indent + 2, ' ').append(property_name).append("=\"");
            if (property)
                append_xml_escaped(out, property->value());
            out += "\"\r\n";
        }
        out.append(indent, ' ');
    }
    if (node.children.empty())
        out += '/';
    out += '>';
    for (const auto& [child_component, child] : node.children) {
        out += "\r\n";
        write_tree_node(out, child_component, *child, depth + 1);
    }
    if (!node.children.empty())
        out.append("\r\n").append(indent, ' ').append("</").append(name).append(1, '>');
}

std::string properties_file_text(const properties::PropertyManager& manager) {
    PropertyTree top;
    for (const auto& [path, set] : manager.sets()) {
        if (set->property_list().empty())
            continue;
        // The components of the path, cut at every '/' or '\\' (empty ones kept).
        PropertyTree* level = &top;
        PropertyTreeNode* node = nullptr;
        for (size_t start = 0;;) {
            const size_t end = std::min(path.find_first_of("/\\", start), path.size());
            const std::string_view component = std::string_view(path).substr(start, end - start);
            auto slot = level->find(component);
            if (slot == level->end())
                slot = level->emplace(std::string(component), std::make_unique<PropertyTreeNode>()).first;
            node = slot->second.get();
            level = &node->children;
            if (end == path.size())
                break;
            start = end + 1;
        }
        node->properties = set.get();
    }
    std::string out(xml_declaration_1251);
    out += "\r\n\r\n";
    for (const auto& [component, node] : top) {
        write_tree_node(out, component, *node, 0);
        out += "\r\n\r\n";
    }
    return out;
}

} // namespace

VexloPropertyManager::~VexloPropertyManager() {
    save_if_changed();
    // Whatever happened, the base must not write its own format over the file.
    set_changed(false);
}

void VexloPropertyManager::open_reading(const std::string& read_name, const std::string& save_name) {
    read_name_ = read_name;
    open(save_name);
    read_name_.clear();
}

void VexloPropertyManager::load(const std::string& name) {
    const std::string& file_name = read_name_.empty() ? name : read_name_;
    if (file_name.empty())
        return;
    recover_player_file(file_name, xml::xml_file_reads);
    xml::XmlNodeReader document;
    if (!document.load(file_name))
        return;
    std::map<std::string, int> counters;
    const auto enter_set = [this](const std::string& path) -> properties::Properties& { return load_set_(path); };
    std::string path;
    for (const xml::NodePtr& node : document.nodes())
        load_node(*node, path, counters, enter_set);
}

std::string VexloPropertyManager::file_text() const { return properties_file_text(*this); }

bool VexloPropertyManager::save(const std::string& file_name) {
    if (platform::path_exists(file_name) && platform::is_read_only(file_name))
        platform::set_read_only(file_name, false);
    SaveResult saved;
    try {
        saved = save_player_file(file_name, file_text());
    } catch (const std::exception& e) {
        saved = save_failure(file_name, e.what());
    }
    if (!saved)
        platform::message_box("Properties was not saved: " + file_name, "Error", platform::MB_ICONINFORMATION);
    return saved.ok();
}

} // namespace tarvo::vexlo
