// Plain stand-in bodies until the weather factors are built.
#include "verdel/farm/weather_factors.h"

#include "tarvo/vexlo/vexlo_property_holder.h"

namespace tarvo::verdel {

WeatherFactors::WeatherFactors() = default;
WeatherFactors::~WeatherFactors() = default;
const std::vector<float>& WeatherFactors::factors(const std::string&) const { return product_; }

} // namespace tarvo::verdel
