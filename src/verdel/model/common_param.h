#pragma once
// The start parameters of a new game from the common properties under
// "root/common", following run-time edits until released.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvo::vexlo {
class VexloPropertyHolder;
}

namespace tarvo::verdel {

class CommonParam {
public:
    // The one record, read on first use.
    static CommonParam& instance();
    // Drops the record: the next use reads it again (a test's own properties).
    static void forget();

    CommonParam();
    ~CommonParam();
    CommonParam(const CommonParam&) = delete;
    CommonParam& operator=(const CommonParam&) = delete;

    int32_t gold_at_start() const { return gold_at_start_; }
    const std::vector<std::string>& vegetations_at_start() const { return vegetations_at_start_; }
    int32_t water_at_start() const { return water_at_start_; }
    float bouquet_price_k() const { return bouquet_price_k_; }

    // Drops the property holder: the values stay and no longer follow edits.
    void release();

private:
    int32_t gold_at_start_ = 0;
    std::vector<std::string> vegetations_at_start_;
    int32_t water_at_start_ = 0;
    float bouquet_price_k_ = 1.0f;
    std::unique_ptr<vexlo::VexloPropertyHolder> holder_;
};

} // namespace tarvo::verdel
