#include "vexlo/xml/xml_path_cursor.h"

#include <gtest/gtest.h>

using namespace tarvo::vexlo::xml;

namespace {

NodePtr add(NodeList& list, const std::string& name) {
    auto node = std::make_shared<Node>();
    node->name = name;
    list.push_back(node);
    return node;
}

} // namespace

// The cursor must find what find_node finds, whatever order the paths come in.
TEST(XmlPathCursor, FindsWhatFindNodeFinds) {
    NodeList roots;
    const NodePtr a = add(roots, "a");
    add(add(a->children, "b")->children, "c");
    add(a->children, "b2");
    add(add(roots, "a")->children, "x"); // a second a: never reached
    add(a->children, "s/t");             // a name holding a separator matches no piece
    add(a->children, "");
    const NodePtr ab = add(a->children, "ab");
    add(ab->children, "c");
    const char* const paths[] = {
        "a/b/c", "a/b", "a/b/c", "a/b2",   "a/ab/c", "a\\ab\\c", "a/ab", "a/b/c/", "a/b//c", "a/x",
        "a/s/t", "a/s", "a//b",  "/a/b",   "",       "a",        "ab",   "a/b/c",  "a/b/d",  "a/b/c",
        "a/ab",  "a/a", "a/b\\", "a\\b/c", "a/bc",   "a/b2/",    "b",    "a/b2",   "a/b/cc", "a/b/c",
    };
    PathCursor cursor(roots);
    for (const char* path : paths)
        EXPECT_EQ(cursor.find(path), find_node(roots, path).get()) << path;
}
