#pragma once
// The factors of each weather kind (0 normal, 1 sun, 2 rain) on products,
// hunger and pest arrival, from "root/common/whether/<kind>".
#include <cstddef>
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
    // The factor of a weather kind, which must be 0, 1 or 2 (else std::out_of_range).
    float product_k(int kind) const { return product_.at(size_t(kind)); }
    float hungry_k(int kind) const { return hungry_.at(size_t(kind)); }
    float bug_arrive_k(int kind) const { return bug_arrive_.at(size_t(kind)); }

private:
    std::vector<float> product_ = std::vector<float>(3, 1.0f);
    std::vector<float> hungry_ = std::vector<float>(3, 1.0f);
    std::vector<float> bug_arrive_ = std::vector<float>(3, 1.0f);
    std::vector<std::unique_ptr<vexlo::VexloPropertyHolder>> holders_;
};

} // namespace tarvo::verdel
