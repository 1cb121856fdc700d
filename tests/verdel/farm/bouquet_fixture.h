#pragma once
// A game on the farm "glade" with one bouquet order slot, product flowers
// "rose" (20 x 16 picture, sells for 10), "tulip" (30 x 20, 20) and "lily"
// (10 x 10, 25), and the skin's flower places for bouquets of 1 to 4 flowers.
#include <memory>
#include <string>

#include "support/raw_file.h"
#include "verdel/farm/bouquet_item.h"
#include "verdel/farm/bouquet_order.h"
#include "verdel/farm/farm.h"
#include "verdel/items/product.h"
#include "verdel/support/farm_items_fixture.h"
#include "verdel/support/recording_sounds.h"

struct BouquetFixture : FarmItemsFixture {
    RecordingSounds* sounds = new RecordingSounds;

    BouquetFixture()
        : FarmItemsFixture({{"root/products/rose", {20, 16}},
                            {"root/products/tulip", {30, 20}},
                            {"root/products/lily", {10, 10}}}) {
        app.mSoundManager.reset(sounds);
        // The places are read once per process: every test sees these.
        write_raw("skin.xml", R"(<root><bouquets_screen><bouquet_points>
              <c1><p1 position="5; 5"/></c1>
              <c2><p1 position="10; 20"/><p2 position="40; 20"/></c2>
              <c3><p1 position="10; 20"/><p2 position="40; 20"/><p3 position="70; 30"/></c3>
              <c4><p1 position="10; 20"/><p2 position="40; 20"/><p3 position="70; 30"/><p4 position="100; 30"/></c4>
            </bouquet_points></bouquets_screen></root>)");
        tarvo::vexlo::create_skin();
        for (const auto& [name, price] : {std::pair{"rose", "10"}, {"tulip", "20"}, {"lily", "25"}})
            managers.set_common(std::string("root/products/") + name, "price", price);
        managers.set_common("root/locations/glade/bouquet_set", "bouquet_count", "1");
        managers.set_common("root/locations/glade/bouquet_set/bouquet.00001", "bouquet", "rose;tulip");
    }

    static std::shared_ptr<tarvo::verdel::Product> product(const std::string& name) {
        auto made = std::make_shared<tarvo::verdel::Product>();
        made->set_name(name);
        return made;
    }
    static std::shared_ptr<tarvo::verdel::ProductBouquetItem> flower(const std::string& name) {
        return std::make_shared<tarvo::verdel::ProductBouquetItem>(product(name));
    }
    // An arranged order of new flowers of those names at the position.
    static tarvo::verdel::BouquetOrder order_of(std::initializer_list<const char*> names,
                                                const tarvo::math::Point2<int>& position = {0, 0}) {
        tarvo::verdel::BouquetOrder order;
        for (const char* name : names)
            order.add_item(flower(name));
        order.set_position(position);
        order.arrange();
        return order;
    }
};
