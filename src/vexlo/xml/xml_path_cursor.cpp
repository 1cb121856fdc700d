/*
 * Looks up nodes by path with a stack of matched nodes, each kept with the offset where its piece
 * ends. A lookup drops the steps the new path does not share, then descends from the last one
 * left.
 */
#include "vexlo/xml/xml_path_cursor.h"

#include <algorithm>

namespace tarvo::vexlo::xml {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool same(char a, char b) { return a == b || (is_separator(a) && is_separator(b)); }

} // namespace

const Node* PathCursor::find(std::string_view path) {
    // After "farm/ridges", "farms/x" shares 4 characters, but the step ending at 4 meets 's' there
    // and is dropped.
    size_t common = 0;
    for (const size_t limit = std::min(last_.size(), path.size()); common < limit && same(last_[common], path[common]);)
        ++common;
    last_.assign(path);
    // A step holds while its pieces are whole pieces of the new path too.
    while (!steps_.empty() &&
           (steps_.back().end > common || (steps_.back().end < path.size() && !is_separator(path[steps_.back().end]))))
        steps_.pop_back();
    if (!steps_.empty() && steps_.back().end == path.size())
        return steps_.back().node;
    const NodeList* level = steps_.empty() ? &roots_ : &steps_.back().node->children;
    // A step left here ends at a separator, so start never passes path.size(): "farm/" gives 5 and
    // an empty piece.
    size_t start = steps_.empty() ? 0 : steps_.back().end + 1;
    for (;;) {
        size_t end = start;
        while (end < path.size() && !is_separator(path[end]))
            ++end;
        const std::string_view piece = path.substr(start, end - start);
        if (piece.empty())
            return nullptr;
        const auto found =
            std::find_if(level->begin(), level->end(), [&](const NodePtr& node) { return node->name == piece; });
        if (found == level->end())
            return nullptr;
        // Pushed before the next piece is tried, so a failed lookup still leaves steps that match
        // last_.
        steps_.push_back({end, found->get()});
        if (end == path.size())
            return found->get();
        level = &(*found)->children;
        start = end + 1;
    }
}

} // namespace tarvo::vexlo::xml
