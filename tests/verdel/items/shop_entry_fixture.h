#pragma once
// A farm shop entry on the scripted panel: the farm items' game, attached to
// a session whose player is "ann", recording sounds, a few strings, and two
// balloon backgrounds of the resource group "shop" ("yes.png" 30 x 20 and
// "no.png" 40 x 24) for the entries' balloons of the location to name.
#include <algorithm>
#include <list>
#include <memory>
#include <string>

#include "vexlo/gui/string_button.h"
#include "verdel/items/scripted_shop_panel.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/user.h"
#include "verdel/support/farm_items_fixture.h"
#include "verdel/support/recording_sounds.h"

inline constexpr const char* shop_entry_strings = R"(<root>
  <delimiter text=","/>
  <item_names barrel="Barrel" box="Crate" well_1="Well" well_2="Big well"/>
  <shop_screen_farm>
    <price text="%price% coins"/>
    <desc barrel="A bigger barrel." box="A bigger crate." well_1="A well." well_2="A bigger well."/>
  </shop_screen_farm>
  <button>
    <buy_barrel label="Barrel"/>
    <buy_box label="Crate"/>
    <buy_well label="Well"/>
    <buy_well_1 label="First well"/>
    <buy_well_2 label="Second well"/>
    <shop_button_buy_water label="Water"/>
    <shop_button_sell_prod label="Sell"/>
  </button>
</root>)";

struct ShopEntryFixture : FarmItemsFixture {
    RecordingSounds* sounds = new RecordingSounds;
    tarvo::verdel::GameSession session{nullptr};
    std::shared_ptr<tarvo::verdel::User> player = std::make_shared<tarvo::verdel::User>("ann", "0");

    explicit ShopEntryFixture(std::map<std::string, std::pair<int, int>> extra_pictures = {})
        : FarmItemsFixture(std::move(extra_pictures)) {
        app.mSoundManager.reset(sounds);
        session.set_user(player);
        game.attach(&session);
        app.image_files["yes.png"] = {30, 20};
        app.image_files["no.png"] = {40, 24};
        write_raw("strings.xml", shop_entry_strings);
        tarvo::vexlo::create_skin();
    }

    // The balloon's backgrounds at "root/locations/<location>/shop_control/click_obj_buttons/" + name.
    void set_backgrounds(const std::string& location, const std::string& name) {
        const std::string path = balloon(location, name);
        InMemoryPropertyManagers::set(managers.language(), path, "buy_img", "yes.png");
        InMemoryPropertyManagers::set(managers.language(), path, "cant_buy_img", "no.png");
    }
    static std::string balloon(const std::string& location, const std::string& name) {
        return "root/locations/" + location + "/shop_control/click_obj_buttons/" + name;
    }

    // The panel over the current farm, made at the first call.
    ScriptedShopPanel& panel() {
        if (!panel_)
            panel_ = std::make_unique<ScriptedShopPanel>(*game.current_farm());
        return *panel_;
    }
    // A fresh entry of the game's set, as the panel gets it.
    template <class Entry>
    std::shared_ptr<Entry> entry(const std::string& name) {
        auto item = std::dynamic_pointer_cast<Entry>(tarvo::verdel::find_shop_item(game.shop_items(), name));
        EXPECT_TRUE(item) << name;
        return item;
    }
    // A press on a balloon's button (its click handler runs).
    static void press(tarvo::vexlo::StringButton& button) {
        button.set_selected(true);
        button.set_selected(false);
    }
    // How often the sound was played, as "data/sounds/..." names it.
    long played(std::string sound) const {
        std::replace(sound.begin(), sound.end(), '/', '\\');
        return std::count(sounds->loaded.begin(), sounds->loaded.end(), sound);
    }
    bool hint_queued(const std::string& page, const std::string& hint) {
        const auto& queues = game.tutorials().queues();
        const auto queue = queues.find(page);
        return queue != queues.end() &&
               std::find(queue->second.begin(), queue->second.end(), hint) != queue->second.end();
    }

private:
    std::unique_ptr<ScriptedShopPanel> panel_;
};
