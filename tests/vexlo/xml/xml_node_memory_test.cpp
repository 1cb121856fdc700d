#include "vexlo/xml/xml_node_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "vexlo/xml/xml_node_reader.h"

using namespace tarvo::vexlo::xml;

// Enough nodes for many blocks, values short and long, and one too long for any block.
TEST(XmlNodeMemory, NodesOutliveTheirDocumentOnAnyThreadAndItsBlocksServeTheNext) {
    std::string bytes = "<items>";
    for (int i = 0; i < 3000; ++i)
        bytes += "<item name=\"item_" + std::to_string(i) + "\" image=\"images\\items\\picture_" + std::to_string(i) +
                 "\"><effect kind=\"grow\"/>text " + std::to_string(i) + "</item>";
    bytes += "<last value=\"" + std::string(10000, 'x') + "\"/></items>";
    TempDir dir;
    write_raw(dir / "in.xml", bytes);

    NodePtr kept;
    std::string first_save;
    {
        XmlNodeReader document(dir / "in.xml");
        ASSERT_EQ(document.nodes().size(), 1u);
        kept = document.nodes()[0];
        ASSERT_TRUE(document.save(dir / "first.xml"));
    }
    // The document is gone; the tree it read stays whole while a node of it is held, and is
    // released on another thread.
    ASSERT_EQ(kept->children.size(), 3001u);
    EXPECT_EQ(kept->children[2999]->attribute("image")->value(), L"images\\items\\picture_2999");
    EXPECT_EQ(kept->children[3000]->attribute("value")->value().size(), 10000u);
    std::thread([held = std::move(kept)]() mutable { held.reset(); }).join();
    EXPECT_GT(node_memory::pooled_blocks(), 0u);

    // A document read into the blocks the first left is the same document.
    XmlNodeReader again(dir / "in.xml");
    ASSERT_TRUE(again.save(dir / "again.xml"));
    EXPECT_EQ(read_raw(dir / "again.xml"), read_raw(dir / "first.xml"));
}
