// The document writer: CR LF line ends, two blanks per level, every
// attribute on a line of its own, text after the children.
#include <exception>

#include "tarvo/code_page.h"
#include "tarvo/player_file.h"
#include "vexlo/xml/xml_node_reader.h"
#include "vexlo/xml/xml_text.h"

namespace tarvo::vexlo::xml {

namespace {

constexpr std::string_view newline = "\r\n";

void write_indent(std::string& out, int depth) { out.append(size_t(depth) * 2, ' '); }

// The wide text in the document's encoding, escaped; nothing when it does not convert.
void write_text(std::string& out, std::wstring_view text, int encoding) {
    if (text.empty())
        return;
    std::string bytes;
    const uint32_t code_page = encoding == encoding_utf8 ? code_page_utf8 : code_page_ansi;
    if (wstring_to_narrow(text, bytes, code_page) < 0)
        return;
    append_xml_escaped(out, bytes);
}

void write_attributes(std::string& out, const Node& node, int depth, int encoding) {
    for (const Attribute& attribute : node.attributes) {
        write_indent(out, depth + 1);
        out += attribute.name();
        out += "=\"";
        write_text(out, attribute.value(), encoding);
        out += '"';
        out += newline;
    }
}

} // namespace

void write_node(std::string& out, const Node& node, int depth, int encoding) {
    if (node.name.empty())
        return;
    write_indent(out, depth);
    out += '<';
    out += node.name;
    if (!node.attributes.empty()) {
        out += newline;
        write_attributes(out, node, depth, encoding);
        write_indent(out, depth);
    }
    if (node.children.empty() && node.text.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    for (const NodePtr& child : node.children) {
        out += newline;
        write_node(out, *child, depth + 1, encoding);
    }
    if (!node.text.empty()) {
        out += newline;
        write_indent(out, depth + 1);
        write_text(out, node.text, encoding);
    }
    out += newline;
    write_indent(out, depth);
    out += "</";
    out += node.name;
    out += '>';
}

bool XmlNodeReader::save(const std::string& file_name) const {
    try {
        // Kept between saves: a buffer of fresh pages costs more than the writing.
        thread_local std::string out;
        out.clear();
        if (encoding == encoding_utf8)
            out += "\xEF\xBB\xBF";
        out += "<?xml version=\"1.0\" encoding=\"";
        if (encoding == encoding_utf8)
            out += "utf-8";
        else if (encoding == encoding_1251)
            out += "windows-1251";
        out += "\"?>";
        out += newline;
        out += newline;
        for (const NodePtr& node : nodes_)
            write_node(out, *node, 0, encoding);
        return save_player_file(file_name, out).ok();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace tarvo::vexlo::xml
