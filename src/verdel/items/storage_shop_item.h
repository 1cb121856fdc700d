#pragma once
// What the barrel and box entries of the farm shop share: the storage's
// installed pictures drawn at their places, the next level offered as a
// faded, empty picture that lights up and fills under the pointer, and a
// click-menu balloon beside it with its price. Buying upgrades the storage;
// the entry refreshes itself at the next step.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kavo/graphics/memory_image.h"
#include "verdel/farm/float_tween.h"
#include "verdel/items/shop_item.h"

namespace tarvo::vexlo {
class PropertyControlHolder;
class StringButton;
class VexloPropertyHolder;
} // namespace tarvo::vexlo

namespace tarvo::verdel {

class ChangeCapacityObject;
class ControlsHolder;
class Storage;
class TextSpotProp;

// A click-menu balloon at a place of its own: a holder kept at the language
// properties' "position" and "dimensions" of its path, its background named
// there, and one shop-styled button.
struct PlacedShopBalloon {
    std::shared_ptr<ControlsHolder> holder;
    std::shared_ptr<vexlo::PropertyControlHolder> rectangle;
    std::shared_ptr<vexlo::StringButton> button;

    // Makes the holder a child of the panel with the background named by
    // `background` ("buy_img" or "cant_buy_img"), the button labelled by the
    // skin text `label_key`, and writes the fitted size back.
    void build(ShopControl& panel, const std::string& path, const char* background, const std::string& label_key,
               std::function<void()> on_click);
    void choose_background(const char* name);
};

class StorageShopItem : public ShopItem {
public:
    struct Names {
        const char* title;       // skin text of the entry's name
        const char* description; // skin text of its description
        const char* mark;        // the game mark that puts the next level on sale
        const char* hint;        // tutorial hint queued on the location's shop page
        const char* balloon;     // below "click_obj_buttons/": the next level's balloon
        const char* label;       // skin text of that balloon's button
        const char* sound;       // played on a purchase
        float rest;              // highlight of the next picture away from the pointer
    };

    StorageShopItem(Game& game, const Names& names);
    ~StorageShopItem() override;

    bool update(float dt) override;
    void draw(Kavo::Graphics& g) override;
    void on_pointer_move(const math::Point2<int>& point) override;
    // Buys the next level; nothing when none is offered.
    void perform() override;
    void refresh() override;
    std::wstring title() const override { return title_; }
    int price() const override { return price_; }
    // The next level drawn full; none while no level is offered.
    Kavo::Image* picture() const override;
    std::wstring description() const override { return description_; }
    bool nothing_to_buy() const override { return false; }
    bool hit_test(const math::Point2<int>& point) override;
    void on_deselect() override;

    ChangeCapacityObject* next_picture() const { return next_.get(); }
    const std::vector<std::shared_ptr<ChangeCapacityObject>>& installed_pictures() const { return installed_; }
    ChangeCapacityObject* hovered_picture() const { return hovered_; }
    bool is_over_next() const { return over_next_; }
    float highlight() const { return highlight_.value(); }
    // Empty until a level is offered at build_buttons or after a purchase.
    const std::shared_ptr<ControlsHolder>& next_balloon() const { return next_balloon_; }
    const std::shared_ptr<vexlo::StringButton>& next_button() const { return next_button_; }
    const std::shared_ptr<TextSpotProp>& next_price_text() const { return next_price_text_; }

protected:
    // The current farm's storage of the kind; null without a farm.
    virtual Storage* storage() const = 0;
    // Whether the installed picture may take the pointer.
    virtual bool can_hover(const ChangeCapacityObject& picture) const = 0;
    // Every step, and when the money changed: the kind's own balloon.
    virtual void update_own_balloon() {}
    virtual void on_money_changed() {}

    Game& game() const { return *game_; }
    ShopControl* parent() const { return parent_; }
    void set_parent(ShopControl& panel) { parent_ = &panel; }
    bool next_button_pressed() const { return next_button_pressed_; }
    // The language property path of a balloon on the current location's shop.
    std::string balloon_path(const std::string& name) const;
    // Builds or updates the next level's balloon on the parent.
    void build_next_balloon();
    // Opens this entry through the parent at the button's centre, with the flag set meanwhile.
    void open_from(const vexlo::StringButton& button, bool& pressed);
    // Every installed picture takes the storage's fill.
    void refill_installed();

private:
    // The last installed picture under the point that may take the pointer.
    ChangeCapacityObject* picture_under(const math::Point2<int>& point) const;
    bool next_contains(const math::Point2<int>& point) const;
    void hover_in();
    void hover_out();
    // "buy_img" of the balloon's looks while the money reaches the price, else "cant_buy_img".
    void choose_next_background();
    std::shared_ptr<ChangeCapacityObject> level_picture(Storage& storage, int level) const;

    Game* game_;
    Names names_;
    std::wstring title_;
    std::wstring description_;
    int price_ = 0;
    ChangeCapacityObject* hovered_ = nullptr;
    bool over_next_ = false;
    bool refresh_pending_ = false;
    std::shared_ptr<ChangeCapacityObject> next_;
    std::vector<std::shared_ptr<ChangeCapacityObject>> installed_;
    std::unique_ptr<Kavo::MemoryImage> shop_picture_;
    FloatTween highlight_{1.0f};
    ShopControl* parent_ = nullptr;
    bool next_button_pressed_ = false;
    std::shared_ptr<ControlsHolder> next_balloon_;
    std::shared_ptr<vexlo::StringButton> next_button_;
    std::shared_ptr<TextSpotProp> next_price_text_;
    std::shared_ptr<vexlo::VexloPropertyHolder> next_looks_;
    int last_money_;
    // The faded next picture is composed here, reused from frame to frame.
    Kavo::MemoryImage scratch_;
};

} // namespace tarvo::verdel
