// Plain stand-in bodies until the farm shop panel and its click controls are built.
#include "kavo/graphics/memory_image.h"
#include "tarvo/vexlo/gui/string_button.h"
#include "tarvo/vexlo/gui/string_push_button.h"
#include "tarvo/vexlo/gui/string_spot.h"
#include "tarvo/vexlo/gui/text_spot.h"
#include "tarvo/vexlo/gui/tooltip.h"
#include "tarvo/vexlo/gui/property_spot_holder.h"
#include "tarvo/vexlo/vexlo_property_holder.h"
#include "verdel/controls/buy_shop_item_control.h"
#include "verdel/controls/buy_vegetation_control.h"
#include "verdel/controls/buy_water_control.h"
#include "verdel/controls/shop_button_ctrl.h"
#include "verdel/controls/shop_control.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/ridges_shop_item.h"

namespace tarvo::verdel {

// Stand-in: no picture, no entries, no popups, no balloons.
Kavo::Image* farm_weather_overlay(const std::string&, int) { return nullptr; }

// The farm is kept as a pointer, so it must outlive this panel. The status panel and the weather
// dial are given this panel as their parent while it is still being built, so their constructors
// must not rely on it being complete.
ShopControl::ShopControl(vexlo::Control& parent, Farm& farm)
    : farm_(&farm), status_panel_(this, farm.game()), weather_dial_(this, "root/game_screen/whether_time_ctrl") {
    // Joins the parent last, once the members are built, so the parent is not handed a panel that
    // is still missing some of them.
    parent.add_child(*this);
}
ShopControl::~ShopControl() = default;
void ShopControl::load_items() {}
// The elapsed time is ignored, so no state here changes from frame to frame.
void ShopControl::update(float) {}
void ShopControl::show_item_popup(ShopItem&, const math::Point2<int>&) {}
void ShopControl::buy_from_popup(ShopItem&) {}
void ShopControl::cancel_popup() {}
void ShopControl::drop_first_vegetation_hint() {}
void ShopControl::show_first_vegetation_hint() {}
// Gives the same answer before and after a purchase, since no purchase is recorded here.
bool ShopControl::first_vegetation_bought() const { return false; }
// Null means there is no entry at that point, so callers must test the result before using it.
ShopItem* ShopControl::item_at(const math::Point2<int>&) const { return nullptr; }
// Turns down each event, in line with process_event below, which reports it as not processed.
vexlo::AcceptResult ShopControl::accepts_event(const vexlo::events::Event&) { return vexlo::AcceptResult(false); }
vexlo::ProcessResult ShopControl::process_event(const vexlo::events::Event&) { return vexlo::ProcessResult(false); }
void ShopControl::on_draw(Kavo::Graphics&) {}

// Stand-in: never fades.
ShopButtonCtrl::ShopButtonCtrl() = default;
ShopButtonCtrl::~ShopButtonCtrl() = default;
// Keeps the point but does not move the button: update is empty, so a new target has no visible
// effect by itself.
void ShopButtonCtrl::set_target(const math::Point2<int>& point) { target_ = point; }
void ShopButtonCtrl::update(float) {}
// Hands drawing to the base class and adds nothing of its own on top.
void ShopButtonCtrl::on_draw(Kavo::Graphics& g) { ControlsHolder::on_draw(g); }

// Stand-in: an empty dialog.
BuyShopItemControl::BuyShopItemControl(Kavo::Image* picture, std::wstring name, std::wstring price_text,
                                       const std::wstring&)
    : picture_(picture), name_font_(nullptr), name_(std::move(name)), price_font_(nullptr),
      price_text_(std::move(price_text)), description_(std::make_unique<vexlo::TextSpot>()),
      buy_button_(std::make_unique<vexlo::StringPushButton>(*this)),
      cancel_button_(std::make_unique<vexlo::StringPushButton>(*this)) {}
// The generated body deletes the text spot and both push buttons held by unique_ptr, which needs
// their full types; the GUI headers included above supply them.
BuyShopItemControl::~BuyShopItemControl() = default;
// The handler is kept but not called from here, as process_event below runs no handlers.
void BuyShopItemControl::set_buy_handler(std::function<void()> handler) { buy_handler_ = std::move(handler); }
void BuyShopItemControl::set_cancel_handler(std::function<void()> handler) { cancel_handler_ = std::move(handler); }
// A default rectangle whatever picture was given, so it must not be used to place or scale the
// picture.
Kavo::Rect BuyShopItemControl::picture_rect() const { return {}; }
// Both buttons exist from the constructor on, but no event reaches them through this dialog.
vexlo::AcceptResult BuyShopItemControl::accepts_event(const vexlo::events::Event&) { return vexlo::AcceptResult(false); }
vexlo::ProcessResult BuyShopItemControl::process_event(const vexlo::events::Event&) {
    return vexlo::ProcessResult(false);
}
void BuyShopItemControl::on_draw(Kavo::Graphics&) {}

// Stand-in: an empty strip.
BuyVegetationControl::BuyVegetationControl(Farm&, BuyHandler buy_handler, std::function<void()> cancel_handler)
    : buy_handler_(std::move(buy_handler)), cancel_handler_(std::move(cancel_handler)) {}
BuyVegetationControl::~BuyVegetationControl() = default;
// The result is false for any elapsed time, so a caller that waits for true will not get it from
// here.
bool BuyVegetationControl::update(float) { return false; }
// Since events are refused here and in process_event, neither the buy handler nor the cancel
// handler kept by the constructor is called from this code.
vexlo::AcceptResult BuyVegetationControl::accepts_event(const vexlo::events::Event&) {
    return vexlo::AcceptResult(false);
}
vexlo::ProcessResult BuyVegetationControl::process_event(const vexlo::events::Event&) {
    return vexlo::ProcessResult(false);
}
void BuyVegetationControl::on_draw(Kavo::Graphics&) {}

// Stand-in: sells nothing.
BuyWaterControl::BuyWaterControl(Game& game, std::function<void()> bought) : game_(&game), bought_(std::move(bought)) {}
BuyWaterControl::~BuyWaterControl() = default;
// One rather than zero, so dividing an amount of money by the price stays defined: 50 coins would
// give 50 units.
int BuyWaterControl::water_price() const { return 1; }
void BuyWaterControl::refresh_buttons() {}
void BuyWaterControl::refresh_texts() {}
// Leaves the game as it is and does not call the bought_ callback; the same holds for buy_all.
void BuyWaterControl::buy_one() {}
void BuyWaterControl::buy_all() {}
// Closes the dialog without calling bought_, so leaving does not count as a purchase.
void BuyWaterControl::exit() { close(); }
// Refusing events means exit is not reached from a key or click handled here; other code has to
// call it.
vexlo::AcceptResult BuyWaterControl::accepts_event(const vexlo::events::Event&) { return vexlo::AcceptResult(false); }
vexlo::ProcessResult BuyWaterControl::process_event(const vexlo::events::Event&) { return vexlo::ProcessResult(false); }
void BuyWaterControl::on_draw(Kavo::Graphics&) {}
std::string BuyWaterControl::text_path() const { return "root/buy_water"; }

// Stand-in: the ridges entry has no click-menu buttons.
void RidgesShopItem::build_buttons(ShopControl&) {}
// False also means the point was not written, so the caller must check the result before reading
// it.
bool RidgesShopItem::selected_ridge_position(math::Point2<int>&) const { return false; }
// Agrees with build_buttons above, which adds nothing that could open a popup.
bool RidgesShopItem::has_open_popup() const { return false; }

} // namespace tarvo::verdel
