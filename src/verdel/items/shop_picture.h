#pragma once
// The picture that shops and status controls show for an item: an animation
// spot set up from the skin path "root/shop_items/" + name.
#include <memory>
#include <string>

namespace tarvo::vexlo {
class BasicSpot;
}

namespace tarvo::verdel {

std::shared_ptr<vexlo::BasicSpot> make_shop_picture(const std::string& name);

} // namespace tarvo::verdel
