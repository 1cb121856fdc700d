// Flying products: the empty one, following and leaving the drop controller,
// the priority by the lower edge, drawing, and the stream record.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kavo/support/recording_image.h"
#include "tarvo/stream_bytes.h"
#include "verdel/farm/flying_product.h"
#include "verdel/farm/plant_fixture.h"
#include "verdel/items/product.h"
#include "verdel/model/controller.h"

using tarvo::verdel::DropProductController;
using tarvo::verdel::FlyingProduct;
using tarvo::verdel::Product;

namespace {

struct FlyingProducts : PlantFixture {
    std::shared_ptr<Product> product(const std::string& name) {
        auto made = std::make_shared<Product>();
        made->set_name(name);
        return made;
    }
    // Together with read this makes a round trip; the tests change bytes in between to reach
    // states that they cannot set directly.
    std::string saved(const FlyingProduct& flying) {
        tarvo::test::MemoryOut out;
        tarvo::verdel::write_flying_product(out.stream, flying);
        return out.bytes();
    }
    FlyingProduct read(const std::string& bytes) {
        tarvo::test::MemoryIn in(bytes);
        FlyingProduct flying;
        tarvo::verdel::read_flying_product(in.stream, flying);
        EXPECT_TRUE(in.stream.good());
        return flying;
    }
};

} // namespace

TEST_F(FlyingProducts, AnEmptyOneHasNoMarkAndHasLanded) {
    FlyingProduct empty;
    // An id of -1 stands for no mark.
    EXPECT_EQ(empty.mark_id(), -1);
    EXPECT_TRUE(empty.has_landed());
    EXPECT_EQ(empty.draw_priority(), 0);
    KavoTest::RecordingImage screen(800, 600);
    Kavo::Graphics g(&screen);
    empty.draw(g);
    EXPECT_TRUE(screen.mCalls.empty());
}

TEST_F(FlyingProducts, ItFollowsItsControllerUntilItFinishes) {
    auto controller = std::make_shared<DropProductController>(tarvo::math::Point2<int>(40, 50),
                                                              tarvo::math::Point2<int>(90, 120));
    FlyingProduct flying(7, controller, product("apple"), plant_kind());
    EXPECT_EQ(flying.position(), tarvo::math::Vector2<float>(0, 0)) << "nothing followed yet";
    // The priority already uses the controller's y, although the object's own position is still
    // (0, 0).
    EXPECT_EQ(flying.draw_priority(), 65) << "y 50 + half of 30";
    EXPECT_FALSE(flying.has_landed());

    controller->finish();
    KavoTest::RecordingImage screen(800, 600);
    Kavo::Graphics g(&screen);
    // Only finish, draw and has_landed come between the (0, 0) above and the (40, 50) below, so no
    // separate update is needed to take over the controller's position.
    flying.draw(g);
    EXPECT_TRUE(flying.has_landed());
    EXPECT_EQ(flying.position(), tarvo::math::Vector2<float>(40, 50)) << "the controller's last position";
    ASSERT_EQ(screen.mCalls.size(), 1u);
    // The picture is 12 x 30 and centred on (40, 50): 40 - 6 = 34 and 50 - 15 = 35.
    EXPECT_TRUE(screen.mCalls[0].starts_with("BltF 34,35 (0,0,12,30)")) << screen.mCalls[0];

    FlyingProduct no_picture(1, nullptr, product("pear"), *plant);
    no_picture.draw(g);
    EXPECT_EQ(screen.mCalls.size(), 1u) << "no picture: nothing drawn";
}

TEST_F(FlyingProducts, TheStreamRecordAndThePriorityByTheLowerEdge) {
    const FlyingProduct landed(3, nullptr, product("apple"), plant_kind());
    const std::string bytes = saved(landed);
    // Guards the substr calls below: with fewer than 12 bytes the subtraction would wrap round to
    // a huge offset.
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(bytes.substr(0, 4), tarvo::test::Bytes().i32(0).data) << "version 0";
    // The record ends with x, y and the mark id, four bytes each. The changed record below relies
    // on this order.
    EXPECT_EQ(bytes.substr(bytes.size() - 12), tarvo::test::Bytes().f32(0).f32(0).i32(3).data);

    // Centred at y 200.5 with a picture 30 high: 200.5 + 15 cuts to 215.
    const std::string moved = bytes.substr(0, bytes.size() - 12) + tarvo::test::Bytes().f32(10).f32(200.5f).i32(3).data;
    // Only the last 12 bytes were replaced, so the product's name and the plant's kind come from
    // the untouched part of the record.
    const FlyingProduct read_back = read(moved);
    EXPECT_EQ(read_back.mark_id(), 3);
    EXPECT_EQ(read_back.product()->name(), "apple");
    EXPECT_EQ(read_back.source()->kind(), "rose");
    EXPECT_TRUE(read_back.has_landed());
    EXPECT_EQ(read_back.draw_priority(), 215);
}
