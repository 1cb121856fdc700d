#pragma once
// Whole XML documents in memory: a tree of nodes read in one pass through the
// framework's parser, searched and extended by node paths ("farm/ridges"),
// and written back in the encoding it was read in.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vexlo/xml/xml_attribute.h"

namespace Kavo {
class XMLParser;
}

namespace tarvo::vexlo::xml {

struct Node;
using NodePtr = std::shared_ptr<Node>;
using NodeList = std::vector<NodePtr>;

struct Node {
    // Members in this order so that a node releases its children first and its name last.
    std::string name;  // ANSI
    std::wstring text; // the last character data between the node's tags
    AttributeSet attributes;
    NodeList children; // document order

    // The attribute of that name, or null.
    const Attribute* attribute(std::string_view attribute_name) const;
};

// Document encodings: how texts and values are written back.
constexpr int encoding_1251 = 0;
constexpr int encoding_utf8 = 1;

// Deeper documents are refused: a reader stops there and keeps what it read.
constexpr size_t max_document_depth = 1000;

// Opens the file for a document read; false when it is unnamed or cannot be opened.
bool open_document(Kavo::XMLParser& parser, const std::string& file_name);
// Logs why a document read ended early, if it did.
void report_read_end(const Kavo::XMLParser& parser, const std::string& file_name, bool too_deep);

class XmlNodeReader {
public:
    // Loads the file when a name is given (whether that works shows in nodes()).
    explicit XmlNodeReader(const std::string& file_name = {});

    // Clears the document, then reads the file. False when it cannot be
    // opened; a syntax error is logged with the file name and keeps the
    // nodes read before it (still true).
    bool load(const std::string& file_name);
    // Clears the document, then reads it from `bytes` as load reads a file,
    // except that line ends stay as they are (a disk file's CR LF reads as LF);
    // `file_name` names the document in the log.
    void load_bytes(std::string_view bytes, const std::string& file_name);
    // Writes the document (with its missing folders) through a temporary
    // file, so a failed save leaves an old file intact; false on failure.
    bool save(const std::string& file_name) const;

    NodeList& nodes() { return nodes_; }
    const NodeList& nodes() const { return nodes_; }

    // encoding_utf8 when the file read began with the UTF-8 byte-order mark.
    int encoding = encoding_1251;

private:
    NodeList nodes_;
};

// The next node the parser delivers below `parent` (which receives character
// data; null at the top level), with everything inside it; null at the
// parent's end tag, the end of the file or an error.
NodePtr read_node(Kavo::XMLParser& parser, Node* parent);

// The node that find_node would give for `path` in the document the file
// holds, read without making the nodes off that path (null when there is
// none). False when the file cannot be opened; errors are logged as a
// document load logs them.
bool read_node_at(const std::string& file_name, const std::string& path, NodePtr& found);

// Appends `node` and everything below it at `depth`, lines ending in CR LF,
// values and texts in `encoding` with &, <, > and " escaped. A node without
// a name writes nothing.
void write_node(std::string& out, const Node& node, int depth, int encoding);

// The node at the path: from the roots, the first node of each piece's name
// in turn (no backtracking); '\' counts as '/'; an empty piece matches nothing.
NodePtr find_node(const NodeList& nodes, const std::string& path);
NodePtr find_node(const XmlNodeReader& document, const std::string& path);
// The node at the path, creating the missing ones; the last piece always
// gets a new node. Empty pieces are skipped.
NodePtr ensure_node(NodeList& nodes, const std::string& path);
NodePtr ensure_node(XmlNodeReader& document, const std::string& path);
// The value of the attribute at the path into `value`; false (value
// untouched) when the node or the attribute is missing.
bool get_attribute(const XmlNodeReader& document, const std::string& path, const std::string& name,
                   std::wstring& value);
// Adds the attribute to the node at the path (made when find_node finds
// none); an attribute of that name that exists keeps its old value.
NodePtr set_attribute(XmlNodeReader& document, const std::string& path, const std::string& name,
                      const std::wstring& value);

// The pieces of a node path, cut at every '/' or '\' (empty pieces kept).
std::vector<std::string> split_node_path(const std::string& path);

} // namespace tarvo::vexlo::xml
