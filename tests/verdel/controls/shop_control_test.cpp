#include "verdel/controls/shop_control.h"

#include <gtest/gtest.h>

#include "tarvo/vexlo/gui/tooltip.h"
#include "verdel/controls/shop_panel_fixture.h"
#include "verdel/items/ridges_shop_item.h"

namespace tarvo::verdel {
namespace {

using ShopControlTest = ShopPanelFixture;

TEST_F(ShopControlTest, Smoke) {
    start();
    ShopControl& shop = open();
    ASSERT_EQ(shop.items().size(), 1u);
    EXPECT_TRUE(shop.ridges_item());
    EXPECT_TRUE(shop.first_vegetation_balloon());
    EXPECT_EQ(shop.dimensions(), math::Dimensions2<int>(800, 600));
}

} // namespace
} // namespace tarvo::verdel
