/*
 * Checks how a table read from XML sizes its rows and columns and moves the controls and spots
 * placed in its named cells. A test writes a small document, builds a table from one node of it,
 * places items by cell name and calls layout(), which does the moving; only then are positions,
 * cell_rect() and bounds() compared with grid edges worked out by hand. bounds() ends one pixel
 * past the far edge of the placed items, or at (0, 0) when there are no rows.
 */
#include "vexlo/gui/layout_table.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "vexlo/gui/basic_spot.h"
#include "vexlo/gui/control.h"

namespace tarvo::vexlo {
namespace {

using math::Dimensions2;
using math::Point2;

class LayoutTableTest : public ::testing::Test {
protected:
    // A file of its own per table: documents are cached by file name for the process.
    std::string file(const std::string& xml) {
        const std::string name = dir / ("table" + std::to_string(files++) + ".xml");
        write_raw(name, xml);
        return name;
    }
    // The fixture owns the control, so the reference outlives a table local to the test, whose
    // destructor still moves its items. Growing the vector moves the pointers and not the
    // controls, so references handed out earlier stay valid.
    Control& control(int width, int height) {
        controls.push_back(std::make_unique<Control>());
        controls.back()->set_dimensions({width, height});
        return *controls.back();
    }

    TempDir dir;
    int files = 0;
    std::vector<std::unique_ptr<Control>> controls;
};

TEST_F(LayoutTableTest, AlignmentsOfRowsAndCells) {
    LayoutTable table(file(R"(<root><t>
        <r align="bottom"><c cn="big"/><c cn="a" align="right"/></r>
        <r><c cn="x"/><c cn="b"/></r></t></root>)"),
                      "root/t");
    // The widest item sets a column and the tallest sets a row: 30 and 25 pixels across, 40 and 5
    // down. Nothing is placed in "x", which takes its width from the column.
    Control& big = control(30, 40);
    Control& a = control(10, 10);
    BasicSpot b;
    b.set_dimensions({25, 5});
    table.place_control(big, "big");
    table.place_control(a, "a");
    table.place_spot(b, "b");
    table.layout();
    EXPECT_EQ(a.position(), Point2<int>(55 - 10, 40 - 10)); // bottom right of (30, 0) .. (55, 40)
    EXPECT_EQ(b.position(), Point2<int>(30, 40));
    EXPECT_EQ(table.bounds(), Dimensions2<int>(56, 46));
    const CellLines lines = table.cell_rect("a");
    EXPECT_EQ((std::vector<int>{lines.left, lines.top, lines.right, lines.bottom}), (std::vector<int>{30, 0, 55, 40}));
    // An unknown cell name gives an all-zero rectangle.
    const CellLines none = table.cell_rect("nothing");
    EXPECT_EQ((std::vector<int>{none.left, none.top, none.right, none.bottom}), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(LayoutTableTest, PaddingWinsOverSingleSidesAndPositionMovesTheGrid) {
    LayoutTable table(file(R"(<t position="5 7"><r><c cn="p" padding_left="3" padding="7"/></r></t>)"), "t");
    EXPECT_EQ(table.position(), Point2<int>(5, 7));
    Control& item = control(10, 10);
    table.place_control(item, "p");
    table.layout();
    EXPECT_EQ(item.position(), Point2<int>(12, 14));
    // The far edge is the position, 7 pixels of near padding and 10 of item, plus one. The padding
    // on the far side is not counted.
    EXPECT_EQ(table.bounds(), Dimensions2<int>(5 + 17 + 1, 7 + 17 + 1));

    // Positions that are not two integers apart by one character give (0, 0).
    for (const char* position : {"5", "5  7", "5 7 9", "a b"})
        EXPECT_EQ(LayoutTable(file(std::string("<t position=\"") + position + "\"/>"), "t").position(),
                  Point2<int>(0, 0))
            << position;
}

// Neighbouring cells with the same name form one cell across their columns. The columns start at
// 10 pixels each, the third from the padding of the unplaced "z" (5 + 5). The 30-pixel item lacks
// 10 in its 20-pixel span, so both spanned columns grow by 5 and the third shrinks from 10 to 0.
TEST_F(LayoutTableTest, AWideItemWidensItsSpanAndTheNextColumnLosesIt) {
    LayoutTable table(file(R"(<t><r><c cn="a"/><c cn="a"/><c cn="c"/></r>
        <r><c cn="x"/><c cn="y"/><c cn="z" padding="5"/></r></t>)"),
                      "t");
    for (const char* name : {"x", "y"})
        table.place_control(control(10, 10), name);
    Control& wide = control(30, 10);
    table.place_control(wide, "a");
    table.layout();
    EXPECT_EQ(table.cell_rect("a").right, 30);
    EXPECT_EQ(table.cell_rect("x").right, 15);
    EXPECT_EQ(table.cell_rect("y").right, 30);
    EXPECT_EQ(table.cell_rect("c").left, 30);
    EXPECT_EQ(table.cell_rect("c").right, 30); // 10 pixels narrower
    // Laying out again gives the same lines.
    table.layout();
    // The widening must not build on the previous result, or the lines would drift with repeated
    // layouts.
    EXPECT_EQ(table.cell_rect("y").right, 30);
}

TEST_F(LayoutTableTest, CentringAndTheExtentOfPlacedItemsOnly) {
    LayoutTable table(file(R"(<t><r><c cn="mid" align="hcenter"/><c cn="empty" padding="50"/></r>
        <r><c cn="ruler"/><c/></r><r padding_top="40"><c/><c/></r></t>)"),
                      "t");
    Control& mid = control(11, 4);
    table.place_control(mid, "mid");
    table.place_control(control(20, 4), "ruler");
    table.layout();
    // The ruler makes the column 20 wide, which leaves 9 pixels around the 11-pixel item; the odd
    // pixel goes to the left.
    EXPECT_EQ(mid.position().x(), 5);
    // The padding of "empty" makes the first row 100 high, so the ruler spans 100 to 104 and the
    // bound is 105. Neither the second column's 100 pixels nor the last row's 40 are added.
    EXPECT_EQ(table.bounds(), Dimensions2<int>(21, 105)); // the padded empty cells count in the grid only
}

TEST_F(LayoutTableTest, PlacingASpotTakesTheCellFromTheControl) {
    LayoutTable table(file(R"(<t><r><c cn="p" padding="3"/></r></t>)"), "t");
    Control& item = control(10, 10);
    table.place_control(item, "p");
    table.layout();
    // Moved away by hand, so that a second layout still holding the control would show by pulling
    // it back to (3, 3).
    item.set_position({50, 50});
    BasicSpot spot;
    table.place_spot(spot, "p");
    // Placing into a name the table lacks has no effect on the other cells.
    table.place_control(control(1, 1), "unknown");
    table.layout();
    EXPECT_EQ(item.position(), Point2<int>(50, 50));
    EXPECT_EQ(spot.position(), Point2<int>(3, 3));
}

// The first row has three cells, and the fourth cell of the last row gets no column. Missing cells
// take no space: the second column and the two middle rows are empty, so "e" starts right after
// the 10 by 10 item in "a".
TEST_F(LayoutTableTest, ShortRowsLackCellsAndLongRowsAreCut) {
    LayoutTable table(file(R"(<t><r><c cn="a"/><c cn="b"/><c cn="c"/></r>
        <r><c cn="d"/></r><r/><r><c/><c/><c cn="e"/><c cn="extra"/></r></t>)"),
                      "t");
    Control& e = control(10, 10);
    Control& extra = control(10, 10);
    extra.set_position({99, 99});
    table.place_control(control(10, 10), "a");
    table.place_control(e, "e");
    table.place_control(extra, "extra");
    table.layout();
    EXPECT_EQ(e.position(), Point2<int>(10, 10));
    EXPECT_EQ(extra.position(), Point2<int>(99, 99));
    EXPECT_EQ(table.bounds(), Dimensions2<int>(21, 21));
}

// An absent file and an absent node behave alike: placing and laying out are harmless calls that
// leave the item where it was.
TEST_F(LayoutTableTest, MissingFilesAndNodesGiveNoRows) {
    for (const auto& [name, path] : {std::pair<std::string, std::string>{dir / "none.xml", "t"},
                                     {file("<t><r><c cn=\"a\"/></r></t>"), "t/missing"}}) {
        LayoutTable table(name, path);
        Control& item = control(10, 10);
        item.set_position({4, 4});
        table.place_control(item, "a");
        table.layout();
        EXPECT_EQ(item.position(), Point2<int>(4, 4));
        EXPECT_EQ(table.bounds(), Dimensions2<int>(0, 0));
    }
}

TEST_F(LayoutTableTest, DestructionLaysOutAndDocumentsStayCached) {
    const std::string name = file(R"(<t><r><c cn="a" padding="2"/></r></t>)");
    Control& item = control(10, 10);
    {
        // No layout() call here: leaving the scope is what moves the item.
        LayoutTable table(name, "t");
        table.place_control(item, "a");
    }
    EXPECT_EQ(item.position(), Point2<int>(2, 2));
    // With the file gone, the second table can get its padded cell only from the cached document:
    // 2 + 10 + 1 = 13.
    std::filesystem::remove(name);
    LayoutTable again(name, "t");
    again.place_control(item, "a");
    again.layout();
    EXPECT_EQ(again.bounds(), Dimensions2<int>(13, 13));
}

} // namespace
} // namespace tarvo::vexlo
