#pragma once
// The farm's picture rules (data_set/farm_picture_rules.h) held to a farm screen the layout watch
// checks, after its controls and beds were added: the farm's objects a player clicks (the well and
// its pail, the barrels, the crates, the power-ups, those the shop offers too) stay clear of every
// balloon and every flower; in the farm shop every sign stands by the bed or object it serves and
// looks too dear only when its trade cannot be paid.
class ScreenLayoutCheck;

namespace tarvo::vexlo {
class BasicScreen;
} // namespace tarvo::vexlo

namespace e2e {

void add_farm_picture(ScreenLayoutCheck& check, tarvo::vexlo::BasicScreen& farm_screen);

} // namespace e2e
