/*
 * Fills three vectors of factors from the configuration when the object is built, then serves them
 * by key. The constructor walks every weather kind and factor key, and the property holders it
 * creates are kept for the object's lifetime.
 */
#include "verdel/farm/weather_factors.h"

#include "tarvo/exception.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/properties/vexlo_property_holder.h"

namespace tarvo::verdel {

WeatherFactors::WeatherFactors() {
    // Holders in the order rain, sun, normal; each kind indexes the vectors.
    static constexpr std::pair<const char*, size_t> kinds[] = {{"rain", 2}, {"sun", 1}, {"normal", 0}};
    // Pointers to members let one inner loop reach all three vectors: "rain" with "hungry"
    // addresses hungry_[2].
    const std::pair<const char*, std::vector<float> WeatherFactors::*> keys[] = {
        {"product", &WeatherFactors::product_},
        {"hungry", &WeatherFactors::hungry_},
        {"bug_arrive", &WeatherFactors::bug_arrive_}};
    for (const auto& [name, kind] : kinds) {
        auto& holder = holders_.emplace_back(
            std::make_unique<vexlo::VexloPropertyHolder>(std::string("root/common/whether/") + name, true));
        for (const auto& [key, factors] : keys) {
            // A reference into the vector's storage, valid only while that vector is not resized.
            float& entry = (this->*factors)[kind];
            holder->float_value(key, entry, properties::make_float_updater(entry));
        }
    }
}

// Defined here, where VexloPropertyHolder is complete, as deleting through unique_ptr requires.
WeatherFactors::~WeatherFactors() = default;

const std::vector<float>& WeatherFactors::factors(const std::string& key) const {
    if (key == "product")
        return product_;
    if (key == "hungry")
        return hungry_;
    if (key == "bug_arrive")
        return bug_arrive_;
    throw_exception("Unknown whether k type");
}

} // namespace tarvo::verdel
