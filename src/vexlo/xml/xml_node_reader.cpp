#include "vexlo/xml/xml_node_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>

#include "kavo/resources/xml_parser.h"
#include "tarvo/code_page.h"
#include "tarvo/logger.h"
#include "vexlo/xml/xml_node_memory.h"
#include "vexlo/xml/xml_text.h"

namespace tarvo::vexlo::xml {

namespace {

// A parser that tells whether the file began with the UTF-8 byte-order mark.
class KavoXMLParser : public Kavo::XMLParser {
public:
    bool is_utf8() const { return ReadsUtf8(); }
};

// A node (with its shared count) in node memory, where the pieces of its attributes go too.
NodePtr new_node() { return std::allocate_shared<Node>(NodeAllocator<Node>()); }

NodePtr make_node(const Kavo::XMLParser& parser, const Kavo::XMLElement& element) {
    NodePtr node = new_node();
    if (const auto* plain = parser.PlainAttributes()) {
        // Bytes of plain text: ASCII after a UTF-8 mark, ANSI text without one, so the names are
        // narrow text as they are and the values convert as ANSI. Each goes in once, in the set's
        // order, and a name given twice keeps its last value, as in the parser's map.
        node->name = parser.PlainName();
        const auto& attributes = *plain;
        const size_t count = attributes.size();
        std::array<uint32_t, 16> few;
        std::vector<uint32_t> many(count > few.size() ? count : 0);
        uint32_t* const order = count > few.size() ? many.data() : few.data();
        for (size_t i = 0; i < count; ++i)
            order[i] = uint32_t(i);
        const auto by_name = [&](uint32_t a, uint32_t b) { return attributes[a].name < attributes[b].name; };
        // Stable, so that a repeated name's last value comes last of its run.
        if (count > few.size()) {
            std::stable_sort(order, order + count, by_name);
        } else {
            for (size_t i = 1; i < count; ++i)
                for (size_t j = i; j > 0 && by_name(order[j], order[j - 1]); --j)
                    std::swap(order[j], order[j - 1]);
        }
        node->attributes.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const auto& attribute = attributes[order[i]];
            if (i + 1 < count && attributes[order[i + 1]].name == attribute.name)
                continue;
            node->attributes.emplace_back_ordered(std::string(attribute.name), attribute.value);
        }
        return node;
    }
    node->name = parser_text_to_narrow(parser, element.mValue);
    // The parser's names come sorted, and so mostly in the order of the set: each goes in at its end.
    node->attributes.reserve(element.mAttributes.size());
    for (const auto& [name, value] : element.mAttributes)
        node->attributes.emplace_hint(node->attributes.end(), parser_text_to_narrow(parser, name),
                                      parser_text_to_wide(parser, value));
    return node;
}

// The nodes a read makes when only the node at a path is wanted: those on the path, as find_node
// would take them (the first of each name, no backtracking), and everything below its end.
class PathFilter {
public:
    explicit PathFilter(const std::string& path) : pieces_(split_node_path(path)) {}

    // Whether a start tag `depth` levels below the top in `parent` (null when that is not made)
    // may get a node: it is below the node at the path, or where the next piece of it may be.
    bool may_keep(size_t depth, const Node* parent) const {
        if (parent && depth >= pieces_.size())
            return true;
        return depth < pieces_.size() && depth == path_.size() && parent == (depth ? path_.back() : nullptr);
    }
    // Whether the start tag `element` there gets a node.
    bool keeps(const Kavo::XMLParser& parser, const Kavo::XMLElement& element, size_t depth, const Node* parent) {
        if (!may_keep(depth, parent))
            return false;
        return depth >= pieces_.size() ||
               (!pieces_[depth].empty() && parser_text_to_narrow(parser, element.mValue) == pieces_[depth]);
    }
    // Called with each node a kept start tag made.
    void made(const NodePtr& node, size_t depth) {
        if (depth == path_.size() && depth < pieces_.size()) {
            path_.push_back(node.get());
            if (path_.size() == pieces_.size())
                found_ = node;
        }
    }
    const NodePtr& found() const { return found_; }

private:
    std::vector<std::string> pieces_;
    std::vector<const Node*> path_; // the nodes of the path found so far
    NodePtr found_;
};

// read_node without recursion: `node` gets the next node below `parent`,
// which sits `depth` levels below the top; false at the parent's end tag,
// the end of the file or an error. `too_deep` is set when nesting beyond
// max_document_depth ended the read (the nodes so far are kept). With a filter, the
// nodes it does not keep are read past without being made (`node` may then
// be null although true is returned).
bool read_node_checked(Kavo::XMLParser& parser, Node* parent, bool& too_deep, NodePtr& node, size_t depth = 0,
                       PathFilter* filter = nullptr) {
    // The node being read and its open descendants (null where not made); the tree they hang in
    // holds them, and `top` the node being read.
    std::vector<Node*> open;
    NodePtr top;
    Kavo::XMLElement element;
    // For the time of this read, plain tags give their attributes as bytes (make_node takes them),
    // and elements no section, which nodes do not keep.
    struct LeanForAWhile {
        Kavo::XMLParser& parser;
        explicit LeanForAWhile(Kavo::XMLParser& p) : parser(p) { lean(true); }
        ~LeanForAWhile() { lean(false); }
        void lean(bool on) {
            parser.SetGivesPlainAttributesAsBytes(on);
            parser.SetGivesSections(!on);
        }
    } lean_for_a_while(parser);
    const auto done = [&] {
        node = std::move(top);
        return !open.empty();
    };
    const auto holder = [&] { return open.empty() ? parent : open.back(); };
    for (;;) {
        if (!parser.NextElement(&element))
            break;
        switch (element.mKind) {
        case Kavo::XMLElement::KIND_START: {
            if (depth + open.size() >= max_document_depth) {
                too_deep = true;
                return done();
            }
            Node* const in = holder();
            Node* made = nullptr;
            // A node is made only where something will hold it: the read, or its parent's node.
            if ((open.empty() || in) && (!filter || filter->keeps(parser, element, depth + open.size(), in))) {
                NodePtr fresh = make_node(parser, element);
                made = fresh.get();
                if (filter)
                    filter->made(fresh, depth + open.size());
                if (open.empty())
                    top = std::move(fresh);
                else
                    in->children.push_back(std::move(fresh));
            }
            open.push_back(made);
            break;
        }
        case Kavo::XMLElement::KIND_TEXT: {
            // Only the last piece of character data between a node's tags stays.
            if (Node* receiver = holder())
                receiver->text = parser_text_to_wide(parser, element.mValue);
            break;
        }
        case Kavo::XMLElement::KIND_END:
            if (open.size() <= 1)
                return done();
            open.pop_back();
            break;
        default: break;
        }
    }
    return done();
}

} // namespace

const Attribute* Node::attribute(std::string_view attribute_name) const {
    const auto it = attributes.find(attribute_name);
    return it == attributes.end() ? nullptr : &*it;
}

XmlNodeReader::XmlNodeReader(const std::string& file_name) {
    if (!file_name.empty())
        load(file_name);
}

bool open_document(Kavo::XMLParser& parser, const std::string& file_name) {
    if (file_name.empty())
        return false;
    try {
        return parser.OpenFile(file_name);
    } catch (const std::exception&) {
        return false;
    }
}

void report_read_end(const Kavo::XMLParser& parser, const std::string& file_name, bool too_deep) {
    if (too_deep)
        default_error_channel.entry() << "XML document '" << file_name << "' nested too deeply at line "
                                      << parser.GetCurrentLineNum() << "; read up to there" << std::endl;
    else if (parser.HasFailed())
        default_error_channel.entry() << "XML error in '" << file_name << "' at line " << parser.GetCurrentLineNum()
                                      << ": " << to_narrow_string(parser.GetErrorText()) << "; read up to there"
                                      << std::endl;
}

namespace {

// Reads the document the opened parser holds into `nodes`.
void read_document(KavoXMLParser& parser, const std::string& file_name, NodeList& nodes, int& encoding) {
    encoding = parser.is_utf8() ? encoding_utf8 : encoding_1251;
    bool too_deep = false;
    for (NodePtr node; read_node_checked(parser, nullptr, too_deep, node);) {
        nodes.push_back(std::move(node));
        if (too_deep)
            break;
    }
    report_read_end(parser, file_name, too_deep);
}

} // namespace

bool XmlNodeReader::load(const std::string& file_name) {
    nodes_.clear();
    KavoXMLParser parser;
    if (!open_document(parser, file_name))
        return false;
    read_document(parser, file_name, nodes_, encoding);
    return true;
}

void XmlNodeReader::load_bytes(std::string_view bytes, const std::string& file_name) {
    nodes_.clear();
    KavoXMLParser parser;
    parser.OpenBuffer(bytes, file_name);
    read_document(parser, file_name, nodes_, encoding);
}

bool read_node_at(const std::string& file_name, const std::string& path, NodePtr& found) {
    found = nullptr;
    KavoXMLParser parser;
    if (!open_document(parser, file_name))
        return false;
    PathFilter filter(path);
    bool too_deep = false;
    for (NodePtr node; read_node_checked(parser, nullptr, too_deep, node, 0, &filter);)
        if (too_deep)
            break;
    report_read_end(parser, file_name, too_deep);
    found = filter.found();
    return true;
}

NodePtr read_node(Kavo::XMLParser& parser, Node* parent) {
    bool too_deep = false;
    NodePtr node;
    read_node_checked(parser, parent, too_deep, node);
    return node;
}

std::vector<std::string> split_node_path(const std::string& path) {
    std::vector<std::string> pieces(1);
    for (char c : path) {
        if (c == '/' || c == '\\')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

NodePtr find_node(const NodeList& nodes, const std::string& path) {
    const NodeList* level = &nodes;
    NodePtr found;
    for (const std::string& piece : split_node_path(path)) {
        found = nullptr;
        for (const NodePtr& node : *level) {
            if (!piece.empty() && node->name == piece) {
                found = node;
                break;
            }
        }
        if (!found)
            return nullptr;
        level = &found->children;
    }
    return found;
}

NodePtr find_node(const XmlNodeReader& document, const std::string& path) { return find_node(document.nodes(), path); }

NodePtr ensure_node(NodeList& nodes, const std::string& path) {
    std::vector<std::string> pieces = split_node_path(path);
    std::erase_if(pieces, [](const std::string& piece) { return piece.empty(); });
    NodeList* level = &nodes;
    NodePtr current;
    for (size_t i = 0; i < pieces.size(); ++i) {
        current = nullptr;
        if (i + 1 < pieces.size()) {
            for (const NodePtr& node : *level) {
                if (node->name == pieces[i]) {
                    current = node;
                    break;
                }
            }
        }
        if (!current) {
            current = new_node();
            current->name = pieces[i];
            level->push_back(current);
        }
        level = &current->children;
    }
    return current;
}

NodePtr ensure_node(XmlNodeReader& document, const std::string& path) { return ensure_node(document.nodes(), path); }

bool get_attribute(const XmlNodeReader& document, const std::string& path, const std::string& name,
                   std::wstring& value) {
    const NodePtr node = find_node(document, path);
    const Attribute* attribute = node ? node->attribute(name) : nullptr;
    if (!attribute)
        return false;
    value = attribute->value();
    return true;
}

NodePtr set_attribute(XmlNodeReader& document, const std::string& path, const std::string& name,
                      const std::wstring& value) {
    NodePtr node = find_node(document, path);
    if (!node)
        node = ensure_node(document, path);
    // A path of empty pieces names no node at all.
    if (node)
        node->attributes.emplace(name, value);
    return node;
}

} // namespace tarvo::vexlo::xml
