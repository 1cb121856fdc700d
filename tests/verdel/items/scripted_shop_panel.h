#pragma once
// The farm shop panel's calling order, scripted over a real panel of the
// farm: loading the listed entries, stepping them and opening one,
// recording what it would have shown instead of showing it. The skin must
// hold the weather dial's and the status panel's pictures
// (shop_panel_pictures) and the status panel's fonts (status_panel_fonts).
#include <memory>
#include <string>
#include <vector>

#include "verdel/controls/shop_control.h"
#include "verdel/farm/farm.h"
#include "verdel/items/shop_item.h"
#include "verdel/support/status_panel_skin.h"

// The skin pictures every shop panel needs: its small weather dial and its status panel.
inline std::vector<std::string> shop_panel_pictures() {
    std::vector<std::string> ids = status_panel_pictures();
    for (const char* name : {"back", "fore", "small_back", "small_fore", "pointer", "normal", "sun", "rain"})
        ids.push_back(std::string("root/whether_time_ctrl/") + name);
    return ids;
}

// Built before the panel, which joins it as a child.
struct ScriptedShopPanelParent {
    tarvo::vexlo::Control parent_control;
};

class ScriptedShopPanel : private ScriptedShopPanelParent, public tarvo::verdel::ShopControl {
public:
    enum class Opened { nothing, own_control, buy_dialog };

    explicit ScriptedShopPanel(tarvo::verdel::Farm& farm) : ShopControl(parent_control, farm) {}

    void load(tarvo::verdel::Game& game, const tarvo::verdel::ShopItemSet& set,
              const std::vector<std::string>& names) {
        entries.clear();
        for (const std::string& name : names) {
            std::shared_ptr<tarvo::verdel::ShopItem> item = tarvo::verdel::find_shop_item(set, name);
            if (!item || !item->can_buy(game))
                continue;
            entries.push_back(item);
            item->build_buttons(*this);
        }
    }
    bool step(float dt) {
        bool redraw = false;
        for (const auto& item : entries)
            redraw = item->update(dt) || redraw;
        return redraw;
    }
    void show_item_popup(tarvo::verdel::ShopItem& item, const tarvo::math::Point2<int>& point) override {
        opened_at.push_back(point);
        if (item.click(*this) || item.nothing_to_buy())
            opened.push_back(Opened::nothing);
        else if (item.click_control())
            opened.push_back(Opened::own_control);
        else if (item.picture())
            opened.push_back(Opened::buy_dialog);
        else
            opened.push_back(Opened::nothing);
    }

    std::vector<std::shared_ptr<tarvo::verdel::ShopItem>> entries;
    std::vector<Opened> opened;
    std::vector<tarvo::math::Point2<int>> opened_at;
};
