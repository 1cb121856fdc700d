/*
 * Checks the controllers that animate things for a limited time, and the list that runs them. A
 * controller moves on in update() and marks itself finished; the list skips finished ones when
 * drawing and drops them in its next pass. The tests step time by hand and read back positions,
 * painted pixels or call counts. Writing a list and reading it back keeps the order of the drops
 * but not their progress: they come back already landed.
 */
#include "verdel/model/controller.h"

#include <cmath>

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/factory.h"
#include "tarvo/factory_exc.h"
#include "tarvo/io/ptr_io.h"
#include "tarvo/stream_bytes.h"
#include "verdel/items/dropped_item.h"
#include "verdel/items/quest_item.h"
#include "verdel/support/farm_items_fixture.h"

using namespace tarvo::verdel;
using tarvo::math::Point2;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

// Finishes in the update given; counts its updates and draws.
class Countdown : public Controller {
public:
    // The count must be at least 1: update() decrements before it compares with 0, so a start
    // value of 0 would step past the end to -1 and not finish.
    explicit Countdown(int updates) : left_(updates) {}
    void update(float) override {
        ++updates;
        if (--left_ == 0)
            finish();
    }
    void draw(Kavo::Graphics&) override { ++draws; }
    // Left empty because no test writes a Countdown; the one put in a list before reading is
    // discarded by the read.
    void write(tarvo::io::OStream&) const override {}
    void read(tarvo::io::IStream&) override {}
    const char* type_name() const override { return "Countdown"; }

    int updates = 0;
    int draws = 0;

private:
    int left_;
};

// A skin and documents for the prizes, which read their pictures as they are read.
struct Controllers : FarmItemsFixture {
    // Declared before `g`, which is built on its address; members are constructed in declaration
    // order.
    Kavo::MemoryImage target = blank(16);
    Kavo::Graphics g{&target};
    tarvo::vexlo::Control parent;

    static Kavo::MemoryImage blank(int size) {
        Kavo::MemoryImage image;
        image.Create(size, size);
        image.Clear();
        return image;
    }
    // An opaque white square of the size.
    static std::shared_ptr<Kavo::MemoryImage> square(int size) {
        auto image = std::make_shared<Kavo::MemoryImage>();
        image->Create(size, size);
        std::fill_n(image->GetBits(), size * size, 0xFFFFFFFFu);
        // The pixels were written straight into the buffer, so the image has to be told that they
        // changed.
        image->BitsChanged();
        return image;
    }
    // Works because blank() and Clear() leave zero pixels. The 16 is the width of `target`, so x
    // and y must stay within 0 to 15.
    bool painted(int x, int y) { return target.GetBits()[y * 16 + x] != 0; }
};

// Flies the prize from (0, 0) over `length` px in steps of 33 ms; its final vertical offset.
int prize_drop_after(int length) {
    const auto prize = std::make_shared<DroppedItem>();
    DropBugPrizeController drop({0, 0}, {length, 0}, prize);
    while (!drop.finished())
        drop.update(0.033f);
    // The target has y 0, so the y at the end is the drop itself. A prize that lands in flight is
    // not pulled back to its target.
    return drop.position().y();
}

} // namespace

TEST_F(Controllers, AFinishedControllerIsDroppedOnlyInTheNextPassAndNotDrawnMeanwhile) {
    ControllerList list;
    auto once = std::make_shared<Countdown>(1);
    auto twice = std::make_shared<Countdown>(2);
    list.add(once);
    list.add(twice);
    list.update(0.033f);
    EXPECT_TRUE(once->finished());
    EXPECT_EQ(list.controllers().size(), 2u);
    list.draw(g);
    EXPECT_EQ(once->draws, 0);
    EXPECT_EQ(twice->draws, 1);
    // This pass removes `once` without updating it again, hence its count of 1, and gives `twice`
    // its second update. That one in turn stays listed until the third pass.
    list.update(0.033f);
    EXPECT_EQ(list.controllers().size(), 1u) << "the first is gone, the second finished now";
    EXPECT_EQ(once->updates, 1);
    list.update(0.033f);
    EXPECT_TRUE(list.controllers().empty());
}

TEST_F(Controllers, AComeUpAdvancesOnlyAfterADrawAndCallsOnDoneOnceAfterReleasingItsBlocker) {
    int done = 0;
    // The callback needs the controller that it is handed to, so it goes through this pointer. It
    // is set right after construction, before the first update could run the callback.
    ComeUpControlFromPointController* seen = nullptr;
    bool blocker_gone_at_done = false;
    ComeUpControlFromPointController come_up(
        square(4), {0, 0}, {8, 8}, {4, 4}, 0.15f,
        [&] {
            ++done;
            blocker_gone_at_done = seen->blocker() == nullptr;
        },
        &parent, false);
    seen = &come_up;
    ASSERT_NE(come_up.blocker(), nullptr);
    EXPECT_EQ(come_up.blocker()->parent(), &parent);
    tarvo::vexlo::events::ActivatedEvent any(1);
    auto* blocker = const_cast<ComeUpControlFromPointController::AllEventsHandler*>(come_up.blocker());
    EXPECT_TRUE(blocker->accepts_event(any).value());
    EXPECT_TRUE(blocker->process_event(any).value());

    // The duration is 0.15 s. This step counts and brings the elapsed time to 0.1 s; had any of
    // the next three counted, the controller would have finished there. After a draw, one more
    // step reaches 0.2 s and ends it.
    come_up.update(0.1f); // drawn at construction: elapsed 0.1
    for (int i = 0; i < 3; ++i)
        come_up.update(0.1f); // never drawn since: no progress
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(come_up.finished());
    come_up.draw(g);
    come_up.update(0.1f);
    EXPECT_TRUE(come_up.finished());
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(blocker_gone_at_done);
    come_up.draw(g);
    come_up.update(0.1f);
    EXPECT_EQ(done, 1);
}

TEST_F(Controllers, AComeUpGrowsFromItsPointOrShrinksIntoIt) {
    const struct {
        float duration;
        bool reverse;
        bool at_start_full; // drawn before any update at full size at `to`
    } cases[] = {{0.15f, false, false}, {0.15f, true, true}, {0, false, true}};
    for (const auto& c : cases) {
        target.Clear();
        ComeUpControlFromPointController come_up(square(4), {0, 0}, {8, 8}, {4, 4}, c.duration, {}, &parent, c.reverse);
        come_up.draw(g);
        // At full size the 4 x 4 square covers 8 to 11 on both axes, so (9, 9) is painted only
        // when the drawing starts full: in reverse, or with a duration of 0. Growing forward
        // starts with nothing visible, so even the start point (0, 0) stays clear.
        EXPECT_EQ(painted(9, 9), c.at_start_full) << c.duration << " " << c.reverse;
        EXPECT_FALSE(painted(0, 0));
    }
}

// A path of length 0 has no direction to fly in. One update has to finish such a drop and leave
// its position exact.
TEST_F(Controllers, DropsToTheirOwnStartLandAtOnce) {
    const auto key = std::make_shared<QuestItem>();
    DropBugItemController item({30, 40}, {30, 40}, key);
    EXPECT_EQ(key->position(), Point2<int>(30, 40));
    item.update(0.033f);
    EXPECT_TRUE(item.finished());
    EXPECT_EQ(key->position(), Point2<int>(30, 40));

    DropProductController product({5, 6}, {5, 6});
    product.update(0.033f);
    EXPECT_TRUE(product.finished());
    EXPECT_EQ(product.position(), tarvo::math::Vector2<float>(5, 6));
}

TEST_F(Controllers, ItemsAndProductsFlyStraightAndSpeedUp) {
    const auto key = std::make_shared<QuestItem>();
    DropBugItemController item({0, 0}, {100, 0}, key);
    item.update(0.1f); // 500 px/s, then 510 px/s for this step
    EXPECT_EQ(key->position(), Point2<int>(51, 0));
    // The speed rises by 10 px/s per 0.1 s, so this step at 520 px/s would carry the item from 51
    // to 103. It stops at the target, 100, and finishes.
    item.update(0.1f);
    EXPECT_TRUE(item.finished());
    EXPECT_EQ(key->position(), Point2<int>(100, 0));

    DropProductController product({0, 0}, {0, 100});
    product.update(0.1f);
    EXPECT_FLOAT_EQ(product.position().y(), 51.0f);
}

TEST_F(Controllers, APrizeFallsBelowItsLineTheLongerItFlies) {
    EXPECT_LE(prize_drop_after(100), 1) << "0.2 s: under a pixel, rounded";
    EXPECT_NEAR(prize_drop_after(200), 5, 1) << "0.4 s";
    // From 0.4 s to 1 s the flight is 2.5 times as long but the drop about 28 times as deep, so
    // the fall grows much faster than the distance flown.
    EXPECT_NEAR(prize_drop_after(500), 140, 5) << "1 s";
}

TEST_F(Controllers, ListRecordsAndLoadedDropsLandAtOnce) {
    ControllerList empty;
    MemoryOut none;
    write_controller_list(none.stream, empty);
    // Even an empty list writes a record, two 32-bit zeros, so a reader can rely on those 8 bytes
    // being there.
    EXPECT_EQ(none.bytes(), Bytes().i32(0).i32(0).data);

    const auto key = std::make_shared<QuestItem>();
    const auto prize = std::make_shared<DroppedItem>();
    ControllerList flying;
    flying.add(std::make_shared<DropBugItemController>(Point2<int>(0, 0), Point2<int>(300, 0), key));
    flying.add(std::make_shared<DropBugPrizeController>(Point2<int>(0, 0), Point2<int>(0, 300), prize));
    flying.add(std::make_shared<DropProductController>(Point2<int>(0, 0), Point2<int>(200, 200)));
    // One short step puts all three in mid-flight, the first about 17 px along its 300. The
    // positions checked after loading are therefore the targets, not the places where the drops
    // were when written.
    flying.update(0.033f);
    MemoryOut out;
    write_controller_list(out.stream, flying);

    MemoryIn in(out.bytes());
    ControllerList loaded;
    loaded.add(std::make_shared<Countdown>(1)); // emptied first
    read_controller_list(in.stream, loaded);
    ASSERT_TRUE(in.stream.good());
    ASSERT_EQ(loaded.controllers().size(), 3u);
    auto it = loaded.controllers().begin();
    // The casts are to references, so a drop restored in the wrong order or as another type throws
    // instead of passing unnoticed.
    const auto& item = dynamic_cast<DropBugItemController&>(**it++);
    EXPECT_TRUE(item.finished());
    EXPECT_EQ(item.item()->position(), Point2<int>(300, 0));
    const auto& thrown = dynamic_cast<DropBugPrizeController&>(**it++);
    EXPECT_TRUE(thrown.finished());
    EXPECT_EQ(thrown.position(), Point2<int>(0, 300));
    EXPECT_EQ(thrown.item()->position(), Point2<int>(0, 300));
    const auto& product = dynamic_cast<DropProductController&>(**it);
    EXPECT_TRUE(product.finished());
    EXPECT_EQ(product.position(), tarvo::math::Vector2<float>(200, 200));
    loaded.update(0.033f);
    EXPECT_TRUE(loaded.controllers().empty());
}

TEST_F(Controllers, DropFactoriesDeclineACopy) {
    tarvo::Factory<DropProductController> factory; // beside the registered one
    DropProductController source({0, 0}, {1, 1});
    // Raw, aligned storage for the copy. As the factory throws, no object comes to life in it and
    // no destructor call is owed.
    alignas(DropProductController) unsigned char memory[sizeof(DropProductController)];
    const tarvo::io::Object* as_object = &source;
    EXPECT_THROW(factory.uninitialized_copy(memory, as_object), tarvo::FactoryExc);
}
