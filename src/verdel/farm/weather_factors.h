#pragma once
// The factors of each weather kind (0 normal, 1 sun, 2 rain) on products,
// hunger and pest arrival, from "root/common/whether/<kind>".
#include <memory>
#include <string>
#include <vector>

namespace tarvo::vexlo {
class VexloPropertyHolder;
}

namespace tarvo::verdel {

class WeatherFactors {
public:
    WeatherFactors();
    ~WeatherFactors();
    WeatherFactors(const WeatherFactors&) = delete;
    WeatherFactors& operator=(const WeatherFactors&) = delete;

    // The factors of "product", "hungry" or "bug_arrive" by weather kind;
    // any other key throws "Unknown whether k type".
    const std::vector<float>& factors(const std::string& key) const;

private:
    std::vector<float> product_ = std::vector<float>(3, 1.0f);
    std::vector<float> hungry_ = std::vector<float>(3, 1.0f);
    std::vector<float> bug_arrive_ = std::vector<float>(3, 1.0f);
    std::vector<std::unique_ptr<vexlo::VexloPropertyHolder>> holders_;
};

} // namespace tarvo::verdel
