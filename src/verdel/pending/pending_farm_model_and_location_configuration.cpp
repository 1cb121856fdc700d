// Plain stand-in bodies until the farm model and its location configuration are built.
#include "verdel/farm/farm.h"

#include "verdel/farm/bug.h"
#include "verdel/farm/effects_object.h"
#include "verdel/farm/flying_product.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/items/dropped_item.h"
#include "verdel/items/quest_item.h"
#include "verdel/progress/medal_managers.h"

namespace tarvo::verdel {

// Builds a farm by handing its own pointer to nearly every part, while the inventory takes the
// game instead. The parts receive that pointer before the farm is fully constructed, so their
// constructors may store it but must not rely on farm members declared after them.
Farm::Farm(Game* game, const std::string& location)
    : game_(game),
      location_(location),
      bug_arriver_(this),
      inventory_(game),
      water_storage_(this),
      owl_(this),
      altar_(this),
      neptun_(this),
      horn_(this),
      clock_(this),
      marks_obstacle_(this, "marks_obstacle"),
      product_storage_(this),
      auto_bouquet_level_(this, location),
      bug_config_("root/bugs", true) {}
// Delegates with an empty location, so both constructors set up the parts in one place.
Farm::Farm(Game* game) : Farm(game, "") {}
Farm::~Farm() = default;
void Farm::load_config() {}

} // namespace tarvo::verdel
