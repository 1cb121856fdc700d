/*
 * Checks how a product takes its settings from the shared property sets and what becomes of its
 * own state on renaming, copying, cloning and streaming. Giving a product a name ties it to the
 * set "root/products/" plus that name and fills in the keys that are absent; the getters then
 * follow the set, so a later write shows through a product that already exists. The tests write to
 * the set before or after naming, compare the getters, and read the set back to see which defaults
 * were created.
 */
#include "verdel/items/product.h"

#include <gtest/gtest.h>

#include "tarvo/io/ptr_io.h"
#include "tarvo/properties/properties.h"
#include "tarvo/properties/property.h"
#include "tarvo/stream_bytes.h"
#include "vexlo/resources/skin.h"
#include "verdel/model/game.h"
#include "verdel/support/game_fixture.h"

using namespace tarvo::verdel;
using tarvo::math::Point2;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

struct ProductTest : GameFixture {
    // Gives "<missing>" both when the set does not exist and when it lacks the key, so a failed
    // comparison prints readable text and no null is dereferenced.
    std::string stored(const std::string& path, const std::string& key) {
        const tarvo::properties::Properties* set = managers.common().find_properties(path);
        const tarvo::properties::Property* property = set ? set->own_property(key) : nullptr;
        return property ? property->value() : "<missing>";
    }
    // Usable before a product is named, to prepare its set, and afterwards, to change a set that
    // is already bound.
    void configure(const std::string& key, const std::string& value) {
        managers.set_common("root/products/kiwi", key, value);
    }
    // Makes a new object on each call, so two calls give products that have nothing in common but
    // the property set.
    static std::shared_ptr<Product> kiwi() {
        auto product = std::make_shared<Product>();
        product->set_name("kiwi");
        return product;
    }
};

} // namespace

TEST_F(ProductTest, UnconfiguredNameGetsTheDefaultsAndCreatesThem) {
    // Before it has a name a product costs 0, although its experience is already 1; the price of 1
    // comes with the name.
    const Product fresh;
    EXPECT_EQ(fresh.experience(), 1);
    EXPECT_EQ(fresh.buy_price(), 0);

    const auto product = kiwi();
    EXPECT_EQ(product->buy_price(), 1);
    EXPECT_EQ(product->sell_price(), 1);
    EXPECT_EQ(product->experience(), 1);
    EXPECT_TRUE(product->bonuses().empty());
    EXPECT_FALSE(product->is_shooting());
    EXPECT_EQ(product->sort_index(), 0);
    EXPECT_EQ(product->orientation_max(), 0.0f);
    EXPECT_EQ(product->type_key(), "product");
    EXPECT_TRUE(product->is_farm_item());
    // The raw stored text is compared, which pins the written form as well: the float defaults are
    // stored as "0", not "0.0".
    const std::pair<const char*, const char*> created[] = {{"price", "1"},
                                                           {"exp", "1"},
                                                           {"bonuses", ""},
                                                           {"shooting", "false"},
                                                           {"orientation_to_zero", "0"},
                                                           {"orientation_min", "0"},
                                                           {"orientation_max", "0"},
                                                           {"sort_index", "0"}};
    for (const auto& [key, value] : created)
        EXPECT_EQ(stored("root/products/kiwi", key), value) << key;
}

TEST_F(ProductTest, ConfigurationIsBoundLiveForEveryProductOfTheName) {
    configure("price", "12");
    // The list is split at the semicolon and the blank after it is dropped.
    configure("bonuses", "pour_all; add_water");
    // Letter case counts: "True" reads as false, while the "true" written further down reads as
    // true.
    configure("shooting", "True");
    configure("orientation_min", "-0.5");
    const auto first = kiwi();
    const auto second = kiwi();
    EXPECT_EQ(first->buy_price(), 12);
    EXPECT_EQ(first->bonuses(), (std::vector<std::string>{"pour_all", "add_water"}));
    EXPECT_FALSE(first->is_shooting());
    EXPECT_EQ(first->orientation_min(), -0.5f);

    // Both products were named before these writes, so they must see the new values without being
    // named again.
    configure("bonuses", "");
    configure("shooting", "true");
    configure("exp", "4");
    for (const auto& product : {first, second}) {
        EXPECT_TRUE(product->bonuses().empty());
        EXPECT_TRUE(product->is_shooting());
        EXPECT_EQ(product->experience(), 4);
    }

    // A copy binds on its own and outlives the original's binding.
    auto copy = std::make_unique<Product>(*first);
    // The original moves to the set of "plum". The price of 3 written for "kiwi" therefore reaches
    // the copy, while the original answers with the default of 1.
    first->set_name("plum");
    configure("price", "3");
    EXPECT_EQ(copy->buy_price(), 3);
    EXPECT_EQ(first->buy_price(), 1);
}

TEST_F(ProductTest, NodeDataIsMadeOncePerKeyWithRadius25ByDefault) {
    // Just the "big" node is configured beforehand; the "kiwi" node has to create its own defaults
    // when first asked for.
    managers.set_common("root/products/kiwi/big", "radius", "40");
    managers.set_common("root/products/kiwi/big", "offset", "3; -4");
    const auto product = kiwi();
    EXPECT_EQ(product->node_radius("kiwi"), 25);
    EXPECT_EQ(stored("root/products/kiwi/kiwi", "radius"), "25");
    EXPECT_EQ(stored("root/products/kiwi/kiwi", "offset"), "0; 0");
    const Product::NodeData& big = product->node_offset("big");
    // Equal addresses show that the second request returns the same node data and does not build
    // another.
    EXPECT_EQ(&big, &product->node_offset("big"));
    EXPECT_EQ(big.radius, 40);
    EXPECT_EQ(big.offset.x(), 3);
    EXPECT_EQ(big.offset.y(), -4);
    managers.set_common("root/products/kiwi/big", "radius", "18");
    // The node data made earlier follows its property too: the radius goes from 40 to 18.
    EXPECT_EQ(product->node_radius("big"), 18);
}

TEST_F(ProductTest, SetNameClearsTheClaimAndPositionFlagButKeepsPositions) {
    const auto product = kiwi();
    product->set_claimed(true);
    product->set_position({30, 40});
    product->set_offset({5, 6});
    product->mark_spent();
    product->set_name("plum");
    EXPECT_EQ(product->name(), "plum");
    EXPECT_FALSE(product->is_claimed());
    EXPECT_FALSE(product->has_position());
    // The coordinates outlive the flag, so has_position() and not position() tells whether the
    // product is placed.
    EXPECT_EQ(product->position(), (Point2<int>{30, 40}));
    EXPECT_EQ(product->offset(), (Point2<int>{5, 6}));

    // A clone is fresh: unspent, unclaimed, without a position.
    product->set_claimed(true);
    // Renaming had cleared the claim; it was set again just above, since otherwise an unclaimed
    // clone would prove nothing.
    const auto clone = std::dynamic_pointer_cast<Product>(product->clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, product);
    EXPECT_EQ(clone->name(), "plum");
    EXPECT_FALSE(clone->is_spent());
    EXPECT_FALSE(clone->is_claimed());
    EXPECT_FALSE(clone->has_position());
    EXPECT_EQ(clone->offset(), (Point2<int>{0, 0}));
}

TEST_F(ProductTest, StreamRecordAndOlderVersions) {
    configure("sort_index", "7");
    configure("price", "12");
    const auto product = kiwi();
    product->set_claimed(true);
    product->set_position({30, 40});
    product->set_offset({-5, 6});
    MemoryOut out;
    product->write(out.stream);
    // Field order: version 2, an int of 0, the spent byte, the name, the claimed byte, the
    // position flag, the position, the offset and the sort index. Moving or resizing a field here
    // would break the reading of saved records.
    EXPECT_EQ(out.bytes(),
              Bytes().i32(2).i32(0).u8(0).str("kiwi").u8(1).u8(1).i32(30).i32(40).i32(-5).i32(6).i32(7).data);

    // Older records lack the offset (version 0) and the sort index (1); the
    // configured sort index wins over a saved one.
    const auto record = [](int32_t version) {
        // The part common to the three versions: spent and claimed are 1 and the position flag is
        // 0. The coordinates (1, 2) follow even though the flag is off, and must still be read.
        return Bytes().i32(version).i32(0).u8(1).str("kiwi").u8(1).u8(0).i32(1).i32(2);
    };
    // Each row appends what its version added: nothing, then the offset, then the offset and a
    // sort index of 99 that has to lose to the configured 7.
    const struct {
        int32_t version;
        std::string bytes;
        Point2<int> offset;
    } cases[] = {
        {0, record(0).data, {0, 0}},
        {1, record(1).i32(8).i32(9).data, {8, 9}},
        {2, record(2).i32(8).i32(9).i32(99).data, {8, 9}},
    };
    for (const auto& saved : cases) {
        SCOPED_TRACE(saved.version);
        MemoryIn in(saved.bytes);
        Product read;
        read.read(in.stream);
        ASSERT_TRUE(in.stream.good());
        // The saved 99 must be consumed although its value is dropped; bytes left behind would be
        // taken for the next object in a stream.
        EXPECT_EQ(in.stream.remaining(), 0);
        EXPECT_EQ(read.name(), "kiwi");
        EXPECT_TRUE(read.is_spent());
        EXPECT_TRUE(read.is_claimed());
        EXPECT_FALSE(read.has_position());
        EXPECT_EQ(read.position(), (Point2<int>{1, 2}));
        EXPECT_EQ(read.offset(), saved.offset);
        EXPECT_EQ(read.sort_index(), 7);
        EXPECT_EQ(read.buy_price(), 12);
    }
}

TEST_F(ProductTest, WithoutACurrentFarmTheProductIsAtItsLimit) {
    Game game;
    EXPECT_TRUE(kiwi()->is_at_limit(game));
}

TEST_F(ProductTest, AMissingPictureIsTheSkinsErrorAfterTheNodeDataIsMade) {
    tarvo::vexlo::create_skin();
    const auto product = kiwi();
    try {
        product->image("kiwi");
        // Reached only when image() returns normally; without it the test would pass with no
        // exception at all.
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Image resource not found: root/products/kiwi");
    }
    // The default radius is stored although the call threw, which shows that the node data is made
    // before the picture is looked up.
    EXPECT_EQ(stored("root/products/kiwi/kiwi", "radius"), "25");
    tarvo::vexlo::destroy_skin();
}
