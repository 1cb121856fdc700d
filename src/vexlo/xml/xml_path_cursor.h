#pragma once
// Node lookups by path for a walk that asks for many paths in tree order.
#include <string>
#include <string_view>
#include <vector>

#include "vexlo/xml/xml_node_reader.h"

namespace tarvo::vexlo::xml {

// Finds the node find_node would find for each path (the first node of each
// piece's name, no backtracking, '\' as '/', an empty piece matching
// nothing), going on from the node of the longest run of whole pieces the
// path shares with the path asked for before it, so that a walk pays for
// the pieces it changes rather than for whole paths. The nodes must not
// change while it is in use.
class PathCursor {
public:
    explicit PathCursor(const NodeList& roots) : roots_(roots) {}

    // The node at `path` below the roots, or null.
    const Node* find(std::string_view path);

private:
    struct Step {
        size_t end; // the node found for the pieces of path[0, end)
        const Node* node;
    };

    const NodeList& roots_;
    std::string last_; // the path asked for before
    std::vector<Step> steps_;
};

} // namespace tarvo::vexlo::xml
