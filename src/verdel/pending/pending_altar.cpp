// Plain stand-in bodies until the altar is built.
#include "verdel/items/power_up_object.h"

namespace tarvo::verdel {

void Altar::load_action_config() {}
void Altar::perform_action(const math::Point2<int>&) {}
std::string Altar::random_drop_item() const { return {}; }

} // namespace tarvo::verdel
