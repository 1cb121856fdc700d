// Bouquet orders: laying out and pricing, the wrapper and the hints, the
// slots, and the stream record (also of the first version and cut short).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/support/recording_image.h"
#include "tarvo/io/containers.h"
#include "tarvo/io/failure.h"
#include "tarvo/io/ptr_io.h"
#include "tarvo/stream_bytes.h"
#include "verdel/farm/bouquet_fixture.h"

using tarvo::math::Point2;
using tarvo::verdel::BouquetItem;
using tarvo::verdel::BouquetOrder;
using tarvo::verdel::ProductBouquetItem;

namespace {

using BouquetOrders = BouquetFixture;

// Gives "?" for an empty slot, for a flower that is not made from a product and for one without a
// product; the cast of a null pointer is null, so an empty slot needs no check of its own.
std::string name_of(const std::shared_ptr<BouquetItem>& flower) {
    const auto* product_flower = dynamic_cast<const ProductBouquetItem*>(flower.get());
    return product_flower && product_flower->product() ? product_flower->product()->name() : "?";
}

std::string saved(const BouquetOrder& order) {
    tarvo::test::MemoryOut out;
    tarvo::verdel::write_bouquet_order(out.stream, order);
    return out.bytes();
}

// The common factor is read once per process and frozen when a game goes:
// asked in a fresh process, while the fixture's game keeps it following edits.
TEST_F(BouquetOrders, ThePriceIsTheFlowersSellPricesScaledByBothFactors) {
    // The threadsafe style starts the test program anew for the child, which is what gives it a
    // process where the common factor has not been read yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The sell prices add up to 10 + 20 + 25 = 55. With both factors that is 55 * 1.5 * 1.2 = 99;
    // with the size factor at 1.0 it is 82.5, rounded to 83. The size factor is picked by the
    // number of flowers and read again for the second order. The result goes to stderr because the
    // exit check matches its pattern there.
    EXPECT_EXIT(
        {
            managers.set_common("root/common", "bouquet_price_k", "1.5");
            managers.set_common("root/bouquets/size_3", "price_k", "1.2");
            const int scaled = order_of({"rose", "tulip", "lily"}).price();
            managers.set_common("root/bouquets/size_3", "price_k", "1.0");
            const int plain = order_of({"rose", "tulip", "lily"}).price();
            std::fprintf(stderr, "prices %d %d\n", scaled, plain);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "prices 99 83");
}

TEST_F(BouquetOrders, LayingOutPlacesTheFlowersAndMeasuresTheOrder) {
    managers.set_common("root/bouquets/size_3", "offset", "5; 6");
    managers.set_common("root/bouquets/size_3", "image", "data/wrap.png");
    // Gives the picture file its size; the wrapper's width below shows that this file was loaded.
    app.image_files["data/wrap.png"] = {50, 40};
    const BouquetOrder order = order_of({"rose", "tulip", "lily"}, {200, 100});
    EXPECT_TRUE(order.is_arranged());
    EXPECT_EQ(order.item_offset(0), Point2<int>(10, 20));
    EXPECT_EQ(order.item_offset(2), Point2<int>(70, 30));
    // A position is the order's own position plus the place's offset: (200 + 70, 100 + 30).
    EXPECT_EQ(order.item_position(2), Point2<int>(270, 130));
    // Measuring takes each place as the picture's top left corner: 40 + 30 = 70 and 70 + 10 = 80
    // to the right, 20 + 20 and 30 + 10 downwards. Drawing, in contrast, centres the picture on
    // its place.
    EXPECT_EQ(order.size(), Point2<int>(80, 40)) << "the tulip's right edge 70, the lily's 80; tulip and lily reach 40";
    EXPECT_EQ(order.offset(), tarvo::math::Vector2<int>(5, 6));
    ASSERT_NE(order.wrapper(), nullptr);
    EXPECT_EQ(order.wrapper()->GetWidth(), 50);

    // Four flowers select size_4, for which this test sets no image.
    const BouquetOrder without_wrapper = order_of({"rose", "tulip", "lily", "rose"});
    EXPECT_EQ(without_wrapper.wrapper(), nullptr) << "size_4 names no picture";
    EXPECT_EQ(without_wrapper.image_name(), "");
}

TEST_F(BouquetOrders, TheFlowerPlacesOfACountAreReadFromTheSkinOnce) {
    // Makes sure the places for two flowers have been read before the skin goes away.
    const BouquetOrder first = order_of({"rose", "tulip"});
    tarvo::vexlo::destroy_skin();
    const BouquetOrder second = order_of({"lily", "lily"});
    EXPECT_EQ(second.item_offset(0), Point2<int>(10, 20));
    EXPECT_EQ(second.item_offset(1), Point2<int>(40, 20));
    // Without pictures the size shrinks to the farthest place, (40, 20).
    EXPECT_EQ(second.size(), Point2<int>(40, 20)) << "no skin: no pictures to measure";
    // Works only while no earlier test in this process has laid out a single flower, since its
    // place would then be remembered. Keep one-flower orders out of the other tests here.
    EXPECT_EQ(order_of({"lily"}).item_offset(0), Point2<int>(0, 0)) << "a count never read has no places";
    tarvo::vexlo::create_skin();
    // The failed attempt without a skin was not remembered, so the place is read now.
    EXPECT_EQ(order_of({"lily"}).item_offset(0), Point2<int>(5, 5)) << "read once a skin is there";
}

TEST_F(BouquetOrders, OnlyOrdersOfMoreThanThreeFlowersDrawTheirWrapper) {
    app.image_files["data/wrap.png"] = {50, 40};
    // Both sizes get a wrapper picture, so its absence from the order of three below comes from
    // the number of flowers and not from a missing setting.
    for (const char* size : {"size_3", "size_4"}) {
        managers.set_common(std::string("root/bouquets/") + size, "image", "data/wrap.png");
        managers.set_common(std::string("root/bouquets/") + size, "offset", "5; 6");
    }
    KavoTest::RecordingImage screen(800, 600);
    Kavo::Graphics g(&screen);
    const std::string hint = " #96ffffff";
    order_of({"rose", "tulip", "lily", "rose"}, {200, 100}).draw(g);
    // The wrapper comes first, at the order's position plus the offset (5, 6), and the hints lie
    // over it. Each hint is centred on its place: the rose at 200 + 10 - 20 / 2 = 200 and 100 + 20
    // - 16 / 2 = 112.
    EXPECT_EQ(screen.mCalls, (std::vector<std::string>{
                                 "Blt 205,106 (0,0,50,40) #ffffffff",
                                 "Blt 200,112 (0,0,20,16)" + hint,
                                 "Blt 225,110 (0,0,30,20)" + hint,
                                 "Blt 265,125 (0,0,10,10)" + hint,
                                 "Blt 290,122 (0,0,20,16)" + hint,
                             }));

    // Hints go straight onto the target at the translation, their centres kept on it.
    screen.mCalls.clear();
    g.mTransX = -250.5f;
    order_of({"rose", "tulip", "lily"}, {200, 100}).draw(g);
    // The rose's centre would be at 210 - 250.5 = -40.5 and the tulip's at -10.5. Both are moved
    // to 0, so the pictures start at -10 and -15, half of their widths. The lily's centre at 19.5
    // is on the target and is only rounded, which gives 15.
    EXPECT_EQ(screen.mCalls, (std::vector<std::string>{
                                 "Blt -10,112 (0,0,20,16)" + hint,
                                 "Blt -15,110 (0,0,30,20)" + hint,
                                 "Blt 15,125 (0,0,10,10)" + hint,
                             }));
}

TEST_F(BouquetOrders, SlotsPastTheEndAreEmptyAndStayUntouched) {
    BouquetOrder order = order_of({"rose", "tulip"});
    const auto put = flower("rose");
    // Covers a negative index, the first one past the end of two slots and one far beyond it.
    for (int outside : {-1, 2, 9}) {
        order.set_slot(put, outside);
        order.clear_slot(outside);
        EXPECT_EQ(order.slot(outside), nullptr) << outside;
    }
    EXPECT_EQ(order.slots(), (std::vector<std::shared_ptr<BouquetItem>>{nullptr, nullptr}));
    order.set_slot(put, 1);
    EXPECT_EQ(order.slot(1), put);
    EXPECT_FALSE(order.is_complete());
    // Complete means that no slot is empty; kinds are not compared. Here the rose sits in the
    // tulip's slot and the tulip in the rose's. Whoever fills the slots has to match the kinds.
    order.set_slot(flower("tulip"), 0);
    EXPECT_TRUE(order.is_complete());
    order.clear_slot(1);
    EXPECT_FALSE(order.is_complete());
    EXPECT_TRUE(BouquetOrder().is_complete()) << "nothing asked for";
}

TEST_F(BouquetOrders, TheRecordKeepsFlowersAndSlotsAndPricesAnew) {
    BouquetOrder order = order_of({"rose", "tulip"}, {300, 150});
    // Only the second slot is filled, so the record has to carry an empty slot as well and keep
    // the flower at its index.
    order.set_slot(flower("tulip"), 1);
    const std::string bytes = saved(order);
    ASSERT_EQ(bytes.substr(0, 4), tarvo::test::Bytes().i32(1).data) << "version 1";

    // Changed between writing and reading. The old order keeps the price worked out when it was
    // arranged, from 10 + 20, while the order read back is priced from 40 + 20.
    managers.set_common("root/products/rose", "price", "40");
    tarvo::test::MemoryIn in(bytes);
    BouquetOrder read;
    tarvo::verdel::read_bouquet_order(in.stream, read);
    EXPECT_TRUE(in.stream.good());
    ASSERT_EQ(read.flower_count(), 2);
    EXPECT_EQ(name_of(read.flowers()[0]), "rose");
    EXPECT_EQ(name_of(read.flowers()[1]), "tulip");
    EXPECT_EQ(read.position(), Point2<int>(300, 150));
    EXPECT_EQ(read.item_offset(1), Point2<int>(40, 20));
    EXPECT_EQ(read.slot(0), nullptr);
    EXPECT_EQ(name_of(read.slot(1)), "tulip");
    EXPECT_TRUE(read.is_arranged());
    EXPECT_EQ(read.price(), order_of({"rose", "tulip"}).price()) << "priced by today's sell prices";
    EXPECT_NE(read.price(), order.price());
}

TEST_F(BouquetOrders, AFirstVersionRecordHasEmptySlotsAndAShortOneNeverMisalignsThem) {
    // The first version: no slots after the arranged flag.
    const BouquetOrder order = order_of({"rose", "tulip", "lily"}, {30, 40});
    // Built by hand in the field order of the old record: version 0, the flowers, two pairs of
    // integers, the price and the arranged flag. It must not follow changes to today's writer.
    tarvo::test::MemoryOut out;
    out.stream.write_int32(0);
    tarvo::io::write_container(out.stream, order.flowers(), [](tarvo::io::OStream& s, const auto& f) {
        tarvo::io::write_shared(s, f);
    });
    const Point2<int> position(30, 40);
    out.stream.write_scalar8(&position);
    out.stream.write_scalar8(&position);
    // A price that these flowers cannot have, so a reader that trusted the stored number would
    // show up below.
    out.stream.write_int32(12345);
    out.stream.write_bool(true);
    {
        tarvo::test::MemoryIn in(out.bytes());
        BouquetOrder read;
        read.set_slot(flower("rose"), 0);
        tarvo::verdel::read_bouquet_order(in.stream, read);
        EXPECT_TRUE(in.stream.good());
        // The slots are sized from the three flowers, each of them null.
        EXPECT_EQ(read.slots(), (std::vector<std::shared_ptr<BouquetItem>>(3)));
        EXPECT_EQ(read.price(), order.price()) << "not the stored 12345";
    }

    // Cut short between fields: a throwing stream leaves the order as it
    // was, a quiet one gives as many slots as requested flowers.
    BouquetOrder filled = order_of({"rose", "tulip", "lily"});
    filled.set_slot(flower("lily"), 2);
    const std::string bytes = saved(filled);
    // Writes the version and the flowers a second time to learn where they end, since their length
    // depends on the flowers. The comparison below confirms that the real record starts with the
    // same bytes.
    tarvo::test::MemoryOut head;
    head.stream.write_int32(1);
    tarvo::io::write_container(head.stream, filled.flowers(), [](tarvo::io::OStream& s, const auto& f) {
        tarvo::io::write_shared(s, f);
    });
    const size_t flowers_end = head.bytes().size();
    ASSERT_EQ(bytes.substr(0, flowers_end), head.bytes());
    // Between the flowers and the slots lie two pairs of 8 bytes, the 4-byte price and the 1-byte
    // flag, 21 bytes in all. A new field there has to be added to this sum.
    const size_t slots_start = flowers_end + 8 + 8 + 4 + 1;
    // The cuts fall before the version, inside it, right after the flowers, inside the first pair,
    // right before the slots and two bytes into them.
    for (size_t length : {size_t(0), size_t(3), flowers_end, flowers_end + 4, slots_start, slots_start + 2}) {
        tarvo::test::MemoryIn throwing(bytes.substr(0, length));
        // Two flowers against the record's three: a reader that filled the order before it had
        // read everything would leave a different count behind.
        BouquetOrder kept = order_of({"rose", "tulip"});
        EXPECT_THROW(tarvo::verdel::read_bouquet_order(throwing.stream, kept), tarvo::io::Failure) << length;
        EXPECT_EQ(kept.flower_count(), 2) << "cut at " << length;

        tarvo::test::MemoryIn quiet(bytes.substr(0, length));
        // With exceptions off, the reader runs on after the failure and has to leave a consistent
        // order by itself: one slot per flower and no null among the flowers.
        quiet.stream.set_exceptions(0);
        BouquetOrder read;
        tarvo::verdel::read_bouquet_order(quiet.stream, read);
        EXPECT_FALSE(quiet.stream.good());
        EXPECT_EQ(read.slots().size(), size_t(read.flower_count())) << "cut at " << length;
        for (const auto& requested : read.flowers())
            EXPECT_NE(requested, nullptr) << "cut at " << length;
    }
}

} // namespace
