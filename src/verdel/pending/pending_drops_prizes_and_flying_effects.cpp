// Plain stand-in bodies until drops, prizes and flying effects are built.
#include "verdel/farm/farm.h"
#include "verdel/farm/flying_product.h"

namespace tarvo::verdel {

void Farm::drop_bug_prizes(float, const math::Point2<int>&, bool) {}
void Farm::drop_altar_prize(const math::Point2<int>&) {}
void Farm::drop_quest_items(const std::vector<std::string>&, const math::Point2<int>&) {}
void Farm::add_flying_product(std::shared_ptr<FlyingProduct> product) {
    flying_products_.push_back(std::move(product));
}

} // namespace tarvo::verdel
