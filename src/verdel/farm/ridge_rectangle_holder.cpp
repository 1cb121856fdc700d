/*
 * Decides when a ridge's handle shows in the developer's overlay: its own location must equal the
 * current one, and the game flag or the shop flag must be on. The setters write state shared by
 * all ridge holders, so one call affects every handle at its next is_shown.
 */
#include "verdel/farm/ridge_rectangle_holder.h"

#include "verdel/farm/ridge.h"

namespace tarvo::verdel {

namespace {

// Shared by every ridge holder; the game and the screens set them.
std::string current_location;
bool in_game = false;
bool in_shop = false;

} // namespace

RidgeRectangleHolder::RidgeRectangleHolder(const std::string& key_path, const math::Point2<int>& centre,
                                           const math::Dimensions2<int>& size, std::string location)
    : vexlo::RectanglePropertyHolder(key_path, centre, size, true), location_(std::move(location)) {}

bool RidgeRectangleHolder::is_shown() { return location_ == current_location && (in_game || in_shop); }

void set_ridge_holders_location(const std::string& name) { current_location = name; }
void set_ridge_holders_in_game(bool on) { in_game = on; }
void set_ridge_holders_in_shop(bool on) { in_shop = on; }

} // namespace tarvo::verdel
