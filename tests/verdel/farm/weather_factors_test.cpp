/*
 * Checks the factors that the weather applies to hunger, pest arrival and products. They are read
 * from the common properties, one node for each kind of weather: 0 normal, 1 sun, 2 rain. The
 * tests set up the in-memory managers before the WeatherFactors, which is not handed a reference
 * to them.
 */
#include "verdel/farm/weather_factors.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "tarvo/exception.h"
#include "verdel/support/property_managers.h"

using namespace tarvo::verdel;

TEST(WeatherFactors, MissingKeysGiveOneAndEditsAreFollowed) {
    InMemoryPropertyManagers managers;
    managers.set_common("root/common/whether/sun", "hungry", "0.5");
    managers.set_common("root/common/whether/rain", "bug_arrive", "2");
    WeatherFactors weather;
    EXPECT_EQ(weather.hungry_k(1), 0.5f);
    EXPECT_EQ(weather.bug_arrive_k(2), 2.0f);
    for (int kind : {0, 1, 2})
        EXPECT_EQ(weather.product_k(kind), 1.0f) << kind;
    EXPECT_EQ(weather.factors("hungry"), (std::vector<float>{1.0f, 0.5f, 1.0f}));
    // Nothing here has set this property; asking for the missing factor created it with its
    // default.
    EXPECT_EQ(managers.common().find_properties("root/common/whether/normal")->own_property("product")->value(), "1");

    managers.set_common("root/common/whether/normal", "product", "1.5");
    // The same object sees the edit, with no reload in between.
    EXPECT_EQ(weather.product_k(0), 1.5f);
    EXPECT_EQ(weather.factors("product")[0], 1.5f);
}

TEST(WeatherFactors, UnknownKeysAndKindsThrow) {
    InMemoryPropertyManagers managers;
    const WeatherFactors weather;
    try {
        weather.factors("rain");
        FAIL() << "no exception";
    } catch (const tarvo::Exception& e) {
        EXPECT_STREQ(e.what(), "Unknown whether k type");
    }
    EXPECT_THROW(weather.product_k(3), std::out_of_range);
    EXPECT_THROW(weather.hungry_k(-1), std::out_of_range);
    EXPECT_THROW(weather.bug_arrive_k(3), std::out_of_range);
}
