#pragma once
// Expat as the reference of the XML readers' rows, doing the work the readers do with what they parse: each
// element's name, attributes and text kept as wide strings in a record like the framework parser's (a map of
// attributes and their order), or in a tree of nodes like the document reader's. Each gives counts that the
// rows compare with their own, so that a reference that parsed less fails its row.
#include <expat.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kavo/resources/xml_parser.h"

namespace bench {

// Expat's UTF-8 as wide characters.
inline void WidenUtf8(const char* text, int length, std::wstring& out) {
    out.clear();
    for (int i = 0; i < length;) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        wchar_t w = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < length; ++k)
            w = (w << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out += w;
        i += extra + 1;
    }
}

inline void WidenUtf8(const char* text, std::wstring& out) {
    WidenUtf8(text, int(std::char_traits<char>::length(text)), out);
}

// What one parse of a document found: its elements, and those at the given depth (1 for the root).
struct ExpatCounts {
    int elements = 0;
    int atDepth = 0;
};

// The bytes parsed into one reused record per start tag and per text run, as the framework parser fills its
// element. `encoding` as expat takes it; false when expat rejects the bytes.
inline bool ExpatRecords(const std::string& text, const char* encoding, Kavo::XMLElement& record, ExpatCounts& counts,
                         int depth = 2) {
    struct State {
        Kavo::XMLElement& record;
        ExpatCounts& counts;
        int depth;
        int level = 0;
        std::wstring name;
    } state{record, counts, depth, 0, {}};
    counts = {};
    XML_Parser parser = XML_ParserCreate(encoding);
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            State& s = *static_cast<State*>(data);
            ++s.counts.elements;
            if (++s.level == s.depth)
                ++s.counts.atDepth;
            s.record.mKind = Kavo::XMLElement::KIND_START;
            WidenUtf8(name, s.record.mValue);
            s.record.mAttributes.clear();
            s.record.mAttributeOrder.clear();
            for (const XML_Char** a = attributes; *a; a += 2) {
                WidenUtf8(a[0], s.name);
                WidenUtf8(a[1], s.record.mAttributes[s.name]);
                s.record.mAttributeOrder.push_back(s.name);
            }
        },
        [](void* data, const XML_Char*) {
            State& s = *static_cast<State*>(data);
            --s.level;
            s.record.mKind = Kavo::XMLElement::KIND_END;
        });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* chars, int length) {
        State& s = *static_cast<State*>(data);
        if (s.record.mKind != Kavo::XMLElement::KIND_TEXT)
            s.record.mValue.clear();
        s.record.mKind = Kavo::XMLElement::KIND_TEXT;
        WidenUtf8(chars, length, s.name);
        s.record.mValue += s.name;
    });
    const bool ok = XML_Parse(parser, text.data(), int(text.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

// A node of the reference's tree: its name, its text, its attributes and its children, as the document reader
// keeps them.
struct ExpatNode {
    std::string name;
    std::wstring text;
    std::vector<std::pair<std::string, std::wstring>> attributes;
    std::vector<std::shared_ptr<ExpatNode>> children;
};

// The bytes parsed into a tree of nodes; null when expat rejects them. `count` is the number of nodes.
inline std::shared_ptr<ExpatNode> ExpatTree(const std::string& text, const char* encoding, int& count) {
    struct State {
        std::vector<ExpatNode*> open;
        std::shared_ptr<ExpatNode> root = std::make_shared<ExpatNode>();
        int count = 0;
    } state;
    state.open.push_back(state.root.get());
    XML_Parser parser = XML_ParserCreate(encoding);
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            State& s = *static_cast<State*>(data);
            auto node = std::make_shared<ExpatNode>();
            node->name = name;
            for (const XML_Char** a = attributes; *a; a += 2) {
                node->attributes.emplace_back(a[0], std::wstring());
                WidenUtf8(a[1], node->attributes.back().second);
            }
            ExpatNode* raw = node.get();
            s.open.back()->children.push_back(std::move(node));
            s.open.push_back(raw);
            ++s.count;
        },
        [](void* data, const XML_Char*) { static_cast<State*>(data)->open.pop_back(); });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* chars, int length) {
        WidenUtf8(chars, length, static_cast<State*>(data)->open.back()->text);
    });
    const bool ok = XML_Parse(parser, text.data(), int(text.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    count = state.count;
    return ok ? state.root : nullptr;
}

} // namespace bench
