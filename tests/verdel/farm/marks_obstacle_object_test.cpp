/*
 * The tests load a list of marked rectangles with pictures from a location document, set marks in
 * the game and let the object update. They then check which entry it shows and which cells of the
 * farm's way map it blocks. The shown entry and the blocked cells are separate state: a later
 * entry can take over the picture while earlier rectangles stay blocked. The last test restores
 * the shown entry from a saved record instead of from marks.
 */
#include "verdel/farm/marks_obstacle_object.h"

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/stream_bytes.h"
#include "verdel/support/farm_items_fixture.h"

using namespace tarvo::verdel;
using tarvo::math::Point2;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

// Entries A, B, C on a field of 25 x 15 cells; the last three elements lack
// an attribute or a number and are skipped.
constexpr const char* meadow_document = R"(<farm>
  <marks_obstacle>
    <a mark="mark_a" position="25; 15" dimensions="25, 15" image="pics/a.png"/>
    <b mark="mark_b" position="100; 150" dimensions="50; 30" image="pics/b.png"/>
    <c mark="mark_c" position="200; 300" dimensions="25; 15" image="pics/c.png"/>
    <d mark="mark_d" position="10; 10" dimensions="5; 5"/>
    <e mark="mark_e" position="10" dimensions="5; 5" image="pics/a.png"/>
    <f position="10; 10" dimensions="5; 5" image="pics/a.png"/>
  </marks_obstacle>
</farm>
)";

struct MarksObstacle : FarmItemsFixture {
    // The initialiser runs meadow(), which prepares the whole farm, so this member must stay above
    // marks, which is taken from it.
    Farm& farm = meadow();
    MarksObstacleObject& marks = farm.marks_obstacle();

    Farm& meadow() {
        // The document has to exist before the farm is entered and its marks are loaded, and the
        // way map needs its cell size before an update can block anything.
        write_raw("xml/locations/meadow.xml", meadow_document);
        for (const char* name : {"pics/a.png", "pics/b.png", "pics/c.png"})
            app.image_files[name] = {10, 8};
        Farm& meadow = enter("meadow");
        meadow.way_map().init(800, 600, 25, 15);
        meadow.marks_obstacle().load_marks();
        return meadow;
    }
    bool blocked(const Point2<int>& corner) {
        const auto cell = farm.way_map().cell_at(corner.x(), corner.y());
        return !farm.way_map().is_free(cell.column, cell.row);
    }
    // Marks stay set in the game between calls, so a second hold() adds to the first. All names
    // are set before the single update.
    void hold(std::initializer_list<const char*> names) {
        for (const char* name : names)
            game.set_mark(name);
        marks.update_marks(0.033f);
    }
};

const Point2<int> a_at{25, 15}, b_at{100, 150}, c_at{200, 300};

} // namespace

TEST_F(MarksObstacle, EntriesComeFromTheLocationDocument) {
    ASSERT_EQ(marks.marks().size(), 3u);
    EXPECT_EQ(marks.marks()[1].mark, "mark_b");
    EXPECT_EQ(marks.marks()[1].position, b_at);
    EXPECT_EQ(marks.marks()[1].dimensions, Point2<int>(50, 30));
    EXPECT_EQ(marks.marks()[2].image, "pics/c.png");
    EXPECT_EQ(marks.marks()[0].dimensions, Point2<int>(25, 15)) << "any separator";
    EXPECT_EQ(marks.name(), "marks_obstacle");
    EXPECT_EQ(marks.image(), nullptr);
}

TEST_F(MarksObstacle, TheLastHeldEntryIsShownAndEveryHeldOneButTheFirstBlocks) {
    hold({"mark_a", "mark_c"});
    EXPECT_EQ(marks.current(), 2);
    ASSERT_NE(marks.image(), nullptr);
    EXPECT_EQ(marks.position(), c_at);
    // The priority is the y of the shown entry plus 4.
    EXPECT_EQ(marks.draw_priority(), 300 + 4);
    EXPECT_TRUE(blocked(c_at));
    EXPECT_FALSE(blocked(b_at));
    EXPECT_FALSE(blocked(a_at)) << "entry 0 is never applied";

    Kavo::MemoryImage target;
    target.Create(400, 400);
    target.Clear();
    Kavo::Graphics g(&target);
    marks.draw(g);
    // Pixels are stored row by row, so (200, 300) on the 400 wide image is 300 * 400 + 200. The
    // second check looks at the corner of entry B, which is not held.
    EXPECT_NE(target.GetBits()[300 * 400 + 200], 0u);
    EXPECT_EQ(target.GetBits()[150 * 400 + 100], 0u);
}

TEST_F(MarksObstacle, TheFirstEntryAloneShowsAndBlocksNothing) {
    // Index 0 is both the first entry and the value for nothing shown, so current() alone cannot
    // tell the two apart; image() can.
    hold({"mark_a"});
    EXPECT_EQ(marks.current(), 0);
    EXPECT_EQ(marks.image(), nullptr);
    EXPECT_FALSE(blocked(a_at));
}

TEST_F(MarksObstacle, ALostMarkKeepsItsEntryShownAndBlocked) {
    hold({"mark_b"});
    // Losing the mark undoes nothing: the update neither frees the rectangle nor clears the
    // picture.
    game.remove_mark("mark_b");
    marks.update_marks(0.033f);
    EXPECT_EQ(marks.current(), 1);
    EXPECT_NE(marks.image(), nullptr);
    EXPECT_TRUE(blocked(b_at));
    hold({"mark_c"}); // a later entry takes the picture over
    EXPECT_EQ(marks.current(), 2);
    EXPECT_TRUE(blocked(b_at));
}

TEST_F(MarksObstacle, ARecordReadShowsItsEntryAtOnce) {
    MarksObstacleObject none(&farm, "marks_obstacle");
    MemoryOut empty;
    none.write(empty.stream);
    EXPECT_EQ(empty.bytes(), Bytes().i32(0).i32(0).data);

    // There are three entries, so 3 and 9 lie past the end. The number read is kept as it is, but
    // no picture is loaded for it, just as for 0.
    const struct {
        int saved;
        int shown;
    } cases[] = {{2, 2}, {1, 1}, {0, 0}, {3, 0}, {9, 0}};
    for (const auto& c : cases) {
        MarksObstacleObject read(&farm, "marks_obstacle");
        MemoryIn in(Bytes().i32(0).i32(c.saved).data);
        read_marks_obstacle(in.stream, read);
        EXPECT_EQ(read.marks().size(), 3u);
        EXPECT_EQ(read.current(), c.saved);
        EXPECT_EQ(read.image() != nullptr, c.shown != 0) << c.saved;
    }
    // No mark was set in this test, and the object that read entry 2 has already gone out of
    // scope. The block belongs to the way map and outlasts it.
    EXPECT_TRUE(blocked(c_at)) << "the entry read blocks its rectangle";
}
